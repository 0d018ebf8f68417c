#pragma once
// The positional reading of a configuration reply, byte by byte, shared by the framer
// (which feeds bytes as they arrive) and the decoder (which feeds a whole reply). Internal
// to the link library.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qelvo::detail {

inline bool IsScanWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

class ReplyScanner {
 public:
  // Takes the next byte. The first byte of a reply is its "S"; a scanner that does not see
  // "S" first reads no head at all and looks for the "M" at once.
  void Feed(char b);

  // Offset of the "S" that began the reply (a later "S" token restarts it).
  std::size_t Start() const { return start_; }
  // Offset one past the ending "E", once it came.
  std::optional<std::size_t> End() const { return end_; }
  bool Complete() const { return end_.has_value(); }

  // Head values read so far (offsets are absolute in the fed bytes).
  struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  std::optional<Span> model;
  std::optional<Span> serial;
  int rangesRead = 0;
  std::array<std::int64_t, 7> ranges{};
  int lettersRead = 0;
  std::array<char, 7> letters{};
  // Offset of the byte after the separator that follows "M": where A1 begins.
  std::optional<std::size_t> tailBegin;

 private:
  enum class State {
    ExpectS,
    Model,
    Serial,
    RangeWhite,
    RangeSign,
    RangeDigits,
    Letter,
    ExpectM,
    SearchM,
    Separator,
    TailA1,
    TailA0,
    TailVapp,
    AfterVapp,
    T1Line,
    T0Line,
    AfterT0,
    AfterT0Token,
    Done,
  };

  void Step(char b);
  void Restart(std::size_t at);
  bool Restartable() const;

  State state_ = State::ExpectS;
  std::size_t pos_ = 0;  // offset of the byte being handled
  std::size_t start_ = 0;
  std::optional<std::size_t> end_;
  bool inToken_ = false;  // Model/Serial: inside the token
  bool rangeNegative_ = false;
  bool prevWhite_ = false;                 // the previous byte was white space
  std::optional<std::size_t> candidateS_;  // an "S" at a token start that may restart
};

}  // namespace qelvo::detail
