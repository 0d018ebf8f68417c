// publish.conf, the broker address, the password file and the JSON payloads.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "publish/publish_config.h"
#include "publish/publish_payloads.h"

namespace qelvo {
namespace {

struct UrlCase {
  const char* name;
  const char* url;
  bool ok;
  const char* host;
  int port;
  bool tls;
};

class BrokerUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(BrokerUrlTest, ParsesOrRefuses) {
  const UrlCase& c = GetParam();
  PublishConfig config;
  QString error;
  EXPECT_EQ(ParseBrokerUrl(QString::fromUtf8(c.url), config, &error), c.ok) << c.url;
  if (c.ok) {
    EXPECT_EQ(config.host, QString::fromUtf8(c.host));
    EXPECT_EQ(config.port, c.port);
    EXPECT_EQ(config.tls, c.tls);
  } else if (QString::fromUtf8(c.url).contains(QLatin1Char('@'))) {
    // A login is refused without repeating it, pointing to where a password belongs.
    EXPECT_FALSE(error.contains(QStringLiteral("pw"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("password_file="))) << error.toStdString();
  } else {
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.url))) << error.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, BrokerUrlTest,
    ::testing::Values(UrlCase{"PlainHost", "mqtt://broker.lan", true, "broker.lan", 1883, false},
                      UrlCase{"PlainPort", "mqtt://10.0.0.5:1884", true, "10.0.0.5", 1884, false},
                      UrlCase{"TlsDefaultPort", "mqtts://broker.lan", true, "broker.lan", 8883,
                              true},
                      UrlCase{"UpperCaseIpv6", "MQTTS://[::1]:9000/", true, "::1", 9000, true},
                      UrlCase{"OtherScheme", "http://broker.lan", false, "", 0, false},
                      UrlCase{"NoHost", "mqtt://", false, "", 0, false},
                      UrlCase{"WithPath", "mqtt://broker.lan/topic", false, "", 0, false},
                      UrlCase{"WithLogin", "mqtt://user:pw@broker.lan", false, "", 0, false},
                      UrlCase{"LoginAndOtherScheme", "http://user:pw@x", false, "", 0, false},
                      UrlCase{"NoScheme", "broker.lan:1883", false, "", 0, false},
                      UrlCase{"PortTooLarge", "mqtt://broker.lan:99999", false, "", 0, false}),
    [](const ::testing::TestParamInfo<UrlCase>& table) { return std::string(table.param.name); });

TEST(PublishConfigTest, ReadsEveryKeyAndNotesWhatItIgnores) {
  const QByteArray text =
      "# the plant's broker\r\n"
      "url = mqtts://broker.lan:8884\r\n"
      "topic=plant/qelvo/\n"
      "client_id=kiln-3\n"
      "username=qelvo\n"
      "password_file=/home/u/.qelvo-pass\n"
      "ca_file=/etc/ca.pem\n"
      "certfile=/etc/qelvo/client.pem\n"
      "keyfile=/etc/qelvo/client.key\n"
      "qos=0\n"
      "queue_limit=100\n"
      "\n"
      "colour=blue\n"
      "no equals sign\n"
      "qos=2\n"
      "topic=plant/#\n"
      "password=hunter2\n"
      "queue_limit=-4\n"
      "url=mqtt://op:hunter2@broker.lan\n";
  QStringList warnings;
  const ParsedPublishFile parsed =
      ParsePublishConfig(text, QStringLiteral("publish.conf"), &warnings);
  EXPECT_EQ(parsed.url, QStringLiteral("mqtts://broker.lan:8884"));
  EXPECT_EQ(parsed.config.topicPrefix, QStringLiteral("plant/qelvo"));
  EXPECT_EQ(parsed.config.clientId, QStringLiteral("kiln-3"));
  EXPECT_EQ(parsed.config.username, QStringLiteral("qelvo"));
  EXPECT_EQ(parsed.config.passwordFile, QStringLiteral("/home/u/.qelvo-pass"));
  EXPECT_EQ(parsed.config.caFile, QStringLiteral("/etc/ca.pem"));
  EXPECT_EQ(parsed.config.certFile, QStringLiteral("/etc/qelvo/client.pem"));
  EXPECT_EQ(parsed.config.keyFile, QStringLiteral("/etc/qelvo/client.key"));
  EXPECT_EQ(parsed.config.qos, 0);
  EXPECT_EQ(parsed.config.queueLimit, 100);
  ASSERT_EQ(warnings.size(), 7) << warnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("publish.conf line 13 ignored")));
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("colour=blue")));
  EXPECT_TRUE(warnings[1].contains(QStringLiteral("line 14")));
  // A password written into the file is refused without being repeated.
  EXPECT_TRUE(warnings[4].contains(QStringLiteral("password_file")));
  EXPECT_FALSE(warnings.join(QString()).contains(QStringLiteral("hunter2")));
}

