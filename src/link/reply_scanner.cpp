/*
 * Reads a configuration reply as a state machine, one byte per call and without keeping the bytes.
 * Feed first settles whether an earlier "S" restarts the reply, then hands the byte to Step, which
 * moves the state on, and last advances the offset. Model and serial number are recorded as offset
 * spans, ranges and letters as values; of the tail only the beginning and the end are located, so
 * a caller needs the same bytes to extract its text.
 */
#include "link/reply_scanner.h"

namespace qelvo::detail {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Range indexes beyond this are all equally wrong; saturating keeps the arithmetic defined.
constexpr std::int64_t kRangeSaturation = 1'000'000'000;

}  // namespace

bool ReplyScanner::Restartable() const {
  // A type-letter token is a letter whatever it is, a model name or serial number "S" is that
  // name, and the byte after "M" is skipped unseen; anywhere else a lone "S" token can only be
  // the start of a new reply.
  return state_ != State::Model && state_ != State::Serial && state_ != State::Letter &&
         state_ != State::Separator && state_ != State::ExpectS && state_ != State::Done;
}

// Clears everything read so far, results included, but keeps the running offset, since spans and
// the end count from the first byte fed. The "S" is already consumed, so reading resumes at the
// model name.
void ReplyScanner::Restart(std::size_t at) {
  const std::size_t pos = pos_;
  *this = ReplyScanner{};
  pos_ = pos;
  start_ = at;
  state_ = State::Model;
}

void ReplyScanner::Feed(char b) {
  if (state_ == State::Done) {
    ++pos_;
    return;
  }
  const bool white = IsScanWhite(b);
  // A lone "S" is known only once white space follows it, one byte late. By then it has gone
  // through Step in the old state; the restart discards that effect, and this must happen before
  // the current byte is stepped.
  if (candidateS_ && white) {
    Restart(*candidateS_);
  }
  candidateS_.reset();
  if (b == 'S' && prevWhite_ && Restartable()) {
    candidateS_ = pos_;
  }
  Step(b);
  prevWhite_ = white;
  ++pos_;
}

void ReplyScanner::Step(char b) {
  const bool white = IsScanWhite(b);
  switch (state_) {
    case State::ExpectS:
      if (b == 'S') {
        state_ = State::Model;
      } else {
        state_ = State::SearchM;
        Step(b);
      }
      return;
    case State::Model:
    case State::Serial: {
      std::optional<Span>& span = state_ == State::Model ? model : serial;
      if (white) {
        if (inToken_) {
          inToken_ = false;
          state_ = state_ == State::Model ? State::Serial : State::RangeWhite;
        }
      } else if (!inToken_) {
        inToken_ = true;
        // The end is exclusive and grows with each further byte of the token.
        span = Span{pos_, pos_ + 1};
      } else {
        span->end = pos_ + 1;
      }
      return;
    }
    case State::RangeWhite:
      if (white) {
        return;
      }
      ranges[static_cast<std::size_t>(rangesRead)] = 0;
      rangeNegative_ = false;
      if (b == '+' || b == '-') {
        rangeNegative_ = b == '-';
        state_ = State::RangeSign;
      } else if (IsDigit(b)) {
        state_ = State::RangeDigits;
        Step(b);
      } else {
        // The byte is stepped again because it may itself be the "M" being searched for.
        state_ = State::SearchM;
        Step(b);
      }
      return;
    case State::RangeSign:
      if (IsDigit(b)) {
        state_ = State::RangeDigits;
        Step(b);
      } else {
        state_ = State::SearchM;
        Step(b);
      }
      return;
    case State::RangeDigits: {
      std::int64_t& value = ranges[static_cast<std::size_t>(rangesRead)];
      if (IsDigit(b)) {
        // With the cap, the largest intermediate value is 10,000,000,009, well within 64 bits.
        value = value * 10 + (b - '0');
        if (value > kRangeSaturation) {
          value = kRangeSaturation;
        }
        return;
      }
      if (rangeNegative_) {
        value = -value;
      }
      ++rangesRead;
      state_ = rangesRead < 7 ? State::RangeWhite : State::Letter;
      // The byte that ended the number still counts: in "6V" after the seventh range, the "V"
      // becomes the first letter.
      Step(b);
      return;
    }
    case State::Letter:
      if (!white) {
        letters[static_cast<std::size_t>(lettersRead++)] = b;
        if (lettersRead == 7) {
          state_ = State::ExpectM;
        }
      }
      return;
    case State::ExpectM:
      if (white) {
        return;
      }
      state_ = State::SearchM;
      Step(b);
      return;
    case State::SearchM:
      if (b == 'M') {
        state_ = State::Separator;
      }
      return;
    case State::Separator:
      // The separator is skipped whatever it is, so even a CR here does not end A1.
      tailBegin = pos_ + 1;
      state_ = State::TailA1;
      return;
    case State::TailA1:
    case State::TailA0:
    case State::TailVapp:
      if (b == '\r') {
        state_ = state_ == State::TailA1   ? State::TailA0
                 : state_ == State::TailA0 ? State::TailVapp
                                           : State::AfterVapp;
      }
      return;
    case State::AfterVapp:
      if (b == ' ' || b == '\t' || b == '\n') {
        return;
      }
      if (b == 'E') {
        state_ = State::Done;
        end_ = pos_ + 1;
      } else if (b == '\r') {
        state_ = State::T0Line;  // an empty T1 line
      } else {
        state_ = State::T1Line;
      }
      return;
    case State::T1Line:
    case State::T0Line:
      if (b == '\r') {
        state_ = state_ == State::T1Line ? State::T0Line : State::AfterT0;
      }
      return;
    case State::AfterT0:
      // Only an "E" that begins a token ends the reply: "x E" does, "xE" does not.
      if (b == 'E') {
        state_ = State::Done;
        end_ = pos_ + 1;
      } else if (!white) {
        state_ = State::AfterT0Token;
      }
      return;
    case State::AfterT0Token:
      if (white) {
        state_ = State::AfterT0;
      }
      return;
    case State::Done:
      return;
  }
}

}  // namespace qelvo::detail
