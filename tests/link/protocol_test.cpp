// The protocol codec: commands, the configuration reply and the acquisition line.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "link/protocol.h"
#include "link/reply_fixtures.h"

namespace qelvo {
namespace {

using test::MakeReply;
using test::ReplyParts;

// Checks the logger protocol codec in both directions without a device: commands and acquisition
// lines are encoded, configuration replies and acquisition lines are decoded. Most reply cases
// start from ReplyParts, change just the parts they are about and let MakeReply frame the bytes,
// so a wrong result points at the changed part. A decoded reply is a separate value, and the
// channel conversion and text cutting that a stored record shows come from passing it on to
// ApplyConfigurationReply. The tables name their case with SCOPED_TRACE, so one failing row can be
// found among the others.
TEST(EncodeCommand, EachCommandIsThreeBytesEndingInCr) {
  const struct {
    Command command;
    std::string_view bytes;
  } cases[] = {
      {Command::ConfigurationRequest, "DC\r"},
      {Command::AcquisitionStart, "DK\r"},
      {Command::RelayOn, "D1\r"},
      {Command::RelayOff, "D0\r"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeCommand(c.command), c.bytes);
    EXPECT_EQ(EncodeCommand(c.command).size(), 3u);
  }
}

// The index follows the order V K R J S T B, 0 to 6, and H gives 7, the number that also marks a
// mixed set of channels. The lookup is case sensitive, and a letter outside the set, the NUL byte
// included, gives -1 rather than 0, which would read as type V.
TEST(TypeLetters, LetterToIndex) {
  EXPECT_EQ(TypeIndexOfLetter('V'), 0);
  EXPECT_EQ(TypeIndexOfLetter('K'), 1);
  EXPECT_EQ(TypeIndexOfLetter('S'), 4);
  EXPECT_EQ(TypeIndexOfLetter('H'), 7);
  EXPECT_EQ(TypeIndexOfLetter('Q'), -1);
  EXPECT_EQ(TypeIndexOfLetter('k'), -1);
  EXPECT_EQ(TypeIndexOfLetter('\0'), -1);
  // Each range is half the one before it, from 2500 mV at index 0: index 6 is 2500 / 64 = 39.0625,
  // and index 7 is held rounded, as 19.5313 instead of 19.53125.
  EXPECT_EQ(RangeTable[7], 19.5313);
  EXPECT_EQ(RangeTable[6], 39.0625);
}

TEST(DecodeConfigurationReply, DefaultLogger) {
  const ReplyDecodeResult r = DecodeConfigurationReply(MakeReply());
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.reply.modelName, "QYXR-4400");
  EXPECT_EQ(r.reply.serialNumber, "A30000");
  for (int ch = 0; ch < 7; ++ch) {
    EXPECT_EQ(r.reply.rangeMv[ch], 39.0625);
    EXPECT_EQ(r.reply.channelType[ch], kTypeK);
  }
  EXPECT_EQ(r.reply.commonType, kTypeK);
  EXPECT_EQ(r.reply.corrA1, 1.0);
  EXPECT_EQ(r.reply.corrA0, 0.0);
  EXPECT_EQ(r.reply.supplyVoltage, 5.0);
  // The default reply ends right after Vapp, and the flag tells such a reply from one whose T1 and
  // T0 lines hold zeros.
  EXPECT_FALSE(r.reply.hasConversion);
}

// Cases that each decode; the checks name what the case is about.
struct DecodeCase {
  const char* name;
  std::string reply;
  // One index per channel, with -1 for a letter that is no known type.
  std::array<int, 7> channelType;
  // The type all seven channels share, or 7 as soon as one of them differs.
  int commonType;
  std::array<double, 7> rangeMv;
};

TEST(DecodeConfigurationReply, ChannelTables) {
  // Range index 6 on every channel. A head without a channel table yields the same ranges, so the
  // last case expects them too.
  const std::array<double, 7> r6{39.0625, 39.0625, 39.0625, 39.0625, 39.0625, 39.0625, 39.0625};
  ReplyParts mixed;
  mixed.letters = "VKKKKKK";
  ReplyParts typeS;
  typeS.letters = "SSSSSSS";
  ReplyParts unknown;
  // An unknown letter does not fail the reply: its channel gets -1, and since that differs from
  // the six K channels the common type becomes 7.
  unknown.letters = "KKKKKKQ";
  ReplyParts ranges;
  // Seven channels cannot hold all eight indexes, so 6 is left out here; the other cases cover it.
  ranges.ranges = {"0", "1", "2", "3", "4", "5", "7"};
  ReplyParts signedRange;
  // A sign is accepted as part of the index: "+0" and "-0" both mean index 0, hence 2500 mV.
  signedRange.ranges = {"+0", "-0", "6", "6", "6", "6", "6"};
  // With no ranges and no letters between the serial number and M, the decode still succeeds and
  // falls back to range index 6 and type 0 on every channel.
  const std::string shortHead = "S\rQYXR-4400\rA30000\rM\r1\r0\r5\rE";

  const DecodeCase cases[] = {
      {"all K", MakeReply(), {1, 1, 1, 1, 1, 1, 1}, 1, r6},
      {"V then K differs", MakeReply(mixed), {0, 1, 1, 1, 1, 1, 1}, 7, r6},
      {"type S on every channel", MakeReply(typeS), {4, 4, 4, 4, 4, 4, 4}, 4, r6},
      {"unknown letter", MakeReply(unknown), {1, 1, 1, 1, 1, 1, -1}, 7, r6},
      {"every range",
       MakeReply(ranges),
       {1, 1, 1, 1, 1, 1, 1},
       1,
       {2500, 1250, 625, 312.5, 156.25, 78.125, 19.5313}},
      {"signed range",
       MakeReply(signedRange),
       {1, 1, 1, 1, 1, 1, 1},
       1,
       {2500, 2500, 39.0625, 39.0625, 39.0625, 39.0625, 39.0625}},
      {"head of S, model, serial only", shortHead, {0, 0, 0, 0, 0, 0, 0}, 0, r6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplyDecodeResult r = DecodeConfigurationReply(c.reply);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.reply.channelType, c.channelType);
    EXPECT_EQ(r.reply.commonType, c.commonType);
    EXPECT_EQ(r.reply.rangeMv, c.rangeMv);
  }
}

// The head is split at spaces, tabs, CR and LF alike, and a run such as "\t " or "\r\n" counts as
// one separator. An empty token between them would shift the serial number and the whole channel
// table by one place.
TEST(DecodeConfigurationReply, AnyWhiteSpaceSeparatesHeadTokens) {
  const ReplyDecodeResult r = DecodeConfigurationReply(
      "S QYXR-4400\t A30000 6 6\n6 6 6 6 6 K R J S T B V\r\nM\r1\r0\r5\rE");
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.reply.serialNumber, "A30000");
  EXPECT_EQ(r.reply.channelType, (std::array<int, 7>{1, 2, 3, 4, 5, 6, 0}));
}