// The README's publish.conf, comments after the values and all, read as a user would copy it:
// every value without its comment, nothing ignored.
TEST(PublishConfigTest, TheReadmeExampleReadsAsItSays) {
  QFile readme(QStringLiteral(QELVO_TEST_DATA "/../../README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  const qsizetype start = text.indexOf(QStringLiteral("```\nurl="));
  ASSERT_GE(start, 0) << "the README has no publish.conf example";
  const qsizetype end = text.indexOf(QStringLiteral("```"), start + 3);
  const QByteArray example = text.mid(start + 4, end - start - 4).toUtf8();
  QStringList warnings;
  const ParsedPublishFile parsed =
      ParsePublishConfig(example, QStringLiteral("publish.conf"), &warnings);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(parsed.url, QStringLiteral("mqtts://broker.plant.lan:8883"));
  EXPECT_EQ(parsed.config.topicPrefix, QStringLiteral("plant/qelvo"));
  EXPECT_EQ(parsed.config.clientId, QStringLiteral("kiln-3"));
  EXPECT_EQ(parsed.config.username, QStringLiteral("qelvo"));
  EXPECT_EQ(parsed.config.passwordFile, QStringLiteral("/home/op/.qelvo-mqtt"));
  EXPECT_EQ(parsed.config.caFile, QStringLiteral("/etc/qelvo/broker-ca.pem"));
  EXPECT_EQ(parsed.config.certFile, QStringLiteral("/etc/qelvo/kiln-3.pem"));
  EXPECT_EQ(parsed.config.keyFile, QStringLiteral("/home/op/.qelvo-kiln-3.key"));
  EXPECT_EQ(parsed.config.qos, 1);
  EXPECT_EQ(parsed.config.queueLimit, 86400);
}

TEST(PublishConfigTest, DiscoveryIsHomeAssistantOrNone) {
  QStringList warnings;
  EXPECT_FALSE(
      ParsePublishConfig("", QStringLiteral("p"), &warnings).config.homeAssistantDiscovery);
  EXPECT_TRUE(ParsePublishConfig("discovery=homeassistant   # Home Assistant\n",
                                 QStringLiteral("p"), &warnings)
                  .config.homeAssistantDiscovery);
  EXPECT_FALSE(ParsePublishConfig("discovery=homeassistant\ndiscovery=none\n", QStringLiteral("p"),
                                  &warnings)
                   .config.homeAssistantDiscovery);
  EXPECT_TRUE(warnings.isEmpty());
  EXPECT_FALSE(ParsePublishConfig("discovery=openhab\n", QStringLiteral("p"), &warnings)
                   .config.homeAssistantDiscovery);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("discovery is homeassistant or none")));
}

TEST(PublishConfigTest, EndOfLineCommentsNeedABlankBeforeTheHash) {
  QStringList warnings;
  const ParsedPublishFile parsed = ParsePublishConfig(
      "client_id=kiln#3\t# the third kiln\ntopic=lab #\nqos=0#1\n", QStringLiteral("p"), &warnings);
  EXPECT_EQ(parsed.config.clientId, QStringLiteral("kiln#3"));
  EXPECT_EQ(parsed.config.topicPrefix, QStringLiteral("lab"));
  EXPECT_EQ(warnings.size(), 1);  // "0#1" is no qos
}

TEST(PublishConfigTest, NothingWithoutAUrlAndTheCommandLineWins) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = PublishConfigPath(dir.filePath(QStringLiteral("ports.conf")));
  EXPECT_EQ(path, dir.filePath(QStringLiteral("publish.conf")));
  QStringList warnings;
  EXPECT_FALSE(LoadPublishConfig(path, QString(), &warnings));  // no file at all
  EXPECT_TRUE(warnings.isEmpty());

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("topic=lab\nqos=1\n");
  file.close();
  EXPECT_FALSE(LoadPublishConfig(path, QString(), &warnings));  // a file without a url

  const std::optional<PublishConfig> config =
      LoadPublishConfig(path, QStringLiteral("mqtt://127.0.0.1:2883"), &warnings);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->host, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(config->port, 2883);
  EXPECT_EQ(config->topicPrefix, QStringLiteral("lab"));

  EXPECT_FALSE(LoadPublishConfig(path, QStringLiteral("tcp://x"), &warnings));
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("tcp://x")));
}

