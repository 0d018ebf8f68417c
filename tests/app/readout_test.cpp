// Get Configure in the window: against the simulated logger on a pseudo-terminal, and
// against a silent or misbehaving line made here, offscreen.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/window_harness.h"
#include "core/texts.h"
#include "link/configuration_port.h"
#include "support/logger_simulator.h"
#include "support/qelvo_test_main.h"
#include "support/without_file_rights.h"
#include "ui/widgets.h"

using namespace qelvo;
using namespace qelvo::test;

namespace {

// Serialises default settings with record 0 switched to English. Tests write these bytes to the
// settings file before h.Start(), because they compare the status line with English literals.
QByteArray EnglishDefaults() {
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = 1;
  return SettingsFileBytes(records);
}

// A line with nobody but the test at the other end: it reads what the window sends and
// writes what a logger would answer.
class TestLine {
 public:
  // On any failure path_ stays empty, which is how a caller tells that there is no usable line. A
  // master that was opened before a later step failed is still held in master_ and closed by the
  // destructor.
  TestLine() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      return;
    }
    path_ = QString::fromLocal8Bit(ptsname(master_));
    // Raw mode on the device end, then closed again: the window's port is its only reader.
    const int device = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios t{};
    tcgetattr(device, &t);
    // With ordinary terminal settings, bytes written to the master would be echoed back into
    // Received(), "\r" would be turned into "\n", and a reply without a line end would be held
    // back. Raw mode passes every byte through unchanged and at once.
    cfmakeraw(&t);
    tcsetattr(device, TCSANOW, &t);
    ::close(device);
    // Received() is polled on the same thread that runs the window's event loop. A blocking read
    // would stop that loop, so the window could never send what the test waits for.
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~TestLine() {
    if (master_ >= 0) ::close(master_);
  }
  QString Path() const { return path_; }
  // Everything the window has sent so far.
  QByteArray Received() {
    char buffer[256];
    // Reads until nothing is waiting: zero or a negative result, including "would block", ends the
    // loop. The bytes are added to received_, so a command that arrives in two pieces across two
    // polls is still found whole.
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) {
      received_.append(buffer, n);
    }
    return received_;
  }
  void Send(const QByteArray& bytes) {
    // A short or failed write marks the test as failed, but QVERIFY returns only from Send(). The
    // calling test carries on with its next line.
    QVERIFY(::write(master_, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size());
  }

 private:
  int master_ = -1;
  QString path_;
  QByteArray received_;
};

bool WritePortMap(const QString& path, const QString& lines) {
  return WriteAll(path, lines.toUtf8());
}

}  // namespace