// S, M and E frame a reply only in the right place. Here they occur inside the model and serial
// number, and S also stands alone as a type letter, which has to read as index 4 and not as the
// start of another reply. The supply voltage is checked because it comes out right only if the M
// and the E were found where they belong.
TEST(DecodeConfigurationReply, MarkerBytesInsideNamesAreData) {
  ReplyParts parts;
  parts.model = "SMES-4400";
  parts.serial = "ESM12S";
  parts.letters = "SKSKSKS";
  const ReplyDecodeResult r = DecodeConfigurationReply(MakeReply(parts));
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.reply.modelName, "SMES-4400");
  EXPECT_EQ(r.reply.serialNumber, "ESM12S");
  EXPECT_EQ(r.reply.channelType, (std::array<int, 7>{4, 1, 4, 1, 4, 1, 4}));
  EXPECT_EQ(r.reply.supplyVoltage, 5.0);
}

// A logger named "S" (or numbered "S") once read as ModelName=A30000 SerialNumber=0 and
// type V: the "S" was taken for the start of a new reply.
TEST(DecodeConfigurationReply, ModelOrSerialNumberSIsData) {
  const struct {
    const char* model;
    const char* serial;
  } cases[] = {{"S", "A30000"}, {"QYXR-4400", "S"}, {"S", "S"}};
  for (const auto& c : cases) {
    // The reply is tried with and without the T1 and T0 lines, since these change what follows
    // Vapp.
    for (const bool conversion : {false, true}) {
      SCOPED_TRACE(std::string(c.model) + " " + c.serial + (conversion ? " T1/T0" : ""));
      ReplyParts parts;
      parts.model = c.model;
      parts.serial = c.serial;
      parts.conversion = conversion;
      // Set in both rounds, but MakeReply writes it only when conversion is true; otherwise entry
      // 6 is expected to stay 0.
      parts.t1 = "2,2,2,2,2,2";
      const ReplyDecodeResult r = DecodeConfigurationReply(MakeReply(parts));
      ASSERT_TRUE(r.ok()) << r.message;
      EXPECT_EQ(r.reply.modelName, c.model);
      EXPECT_EQ(r.reply.serialNumber, c.serial);
      EXPECT_EQ(r.reply.commonType, kTypeK);
      EXPECT_EQ(r.reply.supplyVoltage, 5.0);
      EXPECT_EQ(r.reply.hasConversion, conversion);
      EXPECT_EQ(r.reply.convT1[6], conversion ? 2.0 : 0.0);
    }
  }
}

