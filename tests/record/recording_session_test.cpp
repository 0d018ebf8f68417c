// The recording session on real pseudo-terminals and real files: what the logger hears when
// a recording starts, the data folder's lock between two recorders, starts that fail without
// leaving files behind, and a reopened port that is not the logger.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/settings.h"
#include "link/port_map.h"
#include "record/recording_session.h"
#include "record_test_support.h"
#include "support/files.h"

namespace qelvo {
namespace {

// A pseudo-terminal whose device end the session opens as its port; the test plays the
// logger on the other end. The test keeps the device end open too, so that only Close()
// is a hang-up.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      return;
    }
    path_ = QString::fromLocal8Bit(::ptsname(master_));
    device_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    termios raw{};
    if (device_ >= 0 && ::tcgetattr(device_, &raw) == 0) {
      ::cfmakeraw(&raw);
      ::tcsetattr(device_, TCSANOW, &raw);
    }
  }
  ~PseudoTerminal() { Close(); }

  bool IsOpen() const { return master_ >= 0 && device_ >= 0; }
  const QString& DevicePath() const { return path_; }

  // Everything the session has sent so far.
  std::string Heard() {
    char buffer[256];
    ssize_t n = 0;
    while (master_ >= 0 && (n = ::read(master_, buffer, sizeof buffer)) > 0) {
      heard_.append(buffer, static_cast<std::size_t>(n));
    }
    return heard_;
  }

  void Send(const std::string& bytes) {
    [[maybe_unused]] const ssize_t n = ::write(master_, bytes.data(), bytes.size());
  }

  // Hangs up: the session's port vanishes.
  void Close() {
    for (int* fd : {&device_, &master_}) {
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
    }
  }

 private:
  int master_ = -1;
  int device_ = -1;
  QString path_;
  std::string heard_;
};

// Lets the event loop run until `done` holds; false after the time-out.
template <typename Done>
bool RunEventsUntil(Done done, int timeoutMs = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) {
      return false;
    }
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

class Host : public RecordingHost {
 public:
  void ShowStatus(const QString& text) override {
    status = text;
    shown << text;
  }
  void ClearStatus(const QString& text) override {
    if (status == text) {
      status.clear();
    }
  }
  void LogError(const QString&, const QString&) override {}
  QString status;
  QStringList shown;
};

LoggerSettings Record(const char* jobTitle) {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].SampleIntervalMin = 0;
  records[0].TcType = kTypeK;
  records[0].ChannelType.fill(kTypeK);
  records[0].English = 1;
  SetText(records[0].JobTitle, QString::fromUtf8(jobTitle));
  return records[0];
}

class RecordingSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(first_.IsOpen() && second_.IsOpen()) << "no pseudo-terminal";
    Map(1, first_.DevicePath());
    Map(2, second_.DevicePath());
    Map(3, QStringLiteral("/dev/qelvo-no-such-device"));
  }

  void Map(int com, const QString& device) {
    QString error;
    ASSERT_TRUE(PortMap::WriteEntry(PortMapPath(), com, device, &error)) << error.toStdString();
  }

  QString PortMapPath() const { return dir_.filePath(QStringLiteral("ports.conf")); }
  QString Data() const { return dir_.filePath(QStringLiteral("Qelvo")); }
  QString HourFile() const { return Data() + QStringLiteral("/20240131/14.TLG"); }

  std::unique_ptr<RecordingSession> Session(const LoggerSettings& settings,
                                            const QString& dataFolder) {
    auto session = std::make_unique<RecordingSession>(clock_, settings, test::Converter(settings));
    session->SetPortMapPath(PortMapPath());
    session->SetDataFolder(dataFolder);
    session->SetHost(&host_);
    return session;
  }

  QTemporaryDir dir_;
  FakeClock clock_{QDateTime(QDate(2024, 1, 31), QTime(14, 20, 0))};
  LoggerSettings first_record_ = Record("first");
  LoggerSettings second_record_ = Record("second");
  PseudoTerminal first_;
  PseudoTerminal second_;
  Host host_;
};

using StartOrder = RecordingSession::StartOrder;
using StartResult = RecordingSession::StartResult;

// The relay goes off before the line stream starts, with nothing else on the wire.
TEST_F(RecordingSessionTest, OpeningSendsRelayOffThenStreamStart) {
  for (const StartOrder order : {StartOrder::PortFirst, StartOrder::LogFileFirst}) {
    auto session = Session(first_record_, Data());
    const std::string before = first_.Heard();
    ASSERT_EQ(session->Start(1, order), StartResult::Started)
        << session->StartProblem().toStdString();
    EXPECT_EQ(first_.Heard().substr(before.size()), "D0\rDK\r");
    EXPECT_TRUE(session->SamplingTimer().isActive());
    EXPECT_TRUE(session->HoldsLock());
    EXPECT_EQ(host_.shown.value(0), QStringLiteral("COM1 was opened"));
    EXPECT_EQ(QFileInfo(HourFile()).size(), 501);
    session->Stop();
    EXPECT_FALSE(session->SamplingTimer().isActive());
    EXPECT_FALSE(session->HoldsLock());
    EXPECT_FALSE(session->Port().IsAcquisitionPortOpen());
    host_.shown.clear();
  }
}