namespace {
// The contrast ratio of two colours as the accessibility guidelines define it (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b) {
  // Relative luminance from 0 (black) to 1 (white). Each channel is first converted from its
  // gamma-coded value to linear light; the three weights add up to 1, so white gives exactly 1.
  const auto luminance = [](const QColor& c) {
    const auto linear = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  // Taking the larger luminance as numerator makes the order of the arguments irrelevant. Black on
  // white gives (1 + 0.05) / (0 + 0.05) = 21 and equal colours give 1; the 0.05 also keeps black
  // from causing a division by zero.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

class ReadoutTest : public QObject {
  Q_OBJECT

 private slots:
  void GetConfigureShowsTheLoggersValues();
  void NoPortChosen();
  void PortThatCannotBeOpened();
  void PortRefusedToThisUserNamesTheDialoutGroup();
  void PortHeldByAnotherProgramSaysSo();
  void NoAnswerIsReportedAfterFiveSeconds();
  void ShortReplyIsRejectedAndGetConfigureFreed();
  void IncompleteReplyEndsWithTheReplyTimeOut();
  void UndecodableNumberGoesToTheErrorLog();
  void ImpossibleSupplyOrRangeIsShownInError_data();
  void ImpossibleSupplyOrRangeIsShownInError();
};

void ReadoutTest::GetConfigureShowsTheLoggersValues() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, EnglishDefaults()));
  LoggerSimulator sim(
      {QStringLiteral("--model"), QStringLiteral("QYXR-4400B"), QStringLiteral("--serial"),
       QStringLiteral("B71234"), QStringLiteral("--types"), QStringLiteral("KJJKRTB"),
       QStringLiteral("--ranges"), QStringLiteral("0,6,5,7,6,1,2"), QStringLiteral("--a1"),
       QStringLiteral("1.0012"), QStringLiteral("--a0"), QStringLiteral("-0.0031"),
       QStringLiteral("--vapp"), QStringLiteral("4.98"), QStringLiteral("--t1"),
       QStringLiteral("1.5,1.25,1,0.5,2,3"), QStringLiteral("--t0"),
       QStringLiteral("-0.5,0.25,0,1,-2,0.125")},
      SimulatorPlace{.port = QStringLiteral("COM3"), .portMap = h.paths.PortMap, .logFile = {}});
  QVERIFY(!sim.Device().isEmpty());  // the device path: the map is written
  MainWindow& f = h.Start();
  f.RevealConfigurationPage();
  Control<QComboBox>(f, "portCombo")->setCurrentIndex(3);
  QTest::mouseClick(Control<QPushButton>(f, "getConfigurationButton"), Qt::LeftButton);
  // This run converts in mV with the default ranges (the settings' defaults): the logger's
  // thermocouples and ranges wait for the next start, and the OK says so.
  QTRY_COMPARE_WITH_TIMEOUT(
      f.StatusText(), QStringLiteral("OK - The new type and range take effect at the next start"),
      4000);

  QCOMPARE(Control<QLabel>(f, "modelLabel")->text(), QStringLiteral("QYXR-4400B"));
  QCOMPARE(Control<QLineEdit>(f, "serialNumberEdit")->text(), QStringLiteral("B71234"));
  QCOMPARE(Control<RadioGroup>(f, "thermocoupleTypeGroup")->ItemIndex(), 7);  // the channels differ
  const int types[] = {0, 3, 3, 1, 2, 5, 6};
  for (int n = 1; n < kChannelCount; ++n) {
    QVERIFY(ChannelControl<QComboBox>(f, "channelTypeCombo", n)->isEnabled());
    QCOMPARE(ChannelControl<QComboBox>(f, "channelTypeCombo", n)->currentIndex(), types[n]);
  }
  QCOMPARE(ChannelControl<QLineEdit>(f, "t1Edit", 1)->text(), QStringLiteral("1.50000"));
  QCOMPARE(ChannelControl<QLineEdit>(f, "t1Edit", 3)->text(), QStringLiteral("1.00000"));
  QCOMPARE(ChannelControl<QLineEdit>(f, "t0Edit", 6)->text(), QStringLiteral("0.12500"));
  QCOMPARE(Control<QLineEdit>(f, "correctionA1Edit")->text(), QStringLiteral("1.001200"));
  QCOMPARE(Control<QLineEdit>(f, "correctionA0Edit")->text(), QStringLiteral("-0.003100"));
  QCOMPARE(Control<QLineEdit>(f, "supplyVoltageEdit")->text(), QStringLiteral("4.980000"));
  QCOMPARE(Control<QLabel>(f, "range0Label")->text(), QStringLiteral("2500.000000"));
  QCOMPARE(ChannelControl<QComboBox>(f, "rangeCombo", 1)->currentIndex(), 6);
  QCOMPARE(ChannelControl<QComboBox>(f, "rangeCombo", 3)->currentIndex(), 7);
  QCOMPARE(ChannelControl<QComboBox>(f, "rangeCombo", 6)->currentIndex(), 2);
  QCOMPARE(f.Settings()[0].PortIndex, 3);
  QCOMPARE(f.Settings()[0].RecordIndex, 0);
  QCOMPARE(GetText(f.Settings()[0].SerialNumber), QStringLiteral("B71234"));
  {
    // The stored serial number stays readable: its digits against its background >= 4.5:1.
    const QPalette& shown = Control<QLineEdit>(f, "serialNumberEdit")->palette();
    QVERIFY(!Control<QLineEdit>(f, "serialNumberEdit")->isEnabled());
    QVERIFY(ContrastRatio(shown.color(QPalette::Disabled, QPalette::Text),
                          shown.color(QPalette::Disabled, QPalette::Base)) >= 4.5);
  }
  QCOMPARE(f.Settings()[0].CorrA1, 1.0012);
  // Stored: Get Configure and the port choice stay disabled for the rest of the run.
  QVERIFY(!Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
  QVERIFY(!Control<QComboBox>(f, "portCombo")->isEnabled());
  QVERIFY(Control<ConfigurationPort>(f, "configurationPort")->IsOpen());
  f.Readout().onTimeout();
  QVERIFY(!Control<ConfigurationPort>(f, "configurationPort")->IsOpen());
  QVERIFY(!Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
  QVERIFY(h.asker.Boxes.empty());

  // The stored values reach the file at the confirmed exit.
  h.asker.Answers = {true};
  f.close();
  SettingsRecords saved;
  QVERIFY(LoadSettings(h.paths.SettingsFile, saved));
  QCOMPARE(saved[0].ConvT0[6], 0.125);
  QCOMPARE(saved[0].RangeMv[3], 19.5313);
  QCOMPARE(saved[0].ChannelType[2], 3);
  QCOMPARE(GetText(saved[0].ModelName), QStringLiteral("QYXR-4400B"));
}

// With no port selected, Start() must stop before it opens anything and leave Get Configure
// enabled, so that the user can choose a port and try again.
void ReadoutTest::NoPortChosen() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, EnglishDefaults()));
  MainWindow& f = h.Start();
  Control<QComboBox>(f, "portCombo")->setCurrentIndex(0);
  f.Readout().Start();
  QCOMPARE(f.StatusText(), QStringLiteral("Select your communication port."));
  QVERIFY(Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
  QVERIFY(!Control<ConfigurationPort>(f, "configurationPort")->IsOpen());
}

