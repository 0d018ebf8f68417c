// The sample payloads read back: every field of what the recorders publish into the record
// they stored for it, the topics of one logger, and a refusal with a message for each kind of
// malformed payload.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <string>

#include "core/datetime.h"
#include "publish/publish_payloads.h"
#include "publish/sample_payload_reader.h"
#include "record/recording_engine.h"

namespace qelvo {
namespace {

LoggerSettings Record0() {
  LoggerSettings r;
  r.TcType = kTypeK;
  SetText(r.ChannelTitle[1], QStringLiteral("kiln"));
  SetText(r.ChannelTitle[2], QStringLiteral("room"));
  SetText(r.ChannelTitle[6], QStringLiteral("문"));
  SetText(r.SerialNumber, QStringLiteral("A30000"));
  return r;
}

// A sample at a time of the system's zone, as the engine takes it, with values the payload
// carries exactly (channels at 0.1, the reference at 0.001).
Sample LocalSample() {
  Sample s;
  s.time = QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22, 250));
  s.timeValue = ToDateTimeValue(s.time);
  s.count = 12;
  s.values = {21.125, 100.0, InvalidReading, 40.5, -12.3, 1.5, 70.0};
  s.status = {0, 0, 1, 0, 4, 0, 0};
  s.millivolts = {false, false, false, false, false, true, false};
  s.highAlarm = 150.0;
  return s;
}

TEST(SamplePayloadReaderTest, GivesTheRecordTheRecorderStored) {
  const Sample s = LocalSample();
  QString error;
  const std::optional<SampleMessage> m =
      ReadSamplePayload(SamplePayload(s, Record0(), "run-1"), &error);
  ASSERT_TRUE(m) << error.toStdString();
  LogRecord expected = LogRecordOf(s);
  // A channel without a reading is stored as 0.0 whatever the conversion left in it.
  for (std::optional<StoredReading>& c : expected.Channels) {
    if (!c->valid) {
      c->value = 0.0;
    }
  }
  EXPECT_EQ(DecodeLogRecord(EncodeLogRecord(m->record)),
            DecodeLogRecord(EncodeLogRecord(expected)));
  EXPECT_EQ(m->record.Time, s.timeValue);  // to the millisecond, from "ts"
  EXPECT_EQ(m->utcMs, s.time.toMSecsSinceEpoch());
  EXPECT_EQ(m->utcOffsetMinutes * 60, s.time.offsetFromUtc());
  EXPECT_EQ(m->titles[0], QStringLiteral("kiln"));
  EXPECT_EQ(m->titles[1], QStringLiteral("room"));
  EXPECT_EQ(m->titles[2], QString());
  EXPECT_EQ(m->titles[5], QStringLiteral("문"));
  EXPECT_EQ(m->number, 12);
  EXPECT_EQ(m->run, QByteArray("run-1"));
  EXPECT_FALSE(m->replay);
}

// The recorder's wall clock, whatever the zone of the reader: a sample of UTC+09:00 is kept at
// its own 14:03:22.
TEST(SamplePayloadReaderTest, KeepsTheRecordersWallClock) {
  Sample s = LocalSample();
  s.time = QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22, 7), QTimeZone(9 * 3600));
  const std::optional<SampleMessage> m = ReadSamplePayload(SamplePayload(s, Record0()), nullptr);
  ASSERT_TRUE(m);
  const std::optional<CalendarTime> t = CalendarTimeOf(m->record.Time);
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, (CalendarTime{2024, 1, 31, 14, 3, 22, 7}));
  EXPECT_EQ(m->utcOffsetMinutes, 540);
}

// The field of a sample sent again from the hour files.
TEST(SamplePayloadReaderTest, ReadsTheReplayMark) {
  QJsonObject o = QJsonDocument::fromJson(SamplePayload(LocalSample(), Record0())).object();
  o.insert(QStringLiteral("replay"), true);
  const std::optional<SampleMessage> m =
      ReadSamplePayload(QJsonDocument(o).toJson(QJsonDocument::Compact), nullptr);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->replay);
}

struct Malformed {
  const char* name;
  const char* key;      // the field changed ("ch3/value" inside an object), or removed
  const char* value;    // JSON of the new value; nullptr removes the field
  const char* message;  // a part of the error
};