// Two recorders (two loggers) on one data folder: the second is refused before it touches
// the port or a file, so the running hour file keeps its header and records.
TEST_F(RecordingSessionTest, SecondRecorderOnTheSameDataFolderIsRefusedAndWritesNothing) {
  auto running = Session(first_record_, Data());
  ASSERT_EQ(running->Start(1, StartOrder::PortFirst), StartResult::Started);
  const QByteArray hourFile = test::ReadAll(HourFile());
  ASSERT_EQ(hourFile.size(), 501);

  for (const StartOrder order : {StartOrder::PortFirst, StartOrder::LogFileFirst}) {
    auto second = Session(second_record_, Data());
    EXPECT_EQ(second->Start(2, order), StartResult::FolderBusy);
    EXPECT_TRUE(second->StartProblem().startsWith(
        QStringLiteral("Another recorder is writing into the data folder ") + Data() +
        QStringLiteral(" (process ") + QString::number(QCoreApplication::applicationPid())))
        << second->StartProblem().toStdString();
    EXPECT_FALSE(second->Port().IsAcquisitionPortOpen());
    EXPECT_FALSE(second->SamplingTimer().isActive());
  }
  EXPECT_EQ(second_.Heard(), "");
  EXPECT_EQ(test::ReadAll(HourFile()), hourFile);

  // Free again once the running recorder stops.
  running->Stop();
  auto second = Session(second_record_, Data());
  EXPECT_EQ(second->Start(2, StartOrder::PortFirst), StartResult::Started);
}

// A port that does not open leaves no header-only file and no lock behind.
TEST_F(RecordingSessionTest, PortFirstStartThatCannotOpenLeavesNoFile) {
  auto session = Session(first_record_, Data());
  EXPECT_EQ(session->Start(3, StartOrder::PortFirst), StartResult::PortFailed);
  EXPECT_TRUE(session->StartProblem().contains(QStringLiteral("qelvo-no-such-device")))
      << session->StartProblem().toStdString();
  EXPECT_FALSE(session->HoldsLock());
  EXPECT_FALSE(session->SamplingTimer().isActive());
  EXPECT_TRUE(
      QDir(Data()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  EXPECT_EQ(session->Start(0, StartOrder::PortFirst), StartResult::NoPort);
  EXPECT_TRUE(
      QDir(Data()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A data folder that cannot hold files refuses the headless start, with the reason, before
// the port is opened.
TEST_F(RecordingSessionTest, DataFolderThatCannotHoldFilesRefusesThePortFirstStart) {
  const QString file = dir_.filePath(QStringLiteral("plain"));
  ASSERT_TRUE(test::WriteAll(file, "x"));
  struct Case {
    QString folder;
    QString reason;
  };
  const Case cases[] = {
      {file, QStringLiteral(": it is not a folder")},
      {file + QStringLiteral("/Qelvo"),
       QStringLiteral(": ") + file + QStringLiteral(" is not a folder")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    auto session = Session(first_record_, c.folder);
    EXPECT_EQ(session->Start(1, StartOrder::PortFirst), StartResult::FolderUnusable);
    EXPECT_EQ(session->StartProblem(),
              QStringLiteral("Cannot write into the data folder ") + c.folder + c.reason);
    EXPECT_FALSE(session->Port().IsAcquisitionPortOpen());
  }
  EXPECT_EQ(first_.Heard(), "");
}

// After a hang-up the retry opens whatever the port map names now: a device that sends
// nothing is not the logger reconnected; its first line is.
TEST_F(RecordingSessionTest, ReopenedPortIsReconnectedOnlyAtItsFirstLine) {
  auto session = Session(first_record_, Data());
  bool lost = false;
  int lines = 0;
  QObject::connect(session.get(), &RecordingSession::portLost, [&] { lost = true; });
  QObject::connect(session.get(), &RecordingSession::lineAccepted, [&] { ++lines; });
  ASSERT_EQ(session->Start(1, StartOrder::PortFirst), StartResult::Started);
  session->SamplingTimer().stop();  // the test ticks by hand
  const std::string line = test::LineAt(first_record_, 25.0, 100.0, 50.0) + "\n";
  first_.Send(line);
  ASSERT_TRUE(RunEventsUntil([&] { return lines == 1; }));

  Map(1, second_.DevicePath());
  first_.Close();
  ASSERT_TRUE(RunEventsUntil([&] { return lost; }));
  EXPECT_TRUE(session->Engine().Reconnecting());
  EXPECT_EQ(host_.status, QStringLiteral("DAQ1 Port closed"));
  for (int i = 0; i < RecordingEngine::kReconnectSeconds; ++i) {
    session->Tick();
  }
  EXPECT_TRUE(session->Port().IsAcquisitionPortOpen());
  EXPECT_EQ(second_.Heard(), "DK\r");  // reopened: the stream start only
  EXPECT_TRUE(session->Engine().AwaitingFirstLine());
  EXPECT_EQ(host_.status, QStringLiteral("DAQ1 Port closed"));

  second_.Send(line);
  ASSERT_TRUE(RunEventsUntil([&] { return lines == 2; }));
  EXPECT_EQ(host_.status, QStringLiteral("DAQ1 Port reconnected"));
  EXPECT_TRUE(session->Running());
}

}  // namespace
}  // namespace qelvo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