// The reason of a failed open, and the bad lines of the port map that Get Configure met, were
// never written to the error log. The bad lines are logged once, the failures every time.
void ReadoutTest::PortThatCannotBeOpened() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, EnglishDefaults()));
  // The first line is well formed but leads to a path that does not exist, so opening COM3 fails.
  // The second has no "=" and is the bad line expected in the log.
  QVERIFY(WritePortMap(h.paths.PortMap,
                       QStringLiteral("COM3=%1\nCOM4 /dev/null\n").arg(h.Path("missing"))));
  MainWindow& f = h.Start();
  Control<QComboBox>(f, "portCombo")->setCurrentIndex(3);
  // The second attempt separates the two logging rules: the count for the ignored map line stays
  // at 1, while the count for the failed open equals the number of attempts.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    f.Readout().Start();
    QCOMPARE(f.StatusText(), QStringLiteral("Can not open COM3"));
    QVERIFY(Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
    const QByteArray log = ReadAll(h.paths.ErrorLog);
    QCOMPARE(log.count("PortMap ===> ports.conf line 2 ignored: COM4 /dev/null"), 1);
    QCOMPARE(log.count(" : qelvo::ComPort3 ===> " + h.Path("missing").toUtf8() + ": "), attempt);
  }
}

void ReadoutTest::PortRefusedToThisUserNamesTheDialoutGroup() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, EnglishDefaults()));
  const QString device = h.Path("ttyS-of-group-dialout");
  QVERIFY(WriteAll(device, QByteArray()));
  // The file exists but has no permission bits at all, so the open fails for lack of rights and
  // not because the path is missing. That difference selects the dialout message instead of "Can
  // not open COM3".
  QVERIFY(QFile::setPermissions(device, QFileDevice::Permissions()));
  QVERIFY(WritePortMap(h.paths.PortMap, QStringLiteral("COM3=%1\n").arg(device)));
  MainWindow& f = h.Start();
  Control<QComboBox>(f, "portCombo")->setCurrentIndex(3);
  {
    // Root may open a file whatever its permission bits say, so in a run as root the open would
    // not be refused without this guard. It covers only Start() and ends before the results are
    // checked.
    WithoutFileRights asAnOrdinaryUser;
    f.Readout().Start();
  }
  QCOMPARE(f.StatusText(),
           QStringLiteral("No permission to open COM3. Add your user to the dialout group (sudo "
                          "usermod -aG dialout $USER), then log out and in again."));
  QVERIFY(Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
  QVERIFY(!Control<ConfigurationPort>(f, "configurationPort")->IsOpen());
}

// Another program holds the port exclusively (as a terminal program does): Get Configure said
// "Can not open COM2"; now it says why, by the port's name.
void ReadoutTest::PortHeldByAnotherProgramSaysSo() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, EnglishDefaults()));
  TestLine line;
  QVERIFY(!line.Path().isEmpty());
  QVERIFY(WritePortMap(h.paths.PortMap, QStringLiteral("COM2=%1\n").arg(line.Path())));
  const int other = ::open(QFile::encodeName(line.Path()).constData(), O_RDWR | O_NOCTTY);
  QVERIFY(other >= 0);
  QVERIFY(::ioctl(other, TIOCEXCL) == 0);
  MainWindow& f = h.Start();
  Control<QComboBox>(f, "portCombo")->setCurrentIndex(2);
  {
    // As an ordinary user: root's CAP_SYS_ADMIN passes an exclusive open.
    WithoutCapabilities asAnOrdinaryUser({CAP_SYS_ADMIN});
    f.Readout().Start();
  }
  ::close(other);
  if (Control<ConfigurationPort>(f, "configurationPort")->IsOpen()) {
    QSKIP("this process opens a device held exclusively (it keeps CAP_SYS_ADMIN)");
  }
  QCOMPARE(f.StatusText(), QStringLiteral("COM2 is in use by another program"));
  QVERIFY(Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
}