TEST(PasswordFileTest, OnlyAFileThatOthersCannotRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("pass"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("s3cret\nsecond line\n");
  file.close();

  QString error;
  ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  EXPECT_FALSE(ReadPasswordFile(path, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("chmod 600"))) << error.toStdString();
  EXPECT_FALSE(error.contains(QStringLiteral("s3cret")));

  ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
  EXPECT_FALSE(ReadPasswordFile(path, &error));

  ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
  const std::optional<QByteArray> password = ReadPasswordFile(path, &error);
  ASSERT_TRUE(password);
  EXPECT_EQ(*password, QByteArray("s3cret"));

  EXPECT_FALSE(ReadPasswordFile(dir.filePath(QStringLiteral("missing")), &error));
  EXPECT_FALSE(ReadPasswordFile(dir.path(), &error));  // a folder is no password file
}

// The private key of a client certificate is checked as the password file is, and a
// certificate goes with its key and a TLS broker only.
TEST(PasswordFileTest, TheClientKeyIsRefusedAsAPasswordFileWouldBe) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString key = dir.filePath(QStringLiteral("client.key"));
  QFile file(key);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("-----BEGIN PRIVATE KEY-----\n");
  file.close();
  PublishConfig tls;
  ASSERT_TRUE(ParseBrokerUrl(QStringLiteral("mqtts://127.0.0.1"), tls, nullptr));
  tls.certFile = dir.filePath(QStringLiteral("client.pem"));
  tls.keyFile = key;
  struct Case {
    const char* what;
    QFile::Permissions permissions;
    std::function<void(PublishConfig&)> change;
    QString refusal;  // empty: accepted
  };
  const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
  const Case cases[] = {
      {"owner only", ownerOnly, [](PublishConfig&) {}, {}},
      {"group may read", ownerOnly | QFile::ReadGroup, [](PublishConfig&) {},
       QStringLiteral("chmod 600")},
      {"others may read", ownerOnly | QFile::ReadOther, [](PublishConfig&) {},
       QStringLiteral("chmod 600")},
      {"no such key", ownerOnly,
       [&](PublishConfig& c) { c.keyFile = dir.filePath(QStringLiteral("missing.key")); },
       QStringLiteral("not found")},
      {"a certificate without its key", ownerOnly, [](PublishConfig& c) { c.keyFile.clear(); },
       QStringLiteral("both certfile= and keyfile=")},
      {"a key without its certificate", ownerOnly, [](PublishConfig& c) { c.certFile.clear(); },
       QStringLiteral("both certfile= and keyfile=")},
      {"no TLS", ownerOnly, [](PublishConfig& c) { c.tls = false; }, QStringLiteral("mqtts://")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(file.setPermissions(c.permissions));
    PublishConfig config = tls;
    c.change(config);
    QString error;
    const std::optional<BrokerOptions> options =
        BrokerOptionsOf(config, QStringLiteral("kiln-3"), &error);
    if (c.refusal.isEmpty()) {
      ASSERT_TRUE(options) << error.toStdString();
      EXPECT_EQ(options->certFile, config.certFile);
      EXPECT_EQ(options->keyFile, key);
      EXPECT_EQ(options->clientId, QStringLiteral("kiln-3"));
    } else {
      EXPECT_FALSE(options);
      EXPECT_TRUE(error.contains(c.refusal)) << error.toStdString();
    }
  }
  // In the recording's language, as the status line says it.
  ASSERT_TRUE(file.setPermissions(ownerOnly | QFile::ReadOther));
  QString korean;
  EXPECT_FALSE(BrokerOptionsOf(tls, QStringLiteral("kiln-3"), &korean, true));
  EXPECT_TRUE(korean.startsWith(QStringLiteral("키 파일 ") + key)) << korean.toStdString();
}

// True when `text` holds a control character that would act on a terminal.
bool HasControlCharacter(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
  });
}

// A control byte in publish.conf reached the error log and the terminal raw (an escape
// sequence in a bad line cleared the screen of whoever read the log). Now every warning
// quotes as ports.conf's do: control bytes as "\x1b", a long line in part with its length.
TEST(PublishConfigTest, WarningsQuoteLinesWithControlBytesEscaped) {
  const QByteArray longLine = "colour=" + QByteArray(200, 'b');
  const QByteArray text =
      "colour=\x1b[2Jred\n"
      "qos=\x07\n"
      "url=tcp://\x1b]0;x\x07\n" +
      longLine + "\n";
  QStringList warnings;
  ParsePublishConfig(text, QStringLiteral("publish.conf"), &warnings);
  ASSERT_EQ(warnings.size(), 4) << warnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(warnings[0].toStdString(),
            "publish.conf line 1 ignored (unknown key): colour=\\x1b[2Jred");
  EXPECT_EQ(warnings[1].toStdString(), "publish.conf line 2 ignored (qos is 0 or 1): qos=\\x07");
  EXPECT_TRUE(warnings[2].endsWith(QStringLiteral(": url=tcp://\\x1b]0;x\\x07")))
      << warnings[2].toStdString();
  EXPECT_EQ(warnings[3].toStdString(),
            "publish.conf line 4 ignored (unknown key): " + longLine.left(80).toStdString() +
                "... (207 characters)");

  // The broker address of the command line, and the paths the file names.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList more;
  EXPECT_FALSE(LoadPublishConfig(dir.filePath(QStringLiteral("publish.conf")),
                                 QStringLiteral("tcp://\x1b[2J"), &more));
  QString error;
  EXPECT_FALSE(ReadPasswordFile(dir.filePath(QStringLiteral("pass\x1b[2J")), &error));
  more << error;
  for (const QString& warning : warnings + more) {
    EXPECT_FALSE(HasControlCharacter(warning)) << warning.toStdString();
  }
  EXPECT_TRUE(more.join(QLatin1Char('\n')).contains(QStringLiteral("tcp://\\x1b[2J")));
  EXPECT_TRUE(error.contains(QStringLiteral("pass\\x1b[2J"))) << error.toStdString();
}

