// Typing into the alarm-limit edits: what is stored, what goes back into the edit, what the
// status line says.
#include "record/alarm/limit_edit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qelvo {
namespace {

struct Expect {
  bool clearStatus;
  std::optional<double> store;
  const char* putBack;  // nullptr: nothing put back
  const char* status;   // nullptr: no message
  const char* title;    // nullptr: the chart's title stays
};

void Check(const LimitEditResult& r, const Expect& e) {
  EXPECT_EQ(r.clearStatus, e.clearStatus);
  EXPECT_EQ(r.store, e.store);
  EXPECT_EQ(r.putBack, e.putBack ? std::optional(QString::fromUtf8(e.putBack)) : std::nullopt);
  EXPECT_EQ(r.status, e.status ? std::optional(QString::fromUtf8(e.status)) : std::nullopt);
  EXPECT_EQ(r.seriesTitle, e.title ? std::optional(QString::fromUtf8(e.title)) : std::nullopt);
}

struct HighCase {
  const char* typed;
  int channel;
  bool korean;
  Expect expect;
};

// Stored limits: low -50, high 100.
TEST(LimitEdit, HighLimitTyped) {
  const HighCase cases[] = {
      {"", 1, false, {false, std::nullopt, nullptr, nullptr, nullptr}},
      {"120", 1, false, {true, 120.0, nullptr, nullptr, "120"}},
      {"99.5", 1, false, {true, 99.5, nullptr, nullptr, "99.5"}},
      {"99.5", 4, false, {true, 99.5, nullptr, nullptr, nullptr}},
      {"-49", 2, false, {true, -49.0, nullptr, nullptr, nullptr}},
      {"-", 1, false, {true, std::nullopt, "100", "Invalid data", nullptr}},
      {"12a", 1, true, {true, std::nullopt, "100", "상한치가 올바르지 않습니다.", nullptr}},
      {"-50",
       1,
       false,
       {true, std::nullopt, "100", "High alarm must be greater than low alarm.", nullptr}},
      {"-60", 6, true, {true, std::nullopt, "100", "상한치는 하한치보다 커야합니다.", nullptr}},
      // The stored value put back passes and is stored unchanged.
      {"100", 1, false, {true, 100.0, nullptr, nullptr, "100"}},
  };
  for (const HighCase& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " channel " + std::to_string(c.channel));
    Check(HighLimitEdited(QString::fromUtf8(c.typed), c.channel, -50.0, 100.0, c.korean), c.expect);
  }
}

struct LowCase {
  const char* typed;
  bool korean;
  Expect expect;
};

TEST(LimitEdit, LowLimitTyped) {
  const LowCase cases[] = {
      {"", false, {false, std::nullopt, nullptr, nullptr, nullptr}},
      {"-60", false, {true, -60.0, nullptr, nullptr, nullptr}},
      {"99.9", false, {true, 99.9, nullptr, nullptr, nullptr}},
      // Not a number: the message comes without clearing the status line first.
      {"-", false, {false, std::nullopt, "-50", "Invalid data", nullptr}},
      {"x", true, {false, std::nullopt, "-50", "하한치가 올바르지 않습니다.", nullptr}},
      {"100",
       false,
       {true, std::nullopt, "-50", "Low alarm must be less than high alarm.", nullptr}},
      {"150", true, {true, std::nullopt, "-50", "하한치는 상한치보다 작아야 합니다.", nullptr}},
      {"-50", false, {true, -50.0, nullptr, nullptr, nullptr}},
  };
  for (const LowCase& c : cases) {
    SCOPED_TRACE(c.typed);
    Check(LowLimitEdited(QString::fromUtf8(c.typed), -50.0, 100.0, c.korean), c.expect);
  }
}

}  // namespace
}  // namespace qelvo