void ReadoutTest::NoAnswerIsReportedAfterFiveSeconds() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, EnglishDefaults()));
  TestLine line;
  QVERIFY(!line.Path().isEmpty());
  QVERIFY(WritePortMap(h.paths.PortMap, QStringLiteral("COM2=%1\n").arg(line.Path())));
  MainWindow& f = h.Start();
  Control<QComboBox>(f, "portCombo")->setCurrentIndex(2);
  auto* port = Control<ConfigurationPort>(f, "configurationPort");
  f.Readout().Start();
  QCOMPARE(f.StatusText(), QStringLiteral("COM2 is opened"));
  QVERIFY(!Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
  // The macro keeps the event loop running while it polls, which lets the window send its request.
  // Nothing is ever sent back on this line.
  QTRY_VERIFY_WITH_TIMEOUT(line.Received().contains("DC\r"), 2000);
  // The reply time-out runs: 5 s, once; its expiry is what the port's timer calls.
  QVERIFY(port->ReadoutTimer().isActive());
  QCOMPARE(port->ReadoutTimer().interval(), 5000);
  QVERIFY(port->ReadoutTimer().isSingleShot());
  QVERIFY(h.asker.Boxes.empty());
  // Called by hand to avoid waiting the full 5 s. The timer is still running at this point, so the
  // check that it is inactive afterwards shows that onTimeout() stops it.
  f.Readout().onTimeout();
  QCOMPARE(h.asker.Boxes.size(), 1);
  QVERIFY(!port->ReadoutTimer().isActive());
  QCOMPARE(h.asker.Boxes[0].text, QStringLiteral("Failed!!! Check COM Port"));
  QVERIFY(Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
  QVERIFY(!Control<ConfigurationPort>(f, "configurationPort")->IsOpen());
}

void ReadoutTest::ShortReplyIsRejectedAndGetConfigureFreed() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, EnglishDefaults()));
  TestLine line;
  QVERIFY(WritePortMap(h.paths.PortMap, QStringLiteral("COM2=%1\n").arg(line.Path())));
  MainWindow& f = h.Start();
  // A copy, not a reference, so that the later comparison can reveal any change a rejected reply
  // made to the record.
  const LoggerSettings before = f.Settings()[0];
  Control<QComboBox>(f, "portCombo")->setCurrentIndex(2);
  f.Readout().Start();
  // The leading "\r\n" is not part of the count: "S\r" is 2, the ten Q with "\r" 11, and "s\r",
  // "M\r", "1\r", "0\r" and "5\r" 2 each, which with "E" makes 24. The wait of 3 s below is
  // shorter than the 5 s time-out, so the rejection must come from the reply itself.
  line.Send("\r\nS\rQQQQQQQQQQ\rs\rM\r1\r0\r5\rE");  // 24 bytes from "S" to "E"
  QTRY_COMPARE_WITH_TIMEOUT(f.StatusText(), QStringLiteral("Incorrect configuration information"),
                            3000);
  QVERIFY(Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
  QVERIFY(Control<QComboBox>(f, "portCombo")->isEnabled());
  QVERIFY(f.Settings()[0] == before);
  f.Readout().onTimeout();
  QVERIFY(h.asker.Boxes.empty());  // a reply had begun: no "no answer" box
}

