// Reply framing and line assembly: bytes in, outcomes out.
#include <gtest/gtest.h>

#include "link/line_assembler.h"
#include "link/protocol.h"
#include "link/reply_fixtures.h"
#include "link/reply_framer.h"

namespace qelvo {
namespace {

using test::MakeReply;
using test::ReplyOfLength;
using test::ReplyParts;
using Framed = ReplyFramer::Outcome;

// The chunks are fed in order until one gives an outcome other than Pending.
struct FramerCase {
  const char* name;
  std::vector<std::string> chunks;
  Framed outcome;
  std::string reply;  // expected Reply() when Complete
};

// Splits a string into reads of one byte each, the finest division a serial port can deliver.
std::vector<std::string> Bytewise(const std::string& s) {
  std::vector<std::string> out;
  for (const char c : s) out.emplace_back(1, c);
  return out;
}

// The length must be at least two more than the unpadded reply, since the unsigned subtraction
// below would otherwise wrap to a huge count.
std::string WithT1Padding(std::size_t length) {
  // A reply with T1 and T0 lines, the T1 line padded with zeros to reach the length.
  ReplyParts parts;
  parts.conversion = true;
  const std::size_t base = MakeReply(parts).size();
  // The new text is 13 characters plus the padding, and it replaces a default of 11, so the two
  // extra are taken off the zeros. A default of another length would shift the result, which the
  // size assertion in the table test catches.
  parts.t1 = "1.0" + std::string(length - base - 2, '0') + ",1,1,1,1,1";
  return MakeReply(parts);
}

TEST(ReplyFramer, Table) {
  // S opens a reply and E closes it, so these two replies carry the same letters where they are
  // plain data.
  ReplyParts typeS;
  typeS.letters = "SSSSSSS";
  ReplyParts names;
  names.model = "SME-S";
  names.serial = "MES";
  names.letters = "SMESMES";
  const std::string full = MakeReply();
  const std::string t201 = WithT1Padding(201);
  ASSERT_EQ(t201.size(), 201u);
  ASSERT_EQ(ReplyOfLength(25).size(), 25u);

  // A reply is accepted from 25 to 201 bytes; one byte less or more gives TooShort or TooLong,
  // even with the E in place. The acquisition line holds an E, which must not count before the S
  // has come. A lone S in the place of the model name or serial number belongs to the reply, but
  // after a broken reply it starts a new one.
  const FramerCase cases[] = {
      {"default reply in one chunk", {full}, Framed::Complete, full},
      {"CR LF before the S dropped", {"\r\n" + full}, Framed::Complete, full},
      {"acquisition lines before the S dropped",
       {"63369B, 0D1B71, 800000, 7FFFFF, FFF000, 00000E, 000001\r\n", full},
       Framed::Complete,
       full},
      {"byte by byte", Bytewise(full), Framed::Complete, full},
      {"exactly 25 bytes", {ReplyOfLength(25)}, Framed::Complete, ReplyOfLength(25)},
      {"24 bytes too short", {ReplyOfLength(24)}, Framed::TooShort, ""},
      {"201 bytes", {t201}, Framed::Complete, t201},
      {"202nd byte not E", {t201.substr(0, 200) + "00"}, Framed::TooLong, ""},
      {"202 bytes ending in E", {WithT1Padding(202)}, Framed::TooLong, ""},
      {"202 bytes ending in E, byte by byte", Bytewise(WithT1Padding(202)), Framed::TooLong, ""},
      {"model name S", {MakeReply({.model = "S"})}, Framed::Complete, MakeReply({.model = "S"})},
      {"serial number S with T1 and T0",
       {MakeReply({.serial = "S", .conversion = true})},
       Framed::Complete,
       MakeReply({.serial = "S", .conversion = true})},
      {"model name and serial number S with T1 and T0, byte by byte",
       Bytewise(MakeReply({.model = "S", .serial = "S", .conversion = true})), Framed::Complete,
       MakeReply({.model = "S", .serial = "S", .conversion = true})},
      {"type S channels", {MakeReply(typeS)}, Framed::Complete, MakeReply(typeS)},
      {"S, M, E inside names and letters", {MakeReply(names)}, Framed::Complete, MakeReply(names)},
      {"E inside A1 is a digit's exponent",
       {MakeReply({.a1 = "1E0"})},
       Framed::Complete,
       MakeReply({.a1 = "1E0"})},
      {"T1 and T0 lines", {WithT1Padding(120)}, Framed::Complete, WithT1Padding(120)},
      {"lone S restarts a broken reply", {"S\rQYXR-4400\rA300\r", full}, Framed::Complete, full},
      {"no E yet", {full.substr(0, full.size() - 1)}, Framed::Pending, ""},
      {"nothing but noise", {"\r\n12345\r\n"}, Framed::Pending, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplyFramer framer;
    // Without Begin the framer ignores what it is fed.
    framer.Begin();
    Framed last = Framed::Pending;
    for (const auto& chunk : c.chunks) {
      last = framer.Feed(chunk);
      // An outcome ends the readout, and further bytes would return Pending and hide it.
      if (last != Framed::Pending) break;
    }
    EXPECT_EQ(last, c.outcome);
    if (c.outcome == Framed::Complete) {
      EXPECT_EQ(framer.Reply(), c.reply);
      // The framer finds only the borders of a reply; the decoder must accept what lies between
      // them as well.
      EXPECT_TRUE(DecodeConfigurationReply(framer.Reply()).ok());
    }
    // Success, TooShort and TooLong alike must leave the framer inactive.
    EXPECT_EQ(framer.Active(), c.outcome == Framed::Pending);
  }
}

TEST(ReplyFramer, TypeSLoggerDecodesAsTypeS) {
  ReplyParts parts;
  // All seven channel letters equal the byte that opens a reply, so restarting at any of them
  // would lose the start of the text.
  parts.letters = "SSSSSSS";
  ReplyFramer framer;
  framer.Begin();
  ASSERT_EQ(framer.Feed(MakeReply(parts)), Framed::Complete);
  const ReplyDecodeResult r = DecodeConfigurationReply(framer.Reply());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.reply.commonType, 4);
}

TEST(ReplyFramer, BytesAfterTheEndAndOutsideAReadoutAreIgnored) {
  ReplyFramer framer;
  EXPECT_EQ(framer.Feed(MakeReply()), Framed::Pending);  // not begun
  EXPECT_FALSE(framer.Started());
  framer.Begin();
  // The bytes after the E arrive in the same chunk and hold another S; neither may change the
  // reply.
  EXPECT_EQ(framer.Feed(MakeReply() + "S\rjunk"), Framed::Complete);
  EXPECT_EQ(framer.Reply(), MakeReply());
  // The readout is over until the next Begin, and the reply already received stays readable.
  EXPECT_EQ(framer.Feed(MakeReply()), Framed::Pending);
  EXPECT_EQ(framer.Reply(), MakeReply());
}

TEST(ReplyFramer, StartedOnlyOnceAnSCame) {
  ReplyFramer framer;
  framer.Begin();
  // Begin alone makes the framer active; Started tells whether a reply has really begun, and noise
  // does not count.
  framer.Feed("\r\n00");
  EXPECT_FALSE(framer.Started());
  framer.Feed("S\rQY");
  EXPECT_TRUE(framer.Started());
  EXPECT_TRUE(framer.Active());
}

// ---- line assembly ----

using Assembled = LineAssembler::Outcome;
const std::string kLine = "63369B, 0D1B71, 800000, 7FFFFF, FFF000, 000000, 000001\r";  // 55

// Each read is paired with the outcome expected from it.
struct AssemblerCase {
  const char* name;
  std::vector<std::string> reads;
  std::vector<Assembled> outcomes;
  std::string line;  // Line() after the last read
};

// The LF ends a line and is not kept, while the CR is. A line needs at least 54 bytes, and a
// buffer of more than 80 is thrown away whole. What follows an accepted line in the same read is
// dropped, so the next line arrives headless and is too short.
TEST(LineAssembler, Table) {
  ASSERT_EQ(kLine.size(), 55u);
  const std::string next = "000001, 000002, 000003, 000004, 000005, 000006, 000007\r";
  // 55 bytes and the LF leave room for 24 more: with 25 the read is 81 bytes long and overflows. A
  // partial of up to 55 bytes waits for its LF, whereas one of 56 is discarded when the next read
  // comes.
  const AssemblerCase cases[] = {
      {"one full line", {kLine + "\n"}, {Assembled::Accepted}, kLine},
      {"81 bytes discarded whole", {kLine + "\n" + next.substr(0, 25)}, {Assembled::Overflow}, ""},
      {"80 bytes: line taken, rest dropped",
       {kLine + "\n" + next.substr(0, 24)},
       {Assembled::Accepted},
       kLine},
      {"line and 20 bytes: the tail of the next is too short",
       {kLine + "\n" + next.substr(0, 20), next.substr(20) + "\n"},
       {Assembled::Accepted, Assembled::Nothing},
       kLine},
      {"53 bytes dropped", {kLine.substr(0, 53) + "\n"}, {Assembled::Nothing}, ""},
      {"54 bytes, CR missing, accepted",
       {kLine.substr(0, 54) + "\n"},
       {Assembled::Accepted},
       kLine.substr(0, 54)},
      {"partial of 30 continued",
       {kLine.substr(0, 30), kLine.substr(30) + "\n"},
       {Assembled::Nothing, Assembled::Accepted},
       kLine},
      {"stale partial of 56 dropped",
       {std::string(56, '0'), next + "\n"},
       {Assembled::Nothing, Assembled::Accepted},
       next},
      {"partial of 55 kept",
       {std::string(55, '0'), "\n"},
       {Assembled::Nothing, Assembled::Accepted},
       std::string(55, '0')},
      {"lone LF", {"\n"}, {Assembled::Nothing}, ""},
      {"empty read", {""}, {Assembled::Nothing}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineAssembler assembler;
    // The loop indexes outcomes by read, so a shorter list would be read past its end.
    ASSERT_EQ(c.reads.size(), c.outcomes.size());
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      EXPECT_EQ(assembler.Feed(c.reads[i]), c.outcomes[i]) << "read " << i;
    }
    // A read that gives Nothing leaves the last accepted line in place, as the case with 20 extra
    // bytes shows.
    EXPECT_EQ(assembler.Line(), c.line);
  }
}

TEST(LineAssembler, StaleFragmentMergesWithoutClear) {
  // A fragment left by the previous recording plus a whole new line would be accepted as
  // one line of wrong values; clearing on open prevents it.
  const std::string fragment = "0D1B71, 80";
  LineAssembler assembler;
  ASSERT_EQ(assembler.Feed(fragment), Assembled::Nothing);
  // The 10 bytes left over plus 56 make 66, within the limit of 80 and long enough for a line, so
  // length alone cannot reveal the mix.
  ASSERT_EQ(assembler.Feed(kLine + "\n"), Assembled::Accepted);
  EXPECT_EQ(assembler.Line(), fragment + kLine);

  LineAssembler reopened;
  reopened.Feed(fragment);
  reopened.Clear();
  ASSERT_EQ(reopened.Feed(kLine + "\n"), Assembled::Accepted);
  EXPECT_EQ(reopened.Line(), kLine);
  // The first value is again the first group of the new line; in the merged line the fragment's
  // 0D1B71 stands there.
  EXPECT_EQ(DecodeAcquisitionLine(reopened.Line()).raw[0], 0x63369Bu);
}

}  // namespace
}  // namespace qelvo