// Random bytes never crash the reader, and every line it cannot use is noted.
TEST(PublishConfigTest, SurvivesArbitraryBytes) {
  std::uint32_t seed = 12345;
  for (int round = 0; round < 2000; ++round) {
    QByteArray text;
    const int length = static_cast<int>(seed % 200);
    for (int i = 0; i < length; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const char pool[] = "url=mqt:/s.0123456789qoslimit_topic#+ \n\r\t\xff\xc3=";
      text.append(pool[(seed >> 16) % (sizeof(pool) - 1)]);
    }
    QStringList warnings;
    const ParsedPublishFile parsed = ParsePublishConfig(text, QStringLiteral("f"), &warnings);
    EXPECT_TRUE(parsed.config.qos == 0 || parsed.config.qos == 1);
    EXPECT_GE(parsed.config.queueLimit, 1);
    EXPECT_FALSE(parsed.config.topicPrefix.isEmpty());
  }
}

LoggerSettings Record0() {
  LoggerSettings r;
  r.TcType = kTypeK;
  r.ChannelType.fill(kTypeK);
  r.RangeMv.fill(2500.0);
  SetText(r.ChannelTitle[1], QStringLiteral("kiln"));
  SetText(r.ChannelTitle[2], QStringLiteral("room"));
  SetText(r.SerialNumber, QStringLiteral("A30000"));
  SetText(r.ModelName, QStringLiteral("QYXR-4400"));
  return r;
}

TEST(PublishPayloadTest, SampleCarriesValuesAndNullForANoReading) {
  Sample s;
  s.time = QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22), QTimeZone(3600));
  s.count = 12;
  s.values = {21.5, 123.456789012345, InvalidReading, 0, 0, 0, 0};
  s.status = {0, 0, 2, 0, 0, 0, 0};
  s.highAlarm = 150.0;
  const QJsonObject o = QJsonDocument::fromJson(SamplePayload(s, Record0())).object();
  EXPECT_EQ(o[QStringLiteral("time")].toString(), QStringLiteral("2024-01-31T14:03:22+01:00"));
  EXPECT_EQ(o[QStringLiteral("sample")].toInt(), 12);
  EXPECT_EQ(o[QStringLiteral("unit")].toString(), QStringLiteral("°C"));
  const QJsonObject ch1 = o[QStringLiteral("ch1")].toObject();
  EXPECT_EQ(ch1[QStringLiteral("title")].toString(), QStringLiteral("kiln"));
  EXPECT_EQ(ch1[QStringLiteral("value")].toDouble(), 123.5);  // to the channel's 0.1
  EXPECT_EQ(ch1[QStringLiteral("status")].toInt(), 0);
  const QJsonObject ch2 = o[QStringLiteral("ch2")].toObject();
  EXPECT_TRUE(ch2[QStringLiteral("value")].isNull());
  EXPECT_EQ(ch2[QStringLiteral("status")].toInt(), 2);
  EXPECT_EQ(o[QStringLiteral("reference")].toObject()[QStringLiteral("value")].toDouble(), 21.5);
  EXPECT_EQ(o[QStringLiteral("high_limit")].toDouble(), 150.0);
  EXPECT_EQ(o[QStringLiteral("low_limit")].toDouble(), Record0().LowAlarm[1]);

  s.values[1] = std::nan("");  // not a number: null as well, JSON has no NaN
  const QJsonObject o2 = QJsonDocument::fromJson(SamplePayload(s, Record0())).object();
  EXPECT_TRUE(o2[QStringLiteral("ch1")].toObject()[QStringLiteral("value")].isNull());
}

// Channels 3 to 6 in the same form as 1 and 2: their own title, unit, value to 0.1 and
// status; a channel without a reading is null with its status, as channel 2 above.
TEST(PublishPayloadTest, EveryChannelHasItsOwnReading) {
  Sample s;
  s.time = QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22), QTimeZone(3600));
  s.values = {21.5, 100.0, 50.0, 40.04, InvalidReading, 1.56, -12.349};
  s.status = {0, 0, 0, 0, 1, 0, 0};
  s.millivolts = {false, false, false, false, false, true, false};
  LoggerSettings record0 = Record0();
  SetText(record0.ChannelTitle[4], QStringLiteral("door"));
  const QByteArray payload = SamplePayload(s, record0);
  const QJsonObject o = QJsonDocument::fromJson(payload).object();
  struct Expected {
    int channel;
    QString title;
    QString unit;
    std::optional<double> value;
    int status;
    const char* text;  // as written
  };
  for (const Expected& e :
       {Expected{3, QString(), QStringLiteral("°C"), 40.0, 0, "\"value\":40.0,"},
        Expected{4, QStringLiteral("door"), QStringLiteral("°C"), std::nullopt, 1,
                 "\"value\":null,\"status\":1"},
        Expected{5, QString(), QStringLiteral("mV"), 1.6, 0, "\"value\":1.6,"},
        Expected{6, QString(), QStringLiteral("°C"), -12.3, 0, "\"value\":-12.3,"}}) {
    SCOPED_TRACE(e.channel);
    const QString key = QStringLiteral("ch%1").arg(e.channel);
    ASSERT_TRUE(o.contains(key)) << payload.toStdString();
    const QJsonObject ch = o[key].toObject();
    EXPECT_EQ(ch.keys(), (QStringList{QStringLiteral("status"), QStringLiteral("title"),
                                      QStringLiteral("unit"), QStringLiteral("value")}));
    EXPECT_EQ(ch[QStringLiteral("title")].toString(), e.title);
    EXPECT_EQ(ch[QStringLiteral("unit")].toString(), e.unit);
    EXPECT_EQ(ch[QStringLiteral("status")].toInt(), e.status);
    if (e.value) {
      EXPECT_EQ(ch[QStringLiteral("value")].toDouble(), *e.value);
    } else {
      EXPECT_TRUE(ch[QStringLiteral("value")].isNull());
    }
    const QByteArray start = "\"" + key.toUtf8() + "\":{\"title\":";
    const qsizetype at = payload.indexOf(start);
    ASSERT_GE(at, 0);
    EXPECT_GE(payload.indexOf(e.text, at), at);
    EXPECT_LT(payload.indexOf(e.text, at), payload.indexOf('}', at));
  }
  // In channel order, before the reference.
  EXPECT_LT(payload.indexOf("\"ch2\":"), payload.indexOf("\"ch3\":"));
  EXPECT_LT(payload.indexOf("\"ch6\":"), payload.indexOf("\"reference\":"));
}