const Malformed kMalformed[] = {
    {"NoTime", "time", nullptr, "\"time\""},
    {"TimeNotText", "time", "12", "\"time\""},
    {"TimeWithoutOffset", "time", "\"2024-01-31T14:03:22\"", "\"time\""},
    {"NoSuchDay", "time", "\"2024-02-30T14:03:22+00:00\"", "\"time\""},
    {"TimeAndTsDisagree", "ts", "1000", "different moments"},
    {"TsNotWhole", "ts", "1.5", "\"ts\""},
    {"NoChannel4", "ch4", nullptr, "\"ch4\""},
    {"ChannelNotObject", "ch2", "[1]", "\"ch2\""},
    {"NoTitle", "ch1/title", nullptr, "\"title\""},
    {"UnknownUnit", "ch5/unit", "\"K\"", "\"unit\""},
    {"ValueWithoutReading", "ch2/value", "5", "not null"},
    {"NullWithValidStatus", "ch1/value", "null", "\"value\""},
    {"ValueAsText", "ch1/value", "\"100\"", "\"value\""},
    {"BeyondTheRecord", "ch6/value", "1e300", "\"value\""},
    {"StatusNotNumber", "ch1/status", "\"ok\"", "\"status\""},
    {"NoReference", "reference", nullptr, "\"reference\""},
    {"ReplayNotBool", "replay", "1", "\"replay\""},
    {"HighLimitText", "high_limit", "\"x\"", "\"high_limit\""},
};

class SamplePayloadMalformedTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(SamplePayloadMalformedTest, IsRefusedWithTheField) {
  const Malformed& row = GetParam();
  QJsonObject o = QJsonDocument::fromJson(SamplePayload(LocalSample(), Record0())).object();
  const QString key = QString::fromUtf8(row.key);
  const QStringList path = key.split(QLatin1Char('/'));
  const auto change = [&](QJsonObject& object, const QString& field) {
    if (row.value == nullptr) {
      object.remove(field);
    } else {
      const QJsonDocument d =
          QJsonDocument::fromJson(QByteArray("[") + row.value + QByteArray("]"));
      object.insert(field, d.array().at(0));
    }
  };
  if (path.size() == 2) {
    QJsonObject inner = o.value(path[0]).toObject();
    change(inner, path[1]);
    o.insert(path[0], inner);
  } else {
    change(o, key);
  }
  QString error;
  EXPECT_FALSE(ReadSamplePayload(QJsonDocument(o).toJson(QJsonDocument::Compact), &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("malformed sample payload: ")))
      << error.toStdString();
  EXPECT_TRUE(error.contains(QString::fromUtf8(row.message))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryField, SamplePayloadMalformedTest, ::testing::ValuesIn(kMalformed),
                         [](const ::testing::TestParamInfo<Malformed>& row) {
                           return std::string(row.param.name);
                         });

TEST(SamplePayloadReaderTest, RefusesWhatIsNoObject) {
  for (const char* payload : {"", "not json", "[1,2]", "\"text\"", "{\"time\":", "null"}) {
    QString error;
    EXPECT_FALSE(ReadSamplePayload(payload, &error)) << payload;
    EXPECT_TRUE(error.startsWith(QStringLiteral("malformed sample payload: "))) << payload;
  }
}

TEST(LoggerTopicTest, SplitsPrefixSerialAndLeaf) {
  struct Row {
    const char* topic;
    const char* prefix;
    std::optional<std::pair<const char*, const char*>> expected;
  };
  const Row rows[] = {
      {"qelvo/A30000/sample", "qelvo", std::pair{"A30000", "sample"}},
      {"plant/hall/A1/alarm/state", "plant/hall", std::pair{"A1", "alarm/state"}},
      {"qelvo/A30000/seal", "qelvo", std::pair{"A30000", "seal"}},
      {"other/A30000/sample", "qelvo", std::nullopt},
      {"qelvo//sample", "qelvo", std::nullopt},
      {"qelvo/A30000", "qelvo", std::nullopt},
      {"qelvo/A30000/", "qelvo", std::nullopt},
      {"qelvoX/A1/sample", "qelvo", std::nullopt},
  };
  for (const Row& row : rows) {
    const std::optional<LoggerTopic> t = ParseLoggerTopic(row.topic, row.prefix);
    ASSERT_EQ(t.has_value(), row.expected.has_value()) << row.topic;
    if (t) {
      EXPECT_EQ(t->serial, QString::fromUtf8(row.expected->first)) << row.topic;
      EXPECT_EQ(t->leaf, QByteArray(row.expected->second)) << row.topic;
    }
  }
}

}  // namespace
}  // namespace qelvo