// The six numbers of a line go to entries 1 to 6, and entry 0 stays 0. Reading stops at the first
// thing that is no number, and the remaining entries are 0: "0.5,x,3,4,5,6" gives 0.5 in entry 1
// and nothing from the 3 onwards. Unlike a bad A1, A0 or Vapp, a bad conversion line does not fail
// the reply.
TEST(DecodeConfigurationReply, ConversionLines) {
  const struct {
    const char* name;
    std::string t1, t0;
    std::array<double, 7> convT1, convT0;
  } cases[] = {
      {"six each",
       "1.5,2,3,4,5,6",
       "-1,-2,-3,-4,-5,-6.25",
       {0, 1.5, 2, 3, 4, 5, 6},
       {0, -1, -2, -3, -4, -5, -6.25}},
      {"three numbers in T1",
       "1.1,1.2,1.3",
       "0,0,0,0,0,0",
       {0, 1.1, 1.2, 1.3, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0}},
      {"blanks after commas, exponents",
       "1, 2e1, 3.5E-1,4,5,6",
       "0.5,x,3,4,5,6",
       {0, 1, 20, 0.35, 4, 5, 6},
       {0, 0.5, 0, 0, 0, 0, 0}},
      {"not numbers at all", "abc", "", {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplyParts parts;
    parts.conversion = true;
    parts.t1 = c.t1;
    parts.t0 = c.t0;
    const ReplyDecodeResult r = DecodeConfigurationReply(MakeReply(parts));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_TRUE(r.reply.hasConversion);
    EXPECT_EQ(r.reply.convT1, c.convT1);
    EXPECT_EQ(r.reply.convT0, c.convT0);
  }
}

// A1, A0 and Vapp have to be whole numbers with a point as the decimal sign, and the message
// quotes the text that failed. A value that never came, because the reply ended early or had no M,
// is quoted as ''. Range indexes outside 0 to 7 have an error of their own, and so does one too
// large for 64 bits, which must not wrap round into a valid index.
TEST(DecodeConfigurationReply, Failures) {
  const struct {
    const char* name;
    std::string reply;
    ReplyError error;
    std::string message;
  } cases[] = {
      {"A1 not a number", MakeReply({.a1 = "abc"}), ReplyError::NumberFormat,
       "'abc' is not a valid floating point value"},
      {"Vapp empty", MakeReply({.vapp = ""}), ReplyError::NumberFormat,
       "'' is not a valid floating point value"},
      {"A0 with a comma", MakeReply({.a0 = "0,5"}), ReplyError::NumberFormat,
       "'0,5' is not a valid floating point value"},
      {"tail ends before Vapp", "S\rQ\rA\rM\r1\r0E", ReplyError::NumberFormat,
       "'' is not a valid floating point value"},
      {"no M at all", "S\rQ\rA\r1\r0\r5\rE", ReplyError::NumberFormat,
       "'' is not a valid floating point value"},
      {"range index 8", MakeReply({.ranges = {"6", "6", "6", "8", "6", "6", "6"}}),
       ReplyError::RangeIndex, ""},
      {"range index -1", MakeReply({.ranges = {"-1", "6", "6", "6", "6", "6", "6"}}),
       ReplyError::RangeIndex, ""},
      {"huge range index",
       MakeReply({.ranges = {"99999999999999999999", "6", "6", "6", "6", "6", "6"}}),
       ReplyError::RangeIndex, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplyDecodeResult r = DecodeConfigurationReply(c.reply);
    EXPECT_EQ(r.error, c.error);
    // An empty message in the table means that the text is not checked, only the error kind.
    if (!c.message.empty()) {
      EXPECT_EQ(r.message, c.message);
    }
  }
}

TEST(DecodeConfigurationReply, LoneSTokenRestartsTheReply) {
  // The first reply breaks off after one range index, and the next S stands where another index is
  // due. The substr(2) drops the "S\r" of the full reply, because the string before it already
  // ends with one.
  const std::string reply = "S\rOLD-1\rX\r6\rS\r" + MakeReply().substr(2);
  const ReplyDecodeResult r = DecodeConfigurationReply(reply);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.reply.modelName, "QYXR-4400");
  EXPECT_EQ(r.reply.commonType, kTypeK);
}

TEST(ApplyConfigurationReply, StoresIntoTheRecord) {
  LoggerSettings record;
  // The 9s and 8s are values no reply here contains, so an entry that was left alone can be told
  // from one that was overwritten.
  record.ConvT1 = {9, 9, 9, 9, 9, 9, 9};
  record.ConvT0 = {8, 8, 8, 8, 8, 8, 8};
  record.PortIndex = 4;
  ReplyParts parts;
  parts.model = "QYXR-4400-ABCDEFGHIJKLMNOP";  // 26 bytes: cut to 22
  parts.serial = "A3000012345";                // 11 bytes: cut to 9
  // One of each type: the channels get 0 to 6 in order, and the common type becomes kTypeMixed.
  parts.letters = "VKRJSTB";
  parts.a1 = "1.0001";
  parts.a0 = "-0.002";
  parts.vapp = "4.98";
  ApplyConfigurationReply(DecodeConfigurationReply(MakeReply(parts)).reply, record);
  EXPECT_EQ(TextBytes(record.ModelName), "QYXR-4400-ABCDEFGHIJKL");
  EXPECT_EQ(TextBytes(record.SerialNumber), "A30000123");
  EXPECT_EQ(record.ChannelType, (PerChannel<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(record.TcType, kTypeMixed);
  EXPECT_EQ(record.CorrA1, 1.0001);
  EXPECT_EQ(record.CorrA0, -0.002);
  EXPECT_EQ(record.SupplyVoltage, 4.98);
  EXPECT_EQ(record.RangeMv[3], 39.0625);
  EXPECT_EQ(record.PortIndex, 4);  // the caller's
  // A reply that ends after Vapp leaves the conversion parameters as they were.
  EXPECT_EQ(record.ConvT1, (PerChannel<double>{9, 9, 9, 9, 9, 9, 9}));

  // The second reply goes into the same record and carries conversion lines. Only three numbers
  // are given for T1, so entries 4 to 6 go from 9 to 0: numbers left out count as zeros and do not
  // keep the old value.
  parts.conversion = true;
  parts.t1 = "2,2,2";
  ApplyConfigurationReply(DecodeConfigurationReply(MakeReply(parts)).reply, record);
  EXPECT_EQ(record.ConvT1, (PerChannel<double>{9, 2, 2, 2, 0, 0, 0}));  // entry 0 kept
  // T0 was not set here, so the zeros MakeReply puts in by default replace the 8s.
  EXPECT_EQ(record.ConvT0, (PerChannel<double>{8, 0, 0, 0, 0, 0, 0}));
}

// The count is the number of fields read before the first one that is not hexadecimal, and reading
// ends there: "zz0003" in third place leaves a count of 2 although good fields follow. A semicolon
// does not separate fields, so that line stops at 1. Upper and lower case digits, a tab after the
// comma and a missing CR are all accepted.
TEST(AcquisitionLine, DecodeTable) {
  const struct {
    const char* line;
    int count;
    std::array<std::uint32_t, 7> raw;
  } cases[] = {
      {"000000, 000000, 000000, 000000, 000000, 000000, 000000\r", 7, {}},
      {"800000, 7FFFFF, 7fffff, FFFFFF, 0D1B71, 63369B, 000001\r",
       7,
       {8388608, 8388607, 8388607, 16777215, 858993, 0x63369B, 1}},
      {"000001,000002,\t000003, 000004, 000005, 000006, 000007", 7, {1, 2, 3, 4, 5, 6, 7}},
      {"000001, 000002, zz0003, 000004, 000005, 000006, 000007\r", 2, {1, 2}},
      {"000001; 000002", 1, {1}},
      {"", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const AcquisitionFields f = DecodeAcquisitionLine(c.line);
    EXPECT_EQ(f.count, c.count);
    // Only the fields that were read are compared; a short row gives no expected values for the
    // rest.
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(f.raw[i], c.raw[i]);
  }
  // Seven fields of 6 digits, six separators of 2 bytes and the CR: 42 + 12 + 1 = 55 bytes.
  EXPECT_EQ(std::string_view("000000, 000000, 000000, 000000, 000000, 000000, 000000\r").size(),
            kLineBytes);
}

// "1000000A5" used to wrap to 0xA5 and "10D1B71" to read as a valid field: a field wider than
// the logger's six digits (or a negative one) is no reading, and the fields after it still read.
TEST(AcquisitionLine, FieldsWiderThanSixDigitsAreUnreadable) {
  // The width counts, not the value: "0000001" is unreadable although it equals 1. A "0x" prefix
  // is not counted among the six digits, and a minus sign is tolerated only on zero.
  const struct {
    const char* field;
    std::uint32_t raw;
  } cases[] = {
      {"1000000A5", kRawUnreadable}, {"10D1B71", kRawUnreadable},
      {"0000001", kRawUnreadable},   {"FFFFFFFFFFFFFFFFFFFF", kRawUnreadable},
      {"-000001", kRawUnreadable},   {"-000000", 0},
      {"0D1B71", 0x0D1B71},          {"0x0D1B71", 0x0D1B71},
      {"FFFFFF", 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string line = std::string("63369B, ") + c.field + ", 000001, 000002\r";
    const AcquisitionFields f = DecodeAcquisitionLine(line);
    // An unreadable field still takes its place in the count, whereas one that is not hexadecimal
    // ends the line. The later channels therefore keep their positions.
    ASSERT_EQ(f.count, 4);
    EXPECT_EQ(f.raw[1], c.raw);
    EXPECT_EQ(f.raw[2], 1u);
    EXPECT_EQ(f.raw[3], 2u);
  }
}

TEST(AcquisitionLine, EncodeReadsBack) {
  // The values take in zero, 1, both sides of the middle of the 24-bit range and one with leading
  // zeros, so padding to six digits and upper case letters both show in the text.
  const std::array<std::uint32_t, 7> raw{0x63369B, 0x0D1B71, 0x800000, 0x7FFFFF, 0xFFF000, 0, 1};
  const std::string line = EncodeAcquisitionLine(raw);
  EXPECT_EQ(line, "63369B, 0D1B71, 800000, 7FFFFF, FFF000, 000000, 000001\r");
  const AcquisitionFields f = DecodeAcquisitionLine(line);
  EXPECT_EQ(f.count, 7);
  EXPECT_EQ(f.raw, raw);
}

}  // namespace
}  // namespace qelvo