// The units are those of the sample's own conversion: a readout that switched record 0 to mV
// during a recording converted at start-up in deg C does not relabel its samples, nor the
// other way round.
TEST(PublishPayloadTest, UnitsFollowTheSamplesConversionNotTheRecord) {
  Sample s;
  s.time = QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22), QTimeZone(0));
  s.values = {25.0, 100.0, 1.5, 0, 0, 0, 0};
  LoggerSettings readOutAsMv = Record0();
  readOutAsMv.TcType = kTypeMv;
  readOutAsMv.ChannelType.fill(kTypeMv);
  const QJsonObject celsius = QJsonDocument::fromJson(SamplePayload(s, readOutAsMv)).object();
  EXPECT_EQ(celsius[QStringLiteral("unit")].toString(), QStringLiteral("°C"));
  EXPECT_EQ(celsius[QStringLiteral("ch1")].toObject()[QStringLiteral("unit")].toString(),
            QStringLiteral("°C"));

  s.millivolts = {true, true, true, true, true, true, true};
  const QJsonObject mv = QJsonDocument::fromJson(SamplePayload(s, Record0())).object();
  EXPECT_EQ(mv[QStringLiteral("unit")].toString(), QStringLiteral("mV"));
  EXPECT_EQ(mv[QStringLiteral("reference")].toObject()[QStringLiteral("unit")].toString(),
            QStringLiteral("mV"));

  s.millivolts = {false, false, true, false, false, false, false};  // a voltage channel 2
  const QJsonObject mixed = QJsonDocument::fromJson(SamplePayload(s, Record0())).object();
  EXPECT_EQ(mixed[QStringLiteral("ch1")].toObject()[QStringLiteral("unit")].toString(),
            QStringLiteral("°C"));
  EXPECT_EQ(mixed[QStringLiteral("ch2")].toObject()[QStringLiteral("unit")].toString(),
            QStringLiteral("mV"));
}

// The status names its state and client; the link and run only while recording. A status of
// another client id is another publisher; our own, or one naming none, is not.
TEST(PublishPayloadTest, StatusAndTheOtherPublisherItNames) {
  const QJsonObject recording = QJsonDocument::fromJson(StatusPayload(PublisherState::kRecording,
                                                                      QStringLiteral("kiln \"3\""),
                                                                      LinkState::kSilent, "run-7"))
                                    .object();
  EXPECT_EQ(recording[QStringLiteral("state")].toString(), QStringLiteral("recording"));
  EXPECT_EQ(recording[QStringLiteral("link")].toString(), QStringLiteral("silent"));
  EXPECT_EQ(recording[QStringLiteral("run")].toString(), QStringLiteral("run-7"));
  EXPECT_EQ(recording[QStringLiteral("client_id")].toString(), QStringLiteral("kiln \"3\""));
  const QByteArray will = StatusPayload(PublisherState::kOffline, QStringLiteral("kiln-3"));
  EXPECT_EQ(will, QByteArray(R"({"state":"offline","link":null,"client_id":"kiln-3"})"));
  EXPECT_EQ(
      StatusPayload(PublisherState::kStopped, QStringLiteral("kiln-3"), LinkState::kOk, "run-7"),
      QByteArray(R"({"state":"stopped","link":null,"client_id":"kiln-3"})"));

  EXPECT_FALSE(OtherPublisherOf(will, QStringLiteral("kiln-3")));
  const std::optional<OtherPublisher> other = OtherPublisherOf(will, QStringLiteral("office"));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->clientId, QStringLiteral("kiln-3"));
  EXPECT_EQ(other->state, QStringLiteral("offline"));
  for (const QByteArray& nobody :
       {QByteArray("online"), QByteArray("{}"), QByteArray("{\"client_id\":7}")}) {
    EXPECT_FALSE(OtherPublisherOf(nobody, QStringLiteral("office"))) << nobody.toStdString();
  }
}