// Unlike its neighbours, this test waits for the real timer instead of calling onTimeout(), with 3
// s to spare for a slow machine.
void ReadoutTest::IncompleteReplyEndsWithTheReplyTimeOut() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, EnglishDefaults()));
  TestLine line;
  QVERIFY(WritePortMap(h.paths.PortMap, QStringLiteral("COM2=%1\n").arg(line.Path())));
  MainWindow& f = h.Start();
  Control<QComboBox>(f, "portCombo")->setCurrentIndex(2);
  f.Readout().Start();
  // The text breaks off without the closing "E", so the reply never completes and only the
  // time-out can end the readout. Because something did arrive, the result is the status text and
  // not the box for a silent line.
  line.Send("S QYXR-4400 A3");
  QVERIFY(!Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
  // The reply time-out, 5 s after the open: by then the reply's beginning has arrived.
  QTRY_COMPARE_WITH_TIMEOUT(f.StatusText(), QStringLiteral("Incorrect configuration information"),
                            qelvo::ConfigurationPort::kReadoutMs + 3000);
  QVERIFY(Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
  QVERIFY(h.asker.Boxes.empty());
}

void ReadoutTest::UndecodableNumberGoesToTheErrorLog() {
  WindowHarness h;
  QVERIFY(WriteAll(h.paths.SettingsFile, EnglishDefaults()));
  TestLine line;
  QVERIFY(WritePortMap(h.paths.PortMap, QStringLiteral("COM2=%1\n").arg(line.Path())));
  MainWindow& f = h.Start();
  const LoggerSettings before = f.Settings()[0];
  Control<QComboBox>(f, "portCombo")->setCurrentIndex(2);
  f.Readout().Start();
  const QString opened = f.StatusText();
  // This reply has its closing "E", seven range codes and seven type letters, but "x.5" stands
  // where a number is due. The failure is therefore one of decoding, not of length or
  // completeness.
  line.Send("S QYXR-4400 A30000 6 6 6 6 6 6 6 K K K K K K K M\rx.5\r0\r5\rE");
  // There is no error log before the reply, so its appearance is the sign that the reply was
  // processed. The status line cannot serve for this, as it must stay as it was after the open.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(h.paths.ErrorLog), 3000);
  QVERIFY(ReadAll(h.paths.ErrorLog).contains(" : qelvo::ComPort3 ===> "));
  QCOMPARE(ReadAll(h.paths.ErrorLog).count('\n'), 1);
  QCOMPARE(f.StatusText(), opened);  // no "OK"
  QVERIFY(f.Settings()[0] == before);
  QVERIFY(!Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
  f.Readout().onTimeout();  // the time-out ends the readout and frees Get Configure
  QCOMPARE(f.StatusText(), QStringLiteral("Incorrect configuration information"));
  QVERIFY(Control<QPushButton>(f, "getConfigurationButton")->isEnabled());
}

namespace {
// The tool tip of a Configuration page field, and whether it is shown in error: its own
// background and text colours instead of the page's, in the disabled state the fields have.
struct FieldLook {
  QString toolTip;
  bool marked = false;
};
// A field counts as marked only if it fills its own background and all four roles differ from its
// parent's palette; one role left at the page's colour is enough for false.
FieldLook LookOf(const QWidget& field) {
  const QPalette& own = field.palette();
  const QPalette& page = field.parentWidget()->palette();
  bool marked = field.autoFillBackground();
  for (const QPalette::ColorRole role :
       {QPalette::Base, QPalette::Button, QPalette::Window, QPalette::Text}) {
    marked = marked && own.color(QPalette::Disabled, role) != page.color(QPalette::Disabled, role);
  }
  return {field.toolTip(), marked};
}

}  // namespace

// Which fields are in error: supply voltage, R0, R1, R2.
using FieldErrors = std::array<bool, 4>;
// Lets the type travel through the QVariant based columns of Qt Test. The alias is needed as well,
// because the comma in std::array<bool, 4> would split the macro's argument.
Q_DECLARE_METATYPE(FieldErrors)

// A supply voltage or an input range that no logger can have gives no reading (the
// conversion decides); the page shows such a field in error, from the settings file at start
// and after a readout, and gives it its normal look back once a readout brings a possible one.
void ReadoutTest::ImpossibleSupplyOrRangeIsShownInError_data() {
  // The values of each row below must follow the order of these columns, and QFETCH in the test
  // finds them by these names and types.
  QTest::addColumn<bool>("english");
  QTest::addColumn<double>("storedSupply");
  QTest::addColumn<double>("storedRange0");
  QTest::addColumn<double>("storedRange2");
  QTest::addColumn<QString>("repliedSupply");
  QTest::addColumn<FieldErrors>("atStart");
  QTest::addColumn<FieldErrors>("afterReadout");
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Channel 1 keeps its default range in every row, so its flag, the third, is false throughout.
  // Here the infinite supply and the ranges of 1e308 mark the other three, and the reply clears
  // them all.
  QTest::newRow("damaged file, English")
      << true << inf << 1e308 << 1e308 << QStringLiteral("5")
      << FieldErrors{true, true, false, true} << FieldErrors{false, false, false, false};
  // NaN and a negative range are the other kinds of impossible value. 2500 is a possible range, so
  // only the supply voltage and R2 are marked.
  QTest::newRow("damaged file, Korean")
      << false << nan << 2500.0 << -39.0625 << QStringLiteral("4.98")
      << FieldErrors{true, false, false, true} << FieldErrors{false, false, false, false};
  // The opposite direction: the page starts without errors and the readout itself brings the
  // impossible value. Only the supply voltage is marked, since the ranges in the reply are
  // possible.
  QTest::newRow("possible file, reply without a supply")
      << true << 5.0 << 2500.0 << 39.0625 << QStringLiteral("0")
      << FieldErrors{false, false, false, false} << FieldErrors{true, false, false, false};
  QTest::newRow("supply past every logger's")
      << true << 5.0 << 2500.0 << 39.0625 << QStringLiteral("250")
      << FieldErrors{false, false, false, false} << FieldErrors{true, false, false, false};
}

void ReadoutTest::ImpossibleSupplyOrRangeIsShownInError() {
  QFETCH(bool, english);
  QFETCH(double, storedSupply);
  QFETCH(double, storedRange0);
  QFETCH(double, storedRange2);
  QFETCH(QString, repliedSupply);
  QFETCH(FieldErrors, atStart);
  QFETCH(FieldErrors, afterReadout);

  WindowHarness h;
  SettingsRecords records;
  ApplyDefaults(records);
  records[0].English = english ? 1 : 0;
  records[0].SupplyVoltage = storedSupply;
  records[0].RangeMv[0] = storedRange0;
  records[0].RangeMv[2] = storedRange2;
  // The damaged values must be in the file before h.Start(), because the first check looks at the
  // page as it was filled from that file.
  QVERIFY(WriteAll(h.paths.SettingsFile, SettingsFileBytes(records)));
  LoggerSimulator sim(
      {QStringLiteral("--vapp"), repliedSupply},
      SimulatorPlace{.port = QStringLiteral("COM3"), .portMap = h.paths.PortMap, .logFile = {}});
  QVERIFY(!sim.Device().isEmpty());
  MainWindow& f = h.Start();
  f.RevealConfigurationPage();

  // The order is that of FieldErrors: supply voltage, then the ranges of channels 0, 1 and 2. The
  // loop below pairs fields and flags by index.
  const std::array<QWidget*, 4> fields{
      Control<QLineEdit>(f, "supplyVoltageEdit"), Control<QLabel>(f, "range0Label"),
      ChannelControl<QComboBox>(f, "rangeCombo", 1), ChannelControl<QComboBox>(f, "rangeCombo", 2)};
  const auto expect = [&](const FieldErrors& errors, const char* when) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A field without an error must have an empty tool tip, which also proves that an earlier
      // message was removed. Index 0 has the supply text, the others the range text, in the
      // language of the row.
      const QString problem = !errors[i] ? QString()
                              : i == 0   ? Pick(texts::kSupplyVoltageImpossible, !english)
                                         : Pick(texts::kInputRangeImpossible, !english);
      const FieldLook look = LookOf(*fields[i]);
      const QByteArray where = QByteArray(when) + ", " + fields[i]->objectName().toUtf8();
      QVERIFY2(look.toolTip == problem, where + ": " + look.toolTip.toUtf8());
      QVERIFY2(look.marked == errors[i], where.constData());
    }
  };
  expect(atStart, "at start");
  // A failed QVERIFY2 inside the lambda returns only from the lambda, so the test has to stop
  // itself here.
  if (QTest::currentTestFailed()) return;

  Control<QComboBox>(f, "portCombo")->setCurrentIndex(3);
  // In every row the stored supply voltage differs from the replied one, for example 5 against
  // 250, so the wait below cannot succeed before the readout has been stored.
  QTest::mouseClick(Control<QPushButton>(f, "getConfigurationButton"), Qt::LeftButton);
  // The reply is stored (and shown) at once.
  QTRY_COMPARE_WITH_TIMEOUT(f.Settings()[0].SupplyVoltage, repliedSupply.toDouble(), 4000);
  expect(afterReadout, "after the readout");
}

// The class with Q_OBJECT is defined in this source file, so its generated code has to be included
// here, after the class definition.
QELVO_QTEST_MAIN(ReadoutTest)
#include "readout_test.moc"
