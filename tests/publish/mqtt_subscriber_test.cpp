// The subscriber on a real mosquitto broker on a loopback port: messages on the owner's
// thread with their retained flag, the lasting session across its own absence and across a
// broker restart, reconnection, and a refused login set-up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "publish/broker_helpers.h"
#include "publish/mqtt_subscriber.h"

namespace qelvo {
namespace {

struct Got {
  QByteArray topic;
  QByteArray payload;
  bool retained = false;
  bool onOwnerThread = false;
};

// Runs the event loop until `done` holds or `timeoutMs` has passed.
bool PumpUntil(int timeoutMs, const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

class MqttSubscriberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::MosquittoPath().isEmpty()) {
      GTEST_SKIP() << "mosquitto is not installed (scripts/setup.sh installs it)";
    }
    ASSERT_TRUE(dir_.isValid());
    port_ = test::FreeLoopbackPort();
    ASSERT_GT(port_, 0);
    broker_ = std::make_unique<test::Broker>(dir_.path(), port_);
    ASSERT_TRUE(broker_->Start()) << broker_->Log().toStdString();
    config_.host = QStringLiteral("127.0.0.1");
    config_.port = port_;
  }

  std::unique_ptr<MqttSubscriber> Open(const QString& clientId = QStringLiteral("archive-test")) {
    auto s = std::make_unique<MqttSubscriber>(
        config_, clientId, std::vector<QByteArray>{"qelvo/+/sample", "qelvo/+/seal"});
    QObject::connect(
        s.get(), &MqttSubscriber::received,
        [this](const QByteArray& topic, const QByteArray& payload, bool retained) {
          got_.push_back({topic, payload, retained, QThread::currentThread() == qApp->thread()});
        });
    QString error;
    EXPECT_TRUE(s->Open(&error)) << error.toStdString();
    EXPECT_TRUE(PumpUntil(10000, [&] { return s->Connected(); }));
    return s;
  }

  std::vector<QByteArray> Payloads() const {
    std::vector<QByteArray> out;
    for (const Got& g : got_) {
      out.push_back(g.payload);
    }
    return out;
  }

  QTemporaryDir dir_;
  int port_ = 0;
  std::unique_ptr<test::Broker> broker_;
  PublishConfig config_;
  std::vector<Got> got_;
};

TEST_F(MqttSubscriberTest, DeliversOnTheOwnersThreadWithTheRetainedFlag) {
  test::Publisher publisher;
  ASSERT_TRUE(publisher.Connect(port_));
  ASSERT_TRUE(publisher.Publish("qelvo/A1/seal", "{\"n\":1}", true));
  const std::unique_ptr<MqttSubscriber> s = Open();
  ASSERT_TRUE(PumpUntil(10000, [&] { return got_.size() == 1; }));
  ASSERT_TRUE(publisher.Publish("qelvo/A1/sample", "live"));
  ASSERT_TRUE(publisher.Publish("qelvo/A1/status", "not subscribed"));
  ASSERT_TRUE(publisher.Publish("qelvo/B2/sample", "second"));
  ASSERT_TRUE(PumpUntil(10000, [&] { return got_.size() == 3; }));
  EXPECT_EQ(got_[0].topic, QByteArray("qelvo/A1/seal"));
  EXPECT_TRUE(got_[0].retained);
  EXPECT_EQ(got_[1].topic, QByteArray("qelvo/A1/sample"));
  EXPECT_EQ(got_[1].payload, QByteArray("live"));
  EXPECT_FALSE(got_[1].retained);
  EXPECT_EQ(got_[2].payload, QByteArray("second"));
  for (const Got& g : got_) {
    EXPECT_TRUE(g.onOwnerThread);
  }
  EXPECT_EQ(s->ClientId(), QStringLiteral("archive-test"));
}

// What is published while the subscriber is closed, and while it is away across a restart of
// the broker, waits in its session and arrives in order when it is back.
TEST_F(MqttSubscriberTest, SessionOutlivesItsAbsenceAndABrokerRestart) {
  Open()->Close();
  test::Publisher publisher;
  ASSERT_TRUE(publisher.Connect(port_));
  ASSERT_TRUE(publisher.Publish("qelvo/A1/sample", "1"));
  ASSERT_TRUE(publisher.Publish("qelvo/A1/sample", "2"));
  broker_->Stop();
  ASSERT_TRUE(broker_->Start()) << broker_->Log().toStdString();
  test::Publisher again;
  ASSERT_TRUE(again.Connect(port_));
  ASSERT_TRUE(again.Publish("qelvo/A1/sample", "3"));
  const std::unique_ptr<MqttSubscriber> s = Open();
  ASSERT_TRUE(PumpUntil(10000, [&] { return got_.size() >= 3; }));
  EXPECT_EQ(Payloads(), (std::vector<QByteArray>{"1", "2", "3"}));
}

// Another client id is another session: it gets nothing of the first one's.
TEST_F(MqttSubscriberTest, ClientIdNamesTheSession) {
  Open(QStringLiteral("archive-a"))->Close();
  test::Publisher publisher;
  ASSERT_TRUE(publisher.Connect(port_));
  ASSERT_TRUE(publisher.Publish("qelvo/A1/sample", "for a"));
  const std::unique_ptr<MqttSubscriber> b = Open(QStringLiteral("archive-b"));
  ASSERT_TRUE(publisher.Publish("qelvo/A1/sample", "for both"));
  ASSERT_TRUE(PumpUntil(10000, [&] { return !got_.empty(); }));
  EXPECT_EQ(Payloads(), (std::vector<QByteArray>{"for both"}));
}

// A broker that goes away while the subscriber is open: it says so, connects again by itself
// and goes on receiving.
TEST_F(MqttSubscriberTest, ReconnectsAfterTheBrokerWasGone) {
  const std::unique_ptr<MqttSubscriber> s = Open();
  int disconnects = 0;
  QObject::connect(s.get(), &MqttSubscriber::disconnected, [&] { ++disconnects; });
  broker_->Stop();
  ASSERT_TRUE(PumpUntil(10000, [&] { return disconnects > 0 && !s->Connected(); }));
  ASSERT_TRUE(broker_->Start()) << broker_->Log().toStdString();
  ASSERT_TRUE(PumpUntil(15000, [&] { return s->Connected(); }));
  test::Publisher publisher;
  ASSERT_TRUE(publisher.Connect(port_));
  ASSERT_TRUE(publisher.Publish("qelvo/A1/sample", "after"));
  ASSERT_TRUE(PumpUntil(10000, [&] { return !got_.empty(); }));
  EXPECT_EQ(got_.back().payload, QByteArray("after"));
}

// The password file of publish.conf is read as the recorders read it: one others may read is
// refused before anything is sent.
TEST_F(MqttSubscriberTest, RefusesAPasswordFileOthersMayRead) {
  const QString path = QDir(dir_.path()).filePath(QStringLiteral("mqtt.pass"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("secret\n");
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  config_.username = QStringLiteral("archive");
  config_.passwordFile = path;
  MqttSubscriber s(config_, QStringLiteral("archive-test"), {"qelvo/+/sample"});
  QString error;
  EXPECT_FALSE(s.Open(&error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(error.contains(QStringLiteral("secret")));
}

}  // namespace
}  // namespace qelvo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