// Home Assistant's discovery: the units of the sample's conversion, ids that Home Assistant
// takes from any serial number, the channel titles in the names.
TEST(PublishPayloadTest, HomeAssistantDiscoveryFollowsTheSampleAndTheLogger) {
  LoggerSettings logger = Record0();
  SetText(logger.SerialNumber, QStringLiteral("A/3 0"));
  SetText(logger.ModelName, QStringLiteral("QYXR-4400"));
  SetText(logger.ChannelTitle[1], QStringLiteral("Kiln"));
  SetText(logger.ChannelTitle[2], QString());
  Sample s;
  SetText(logger.ChannelTitle[5], QStringLiteral("Door"));
  s.millivolts = {false, false, true, false, false, true, false};  // voltage channels 2 and 5
  const std::vector<RetainedMessage> messages =
      HomeAssistantDiscovery("plant/A_3 0", logger, s, {1});
  // Seven sensors and the alarm of each channel 1..6 (removed for those not alarmed).
  ASSERT_EQ(messages.size(), 13u);
  std::map<QByteArray, QJsonObject> configs;
  for (const RetainedMessage& m : messages) {
    configs[m.topic] = QJsonDocument::fromJson(m.payload).object();
  }
  const QJsonObject ch1 = configs["homeassistant/sensor/qelvo_A_3_0/ch1/config"];
  const QJsonObject ch2 = configs["homeassistant/sensor/qelvo_A_3_0/ch2/config"];
  const QJsonObject reference = configs["homeassistant/sensor/qelvo_A_3_0/reference/config"];
  const QJsonObject alarm = configs["homeassistant/binary_sensor/qelvo_A_3_0/alarm/config"];
  EXPECT_EQ(ch1[QStringLiteral("name")].toString(), QStringLiteral("CH1 Kiln"));
  EXPECT_EQ(ch1[QStringLiteral("unit_of_measurement")].toString(), QStringLiteral("°C"));
  EXPECT_EQ(ch2[QStringLiteral("name")].toString(), QStringLiteral("CH2"));
  EXPECT_EQ(ch2[QStringLiteral("unit_of_measurement")].toString(), QStringLiteral("mV"));
  EXPECT_EQ(ch2[QStringLiteral("device_class")].toString(), QStringLiteral("voltage"));
  EXPECT_EQ(reference[QStringLiteral("state_topic")].toString(),
            QStringLiteral("plant/A_3 0/sample"));
  EXPECT_EQ(alarm[QStringLiteral("state_topic")].toString(),
            QStringLiteral("plant/A_3 0/alarm/state"));
  EXPECT_EQ(ch1[QStringLiteral("unique_id")].toString(), QStringLiteral("qelvo_A_3_0_ch1"));
  // One sensor per channel, each on its own channel's value.
  for (int channel = 3; channel <= 6; ++channel) {
    SCOPED_TRACE(channel);
    const QJsonObject ch =
        configs["homeassistant/sensor/qelvo_A_3_0/ch" + QByteArray::number(channel) + "/config"];
    EXPECT_EQ(ch[QStringLiteral("value_template")].toString(),
              QStringLiteral("{{ value_json.ch%1.value }}").arg(channel));
    EXPECT_EQ(ch[QStringLiteral("unique_id")].toString(),
              QStringLiteral("qelvo_A_3_0_ch%1").arg(channel));
    EXPECT_EQ(ch[QStringLiteral("name")].toString(),
              channel == 5 ? QStringLiteral("CH5 Door") : QStringLiteral("CH%1").arg(channel));
    EXPECT_EQ(ch[QStringLiteral("unit_of_measurement")].toString(),
              channel == 5 ? QStringLiteral("mV") : QStringLiteral("°C"));
    EXPECT_EQ(ch[QStringLiteral("state_topic")].toString(), QStringLiteral("plant/A_3 0/sample"));
  }
  const QJsonObject device = alarm[QStringLiteral("device")].toObject();
  EXPECT_EQ(device[QStringLiteral("name")].toString(), QStringLiteral("QYXR-4400 A/3 0"));
  EXPECT_EQ(device[QStringLiteral("serial_number")].toString(), QStringLiteral("A/3 0"));
}

// Every alarmed channel has its alarm entity on its own alarm state; a channel not alarmed has
// its entity removed (an empty retained config), so that one alarmed before does not linger.
TEST(PublishPayloadTest, HomeAssistantDiscoveryOffersTheAlarmOfEveryAlarmedChannel) {
  LoggerSettings logger = Record0();
  SetText(logger.SerialNumber, QStringLiteral("Q1"));
  const std::vector<RetainedMessage> messages =
      HomeAssistantDiscovery("lab/Q1", logger, Sample{}, {1, 4, 6});
  std::map<QByteArray, QByteArray> configs;
  for (const RetainedMessage& m : messages) {
    EXPECT_TRUE(configs.emplace(m.topic, m.payload).second) << m.topic.toStdString();
  }
  struct Case {
    int channel;
    QByteArray topic;
    QString stateTopic;  // empty: removed
  };
  const Case cases[] = {
      {1, "homeassistant/binary_sensor/qelvo_Q1/alarm/config",
       QStringLiteral("lab/Q1/alarm/state")},
      {2, "homeassistant/binary_sensor/qelvo_Q1/alarm_ch2/config", {}},
      {3, "homeassistant/binary_sensor/qelvo_Q1/alarm_ch3/config", {}},
      {4, "homeassistant/binary_sensor/qelvo_Q1/alarm_ch4/config",
       QStringLiteral("lab/Q1/alarm/state/ch4")},
      {5, "homeassistant/binary_sensor/qelvo_Q1/alarm_ch5/config", {}},
      {6, "homeassistant/binary_sensor/qelvo_Q1/alarm_ch6/config",
       QStringLiteral("lab/Q1/alarm/state/ch6")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    ASSERT_EQ(configs.count(c.topic), 1u);
    if (c.stateTopic.isEmpty()) {
      EXPECT_TRUE(configs[c.topic].isEmpty());
      continue;
    }
    const QJsonObject alarm = QJsonDocument::fromJson(configs[c.topic]).object();
    EXPECT_EQ(alarm[QStringLiteral("state_topic")].toString(), c.stateTopic);
    EXPECT_EQ(alarm[QStringLiteral("json_attributes_topic")].toString(), c.stateTopic);
    EXPECT_EQ(alarm[QStringLiteral("name")].toString(),
              QStringLiteral("CH%1 alarm").arg(c.channel));
    EXPECT_EQ(alarm[QStringLiteral("unique_id")].toString(),
              QStringLiteral("qelvo_Q1_") + QString::fromUtf8(c.topic.split('/')[3]));
  }
  // The topics a retired logger's --forget clears include every one of them.
  const std::vector<QByteArray> retained =
      RetainedTopicsOf(QStringLiteral("lab"), QStringLiteral("Q1"));
  for (const RetainedMessage& m : messages) {
    EXPECT_NE(std::find(retained.begin(), retained.end(), m.topic), retained.end())
        << m.topic.toStdString();
  }
}

// Each payload says its moment twice (local time for people, UTC milliseconds for machines)
// and its recording; values carry no binary-fraction noise.
TEST(PublishPayloadTest, TimeStampRunAndValuesToTheResolution) {
  Sample s;
  s.time = QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22), QTimeZone(3600));
  s.values = {21.50000000000001, 240.60000000000002, -0.04, 0, 0, 0, 0};
  const QByteArray json = SamplePayload(s, Record0(), "run-7");
  EXPECT_TRUE(json.contains("\"ch1\":{\"title\":\"kiln\",\"unit\":\"\u00b0C\",\"value\":240.6,"))
      << json.constData();
  EXPECT_TRUE(json.contains("\"value\":0.0,")) << json.constData();  // -0.04 to 0.1
  EXPECT_TRUE(json.contains("\"reference\":{\"unit\":\"\u00b0C\",\"value\":21.500,"))
      << json.constData();
  const QJsonObject o = QJsonDocument::fromJson(json).object();
  EXPECT_EQ(o[QStringLiteral("ts")].toInteger(), s.time.toMSecsSinceEpoch());
  EXPECT_EQ(o[QStringLiteral("ts")].toInteger(), 1706706202000);
  EXPECT_EQ(o[QStringLiteral("run")].toString(), QStringLiteral("run-7"));

  AlarmEvent e;
  e.time = s.time;
  const QJsonObject a = QJsonDocument::fromJson(AlarmPayload(e, "run-7")).object();
  EXPECT_EQ(a[QStringLiteral("ts")].toInteger(), 1706706202000);
  EXPECT_EQ(a[QStringLiteral("run")].toString(), QStringLiteral("run-7"));
  const QJsonObject c = QJsonDocument::fromJson(ConfigPayload(Record0())).object();
  EXPECT_FALSE(c[QStringLiteral("host")].toString().isEmpty());
}

struct StoredValueCase {
  double stored;
  const char* text;
};

// Channel values as the conversion stores them (k * 0.1) go out at their resolution, in the
// sample and in the alarm it raises alike, limits as typed, the reference to 0.001.
TEST(PublishPayloadTest, StoredTenthsGoOutAtTheirResolution) {
  for (const StoredValueCase& c :
       {StoredValueCase{568 * 0.1, "56.8"}, StoredValueCase{613 * 0.1, "61.3"},
        StoredValueCase{6503 * 0.1, "650.3"}, StoredValueCase{-2531 * 0.1, "-253.1"},
        StoredValueCase{-0.0, "0.0"}, StoredValueCase{100, "100.0"}}) {
    SCOPED_TRACE(c.text);
    Sample s;
    s.time = QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22), QTimeZone(3600));
    s.count = 3;
    s.values = {24.56042492395964, c.stored, c.stored, 0, 0, 0, 0};
    s.highAlarm = 50.5;
    const QByteArray sample = SamplePayload(s, Record0());
    const std::string value = std::string("\"value\":") + c.text + ",";
    EXPECT_TRUE(sample.contains("\"ch1\":{\"title\":\"kiln\",\"unit\":\"\u00b0C\"," + value))
        << sample.constData();
    EXPECT_TRUE(sample.contains("\"ch2\":{\"title\":\"room\",\"unit\":\"\u00b0C\"," + value))
        << sample.constData();
    EXPECT_TRUE(sample.contains("\"value\":24.560,")) << sample.constData();
    EXPECT_TRUE(sample.contains("\"high_limit\":50.5,")) << sample.constData();

    AlarmEvent e;
    e.kind = AlarmEventKind::kHigh;
    e.time = s.time;
    e.since = s.time;
    e.sample = 3;
    e.channel = 1;
    e.value = c.stored;
    e.limit = 50.5;
    const QByteArray alarm = AlarmPayload(e);
    EXPECT_TRUE(alarm.contains(value + "\"limit\":50.5")) << alarm.constData();
    EXPECT_EQ(AlarmStatePayload(e),
              QByteArray(R"({"channel":1,"limit":50.5,"since":"2024-01-31T14:03:22+01:00",)"
                         R"("since_ts":1706706202000,"state":"high"})"));
  }
}

// Titles are text of the user's: quotes, backslashes, control characters and Hangul survive,
// and a title edited during the recording shows in the next sample.
TEST(PublishPayloadTest, TitlesAreEscapedAndFollowEdits) {
  LoggerSettings r = Record0();
  SetText(r.ChannelTitle[1], QStringLiteral("a\"b\\c\td"));
  SetText(r.ChannelTitle[2], QStringLiteral("가마 2"));
  Sample s;
  s.time = QDateTime(QDate(2024, 1, 31), QTime(0, 0, 0), QTimeZone(0));
  SamplePayloadWriter writer;
  QJsonParseError error;
  QJsonObject o = QJsonDocument::fromJson(writer.Write(s, r), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_EQ(o[QStringLiteral("ch1")].toObject()[QStringLiteral("title")].toString(),
            QStringLiteral("a\"b\\c\td"));
  EXPECT_EQ(o[QStringLiteral("ch2")].toObject()[QStringLiteral("title")].toString(),
            QStringLiteral("가마 2"));
  EXPECT_EQ(o[QStringLiteral("time")].toString(), QStringLiteral("2024-01-31T00:00:00+00:00"));
  SetText(r.ChannelTitle[1], QStringLiteral("kiln"));
  s.time = QDateTime(QDate(2024, 1, 31), QTime(0, 0, 1), QTimeZone(7200));
  o = QJsonDocument::fromJson(writer.Write(s, r)).object();
  EXPECT_EQ(o[QStringLiteral("ch1")].toObject()[QStringLiteral("title")].toString(),
            QStringLiteral("kiln"));
  EXPECT_EQ(o[QStringLiteral("time")].toString(), QStringLiteral("2024-01-31T00:00:01+02:00"));
}

TEST(PublishPayloadTest, TimeOffsetWestOfGreenwich) {
  const QDateTime t(QDate(2024, 7, 1), QTime(0, 0, 5), QTimeZone(-(4 * 3600 + 30 * 60)));
  EXPECT_EQ(IsoLocalTime(t), QStringLiteral("2024-07-01T00:00:05-04:30"));
}

TEST(PublishPayloadTest, AlarmAndConfig) {
  AlarmEvent e;
  e.kind = AlarmEventKind::kLow;
  e.time = QDateTime(QDate(2024, 1, 31), QTime(14, 3, 22), QTimeZone(0));
  e.sample = 7;
  e.value = -101.3;
  e.limit = -100.0;
  e.englishText =
      QStringLiteral("[0] 2024-01-31 14:03:22 CH1 Low Alarm(-101.300), Min is -100.000. ");
  e.text = QStringLiteral("[0] 2024-01-31 14:03:22 CH1 하한 알람(-101.300), 하한치: -100.000. ");
  const QJsonObject a = QJsonDocument::fromJson(AlarmPayload(e)).object();
  EXPECT_EQ(a[QStringLiteral("event")].toString(), QStringLiteral("low"));
  EXPECT_EQ(a[QStringLiteral("text")].toString(), e.englishText);
  EXPECT_EQ(a[QStringLiteral("value")].toDouble(), -101.3);
  EXPECT_EQ(a[QStringLiteral("limit")].toDouble(), -100.0);
  EXPECT_EQ(a[QStringLiteral("sample")].toInt(), 7);

  e.kind = AlarmEventKind::kPortLost;
  const QJsonObject p = QJsonDocument::fromJson(AlarmPayload(e)).object();
  EXPECT_EQ(p[QStringLiteral("event")].toString(), QStringLiteral("port_lost"));
  EXPECT_FALSE(p.contains(QStringLiteral("value")));

  LoggerSettings r = Record0();
  r.TcType = kTypeMixed;
  r.ChannelType[2] = kTypeT;
  r.RangeMv[2] = 100.0;
  const QJsonObject c = QJsonDocument::fromJson(ConfigPayload(r)).object();
  EXPECT_EQ(c[QStringLiteral("model")].toString(), QStringLiteral("QYXR-4400"));
  EXPECT_EQ(c[QStringLiteral("serial")].toString(), QStringLiteral("A30000"));
  EXPECT_EQ(c[QStringLiteral("type")].toString(), QStringLiteral("H"));
  const QJsonObject ch2 = c[QStringLiteral("channels")].toArray()[2].toObject();
  EXPECT_EQ(ch2[QStringLiteral("type")].toString(), QStringLiteral("T"));
  EXPECT_EQ(ch2[QStringLiteral("range_mv")].toDouble(), 100.0);
}

}  // namespace
}  // namespace qelvo
