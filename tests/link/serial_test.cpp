// The serial ports against the simulated logger on a real pseudo-terminal.
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <optional>

#include "convert/conversion.h"
#include "core/preferences.h"
#include "core/serial_access.h"
#include "core/settings.h"
#include "link/acquisition_port.h"
#include "link/configuration_port.h"
#include "link/port_map.h"
#include "support/files.h"
#include "support/logger_simulator.h"
#include "support/without_file_rights.h"

using qelvo::AcquisitionPort;
using qelvo::ConfigurationPort;
using qelvo::SerialRefusal;
using qelvo::test::LoggerSimulator;
using qelvo::test::WithoutCapabilities;

// How a port is kept from us: another program's serial port (Qt's lock file "LCK..pts_N"
// and an exclusive open), a bare exclusive open (TIOCEXCL, as a terminal program holds a
// port), or a device this user may not open.
enum class Holder { SerialPort, ExclusiveOpen, NoPermission };
Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(SerialRefusal)

class SerialTest : public QObject {
  Q_OBJECT

 private:
  // Opens the acquisition port on COM1 the way recording does: the after-open steps send
  // "D0\r" through SetRelay.
  static AcquisitionPort::OpenResult OpenLikeRecording(AcquisitionPort& port) {
    // The callback is the place for commands that must precede the acquisition start; the command
    // list D0, DK in the first test depends on this order.
    return port.OpenAcquisitionPort(1, [&port] { port.SetRelay(false); });
  }

  // Runs everything already queued for delivery (posted events, ready notifiers): what a
  // closed port or a silent logger could still report has been reported afterwards.
  static void DeliverPendingEvents() {
    // Posted events go first, then whatever is ready now. Neither call waits for new input, so a
    // check that nothing more was reported needs no sleep.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  static void CheckLine(const std::string& line) {
    // A failed QCOMPARE returns from this helper only: the test is marked as failed, but the
    // calling slot runs on.
    QCOMPARE(line.size(), qelvo::kLineBytes);
    QCOMPARE(qelvo::DecodeAcquisitionLine(line).count, 7);
  }

 private slots:
  void acquisitionSendsRelayOffThenStartAndAssemblesLines() {
    LoggerSimulator sim({"--rate", "20"});
    QVERIFY(sim.Device().startsWith("/dev/"));
    AcquisitionPort port;
    port.SetPortMapPath(sim.PortMap());
    // The spy counts accepted lines from the first one on, since it is connected before the port
    // opens.
    QSignalSpy lines(&port, &AcquisitionPort::lineAccepted);
    QCOMPARE(OpenLikeRecording(port), AcquisitionPort::OpenResult::Opened);
    QVERIFY(port.IsAcquisitionPortOpen());
    QCOMPARE(port.PortName(), QStringLiteral("COM1"));
    QTRY_VERIFY_WITH_TIMEOUT(lines.size() >= 3, 5000);
    // D0 ahead of DK shows that the after-open steps ran before the port asked for data.
    QCOMPARE(sim.Commands(), (QStringList{"D0", "DK"}));
    QVERIFY(port.LatestLineReady());
    CheckLine(port.LatestLine());
    // The flag stays set until it is cleared, so only after clearing does the wait below prove
    // that another line came in.
    port.ClearLatestLineReady();
    QTRY_VERIFY_WITH_TIMEOUT(port.LatestLineReady(), 5000);

    QVERIFY(port.SetRelay(true));
    // The command counts once the simulator has read it, which happens some time after SetRelay
    // returns, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(sim.Commands(), (QStringList{"D0", "DK", "D1"}), 5000);
    port.CloseAcquisitionPort();
    QVERIFY(!port.IsAcquisitionPortOpen());
    QVERIFY(port.SetRelay(true));  // dropped silently while closed
    // The next command the logger hears is a readout's: nothing came between.
    ConfigurationPort readout;
    readout.SetPortMapPath(sim.PortMap());
    // The map gives the same COM1 to the readout, which can open it only because the acquisition
    // port was closed above.
    QCOMPARE(readout.StartReadout(QStringLiteral("COM1")), ConfigurationPort::StartResult::Opened);
    // A relay command sent while the port was closed would appear here as a second D1 before the
    // DC.
    QTRY_COMPARE_WITH_TIMEOUT(sim.Commands(), (QStringList{"D0", "DK", "D1", "DC"}), 5000);
    readout.Close();
  }

  void noPortAndMissingDevice() {
    AcquisitionPort port;
    QTemporaryDir dir;
    const QString map = dir.filePath("ports.conf");
    // The entry overrides the built-in device for COM7, so the open fails on any machine, even one
    // that has a real serial port there.
    QVERIFY(qelvo::PortMap::WriteEntry(map, 7, "/dev/qelvo-no-such-device"));
    port.SetPortMapPath(map);
    bool ran = false;
    // Number 0 means that no port is chosen and has a result of its own, apart from a device that
    // cannot be opened.
    QCOMPARE(port.OpenAcquisitionPort(0, [&] { ran = true; }), AcquisitionPort::OpenResult::NoPort);
    QCOMPARE(port.OpenAcquisitionPort(7, [&] { ran = true; }), AcquisitionPort::OpenResult::Failed);
    // The after-open steps run only once the device is open, so neither of the two attempts may
    // have called them.
    QVERIFY(!ran);
    QVERIFY(!port.IsAcquisitionPortOpen());
    // The error names the device path behind COM7, which is what a user needs to find a wrong map
    // entry.
    QVERIFY(port.LastError().contains("/dev/qelvo-no-such-device"));

    ConfigurationPort readout;
    readout.SetPortMapPath(map);
    QCOMPARE(readout.StartReadout(0), ConfigurationPort::StartResult::NoPortChosen);
    QCOMPARE(readout.StartReadout(7), ConfigurationPort::StartResult::OpenFailed);
    // The port name is set even though the open failed, so a message can still name the port.
    QCOMPARE(readout.PortName(), QStringLiteral("COM7"));
    QVERIFY(!readout.ReadoutActive());
  }

  void readoutOfATypeSLoggerStoresAndConverts() {
    LoggerSimulator sim({"--types", "SSSSSSS", "--model", "SME-4400", "--serial", "E5M", "--all",
                         "100", "--rate", "20"});
    ConfigurationPort readout;
    readout.SetPortMapPath(sim.PortMap());
    QSignalSpy replies(&readout, &ConfigurationPort::replyReceived);
    QSignalSpy events(&readout, &ConfigurationPort::readoutEvent);
    // StartReadout opens the port and sends the request; the reply then arrives through the event
    // loop.
    QCOMPARE(readout.StartReadout(1), ConfigurationPort::StartResult::Opened);
    QVERIFY(readout.ReadoutActive());
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 1, 5000);
    QCOMPARE(events[0][0].value<ConfigurationPort::Event>(), ConfigurationPort::Event::Stored);
    // The readout ends with the stored reply, but the port is a separate state and stays open
    // until the timer handler runs.
    QVERIFY(!readout.ReadoutActive());
    QVERIFY(readout.IsOpen());  // until the readout timer fires
    QCOMPARE(sim.Commands(), QStringList{"DC"});
    const auto reply = replies[0][0].value<qelvo::ConfigurationReply>();
    QCOMPARE(reply.modelName, std::string("SME-4400"));
    QCOMPARE(reply.serialNumber, std::string("E5M"));
    QCOMPARE(reply.commonType, int(qelvo::kTypeS));

    qelvo::SettingsRecords records;
    qelvo::ApplyDefaults(records);
    // The reply is laid over a record of defaults, and the recording below converts with that same
    // record, as it would after a real readout.
    qelvo::ApplyConfigurationReply(reply, records[0]);
    QCOMPARE(records[0].TcType, int(qelvo::kTypeS));
    QCOMPARE(records[0].RangeMv[0], 2500.0);

    // Calling the slot directly stands for the timer and saves five seconds. It also closes the
    // device, which the acquisition port further down needs for itself.
    readout.onReadoutTimeout();
    QVERIFY(!readout.IsOpen());
    QCOMPARE(events.size(), 1);  // nothing more to report

    // The same logger recorded: a constant 100 deg C reads as 100 deg C.
    AcquisitionPort port;
    port.SetPortMapPath(sim.PortMap());
    QSignalSpy lines(&port, &AcquisitionPort::lineAccepted);
    QCOMPARE(OpenLikeRecording(port), AcquisitionPort::OpenResult::Opened);
    QTRY_VERIFY_WITH_TIMEOUT(!lines.isEmpty(), 5000);
    // The conversion state is set up from the record just filled, so the type and range in use are
    // those the logger reported.
    qelvo::ConversionState state(qelvo::SetupAtStartup(records[0]));
    const auto result = qelvo::ConvertLatestLine(port.LatestLine(), records[0], {}, state);
    QCOMPARE(result.ChannelStatus[1], 0);
    // Not 99.9: the simulator once rounded the count while the conversion truncates.
    QCOMPARE(result.ChannelValues[1], 100.0);
    // Channel 0 is expected near 25, not at the 100 given for the others, and a tolerance of 0.01
    // is enough for it.
    QVERIFY(std::abs(result.ChannelValues[0] - 25.0) < 0.01);
  }

  // "--model S" once read back as ModelName=A30000, SerialNumber=0, type V; with the T1 and
  // T0 lines the reply never framed.
  void readoutOfALoggerNamedS() {
    // The lone S tokens pass through a real device here, where the bytes may arrive in several
    // pieces, so finding the end of the reply is tested along with decoding it.
    LoggerSimulator sim(
        {"--model", "S", "--serial", "S", "--t1", "2,2,2,2,2,2", "--t0", "0,0,0,0,0,0"});
    ConfigurationPort readout;
    readout.SetPortMapPath(sim.PortMap());
    QSignalSpy replies(&readout, &ConfigurationPort::replyReceived);
    QSignalSpy events(&readout, &ConfigurationPort::readoutEvent);
    QCOMPARE(readout.StartReadout(1), ConfigurationPort::StartResult::Opened);
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 1, 5000);
    QCOMPARE(events[0][0].value<ConfigurationPort::Event>(), ConfigurationPort::Event::Stored);
    const auto reply = replies[0][0].value<qelvo::ConfigurationReply>();
    QCOMPARE(reply.modelName, std::string("S"));
    QCOMPARE(reply.serialNumber, std::string("S"));
    QCOMPARE(reply.commonType, int(qelvo::kTypeK));
    // The sixth number of the T1 line lands in entry 6; a reply cut off before that line would
    // leave it at 0.
    QCOMPARE(reply.convT1[6], 2.0);
  }

  // Every open (and every retry after a loss) reloads the port map; its bad lines reach the
  // error log once, whichever port met them first.
  void portMapWarningsComeOncePerContent() {
    QTemporaryDir dir;
    const QString map = dir.filePath("ports.conf");
    QVERIFY(qelvo::PortMap::WriteEntry(map, 7, "/dev/qelvo-no-such-device"));
    {
      QFile f(map);
      QVERIFY(f.open(QIODevice::Append));
      f.write("COM8 /dev/null\n");
    }
    AcquisitionPort port;
    port.SetPortMapPath(map);
    QSignalSpy acquisitionWarnings(&port, &AcquisitionPort::portMapWarning);
    for (int i = 0; i < 3; ++i) {
      // The open fails each time, so the empty callback is never called, yet each attempt has
      // loaded the map again.
      QCOMPARE(port.OpenAcquisitionPort(7, {}), AcquisitionPort::OpenResult::Failed);
    }
    QCOMPARE(acquisitionWarnings.size(), 1);
    QCOMPARE(acquisitionWarnings[0][0].toString(),
             QStringLiteral("ports.conf line 2 ignored: COM8 /dev/null"));
    ConfigurationPort readout;
    readout.SetPortMapPath(map);
    QSignalSpy readoutWarnings(&readout, &ConfigurationPort::portMapWarning);
    QCOMPARE(readout.StartReadout(7), ConfigurationPort::StartResult::OpenFailed);
    // The readout is another object of another class and still stays quiet: what was already
    // warned about is remembered across ports, not in each of them.
    QCOMPARE(readoutWarnings.size(), 0);
    {
      QFile f(map);
      QVERIFY(f.open(QIODevice::Append));
      f.write("COM9 /dev/null\n");
    }
    QCOMPARE(readout.StartReadout(7), ConfigurationPort::StartResult::OpenFailed);
    // The appended line makes the content new, so both bad lines are reported, the old COM8 line
    // as well as the COM9 line.
    QCOMPARE(readoutWarnings.size(), 2);
  }

  void readoutOutcomes_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("firstEvent");
    QTest::addColumn<int>("afterReadoutTimer");
    // Stands for no event in either column; the checks in readoutOutcomes take every value from 0
    // up as an event.
    const int none = -1;
    // A silent logger gives nothing until the timer fires, and then the one event is NoAnswer.
    QTest::newRow("no answer") << QStringList{} << QByteArray("silence") << none
                               << int(ConfigurationPort::Event::NoAnswer);
    // A rejected reply ends the matter: the timer later closes the port but adds no event.
    QTest::newRow("range index 9") << QStringList{"--ranges", "0,6,6,9,6,6,6"} << QByteArray()
                                   << int(ConfigurationPort::Event::Rejected) << none;
    // A reply that cannot be decoded does not end the readout, so the timer adds a second event,
    // Incomplete.
    QTest::newRow("A1 not a number")
        << QStringList{"--a1", "x1"} << QByteArray() << int(ConfigurationPort::Event::DecodeFailed)
        << int(ConfigurationPort::Event::Incomplete);
  }

  void readoutOutcomes() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, request);
    QFETCH(int, firstEvent);
    QFETCH(int, afterReadoutTimer);
    LoggerSimulator sim(options);
    if (!request.isEmpty()) {
      sim.Request(request);
      // The fault must be in force before the port opens, or the logger might still answer the
      // request.
      QTRY_VERIFY_WITH_TIMEOUT(sim.Log().contains("fault: " + request), 5000);
    }
    ConfigurationPort readout;
    readout.SetPortMapPath(sim.PortMap());
    QSignalSpy events(&readout, &ConfigurationPort::readoutEvent);
    QCOMPARE(readout.StartReadout(QStringLiteral("COM1")), ConfigurationPort::StartResult::Opened);
    if (firstEvent >= 0) {
      QTRY_COMPARE_WITH_TIMEOUT(events.size(), 1, 5000);
      QCOMPARE(int(events[0][0].value<ConfigurationPort::Event>()), firstEvent);
    } else {
      // The logger heard the request and stays silent: no event until the readout timer fires.
      QTRY_VERIFY_WITH_TIMEOUT(sim.Commands().contains(QStringLiteral("DC")), 5000);
      DeliverPendingEvents();
      QCOMPARE(events.size(), 0);
    }
    readout.onReadoutTimeout();  // what the readout timer does 5 s after the open
    QVERIFY(!readout.IsOpen());
    QVERIFY(!readout.ReadoutActive());
    if (afterReadoutTimer >= 0) {
      // The count includes the event seen before the timer: 2 if there was one, otherwise just the
      // one from the timer.
      QCOMPARE(events.size(), firstEvent >= 0 ? 2 : 1);
      QCOMPARE(int(events.last()[0].value<ConfigurationPort::Event>()), afterReadoutTimer);
    } else {
      // Still only the first event, so the timer handler reported nothing of its own.
      QCOMPARE(events.size(), 1);
    }
  }

  // The one readout test here that lets the port's own timer run; the others call its handler
  // directly.
  void readoutTimerClosesThePortAfterFiveSeconds() {
    LoggerSimulator sim;
    sim.Request("silence");
    QTRY_VERIFY_WITH_TIMEOUT(sim.Log().contains("fault: silence"), 5000);
    ConfigurationPort readout;
    readout.SetPortMapPath(sim.PortMap());
    QSignalSpy events(&readout, &ConfigurationPort::readoutEvent);
    QCOMPARE(readout.StartReadout(1), ConfigurationPort::StartResult::Opened);
    // Seven seconds leave two to spare over the five-second timer.
    QVERIFY(events.wait(7000));
    QCOMPARE(events[0][0].value<ConfigurationPort::Event>(), ConfigurationPort::Event::NoAnswer);
    QVERIFY(!readout.IsOpen());
  }

  void exclusiveOpenIsRefused() {
    LoggerSimulator sim;
    ConfigurationPort readout;
    readout.SetPortMapPath(sim.PortMap());
    QCOMPARE(readout.StartReadout(1), ConfigurationPort::StartResult::Opened);
    AcquisitionPort port;
    port.SetPortMapPath(sim.PortMap());
    bool ran = false;
    QCOMPARE(port.OpenAcquisitionPort(1, [&] { ran = true; }), AcquisitionPort::OpenResult::Failed);
    // A refused open must not run the after-open steps, or a relay command would be tried on a
    // port that another object holds.
    QVERIFY(!ran);
    ConfigurationPort second;
    second.SetPortMapPath(sim.PortMap());
    QCOMPARE(second.StartReadout(1), ConfigurationPort::StartResult::OpenFailed);
    // Closing the first readout releases the device. The same AcquisitionPort object that was
    // refused above then opens it, so a failed open leaves nothing behind that blocks the next
    // one.
    readout.onReadoutTimeout();
    QCOMPARE(OpenLikeRecording(port), AcquisitionPort::OpenResult::Opened);
  }

  // A port held by another program said "Permission error while locking the device" (or only
  // "Can not open COM1"), as if the user's rights were the fault. Now both ports say that
  // another program has it, by the port's name; a device this user may not open still names
  // the dialout group. The opens run as an ordinary user would (as root the system lets any
  // open through an exclusive one).
  void refusedOpenSaysWhy_data() {
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<SerialRefusal>("refusal");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("korean");
    const QString inUse = QStringLiteral("COM1 is in use by another program");
    const QString inUseKorean = QStringLiteral("COM1 포트를 다른 프로그램이 사용하고 있습니다");
    QTest::newRow("another serial port")
        << Holder::SerialPort << SerialRefusal::InUse << inUse << inUseKorean;
    QTest::newRow("exclusive open")
        << Holder::ExclusiveOpen << SerialRefusal::InUse << inUse << inUseKorean;
    QTest::newRow("no permission")
        << Holder::NoPermission << SerialRefusal::AccessDenied
        << QStringLiteral(
               "No permission to open COM1. Add your user to the dialout group (sudo "
               "usermod -aG dialout $USER), then log out and in again.")
        << QStringLiteral(
               "COM1을(를) 열 권한이 없습니다. 사용자를 dialout 그룹에 넣고(sudo "
               "usermod -aG dialout $USER) 다시 로그인하십시오.");
  }

  void refusedOpenSaysWhy() {
    QFETCH(Holder, holder);
    QFETCH(SerialRefusal, refusal);
    QFETCH(QString, english);
    QFETCH(QString, korean);
    LoggerSimulator sim;
    QVERIFY(sim.Device().startsWith("/dev/"));
    QTemporaryDir dir;
    QString map = sim.PortMap();
    QSerialPort other;
    int exclusive = -1;
    switch (holder) {
      case Holder::SerialPort:
        other.setPortName(sim.Device());
        QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
        break;
      case Holder::ExclusiveOpen:
        exclusive = ::open(QFile::encodeName(sim.Device()).constData(),
                           O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(exclusive >= 0);
        QVERIFY(::ioctl(exclusive, TIOCEXCL) == 0);
        break;
      case Holder::NoPermission: {
        const QString device = dir.filePath(QStringLiteral("ttyS-of-group-dialout"));
        QFile file(device);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::setPermissions(device, QFileDevice::Permissions()));
        map = dir.filePath(QStringLiteral("ports.conf"));
        QVERIFY(qelvo::PortMap::WriteEntry(map, 1, device));
        break;
      }
    }
    {
      WithoutCapabilities asAnOrdinaryUser({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_SYS_ADMIN});
      if (holder == Holder::ExclusiveOpen) {
        const int probe = ::open(QFile::encodeName(sim.Device()).constData(),
                                 O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (probe >= 0) {
          ::close(probe);
          ::close(exclusive);
          QSKIP("this process opens a device held exclusively (it keeps CAP_SYS_ADMIN)");
        }
      }
      AcquisitionPort port;
      port.SetPortMapPath(map);
      QCOMPARE(OpenLikeRecording(port), AcquisitionPort::OpenResult::Failed);
      QCOMPARE(port.Refusal(), refusal);
      QCOMPARE(qelvo::SerialRefusalMessage(port.Refusal(), port.PortName(), false), english);
      QCOMPARE(qelvo::SerialRefusalMessage(port.Refusal(), port.PortName(), true), korean);
      ConfigurationPort readout;
      readout.SetPortMapPath(map);
      QCOMPARE(readout.StartReadout(1), ConfigurationPort::StartResult::OpenFailed);
      QCOMPARE(readout.Refusal(), refusal);
    }
    if (exclusive >= 0) {
      ::close(exclusive);
    }
    other.close();
    // Free again: the port opens.
    if (holder != Holder::NoPermission) {
      AcquisitionPort port;
      port.SetPortMapPath(map);
      QCOMPARE(OpenLikeRecording(port), AcquisitionPort::OpenResult::Opened);
      QCOMPARE(port.Refusal(), SerialRefusal::Other);
    }
  }

  // The command line says it as well, of a port this test holds, by the name it was given.
  void cliProbeOfAPortInUseSaysSo() {
    LoggerSimulator sim;
    QSerialPort other;
    other.setPortName(sim.Device());
    QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
    QProcess cli;
    cli.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), {"probe", sim.Device()});
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.exitCode(), 1);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(err.endsWith(QLatin1Char('\n') + sim.Device() +
                          QStringLiteral(" is in use by another program\n")),
             qPrintable(err));
  }

  void hangUpIsReportedAndTheNewDeviceOpens() {
    LoggerSimulator sim({"--rate", "20"});
    AcquisitionPort port;
    port.SetPortMapPath(sim.PortMap());
    QSignalSpy lost(&port, &AcquisitionPort::portLost);
    QSignalSpy lines(&port, &AcquisitionPort::lineAccepted);
    QCOMPARE(OpenLikeRecording(port), AcquisitionPort::OpenResult::Opened);
    QTRY_VERIFY_WITH_TIMEOUT(!lines.isEmpty(), 5000);

    // The simulator drops its device and comes back on another one, as an unplugged adapter may.
    sim.Request("reopen 0.5");
    QVERIFY(lost.wait(5000));
    QCOMPARE(lost[0][0].toString(), QStringLiteral("COM1"));
    // The port closes itself on a loss; the test has not called CloseAcquisitionPort at this
    // point.
    QVERIFY(!port.IsAcquisitionPortOpen());
    DeliverPendingEvents();
    QCOMPARE(lost.size(), 1);  // reported once, the port stays closed

    // Waiting for the new device matters because the next open loads the port map again and has to
    // find COM1 leading to it.
    const QString device = sim.NextDevice();
    QVERIFY(device.startsWith("/dev/"));
    // Lines from before the loss would otherwise satisfy the wait below at once.
    lines.clear();
    QCOMPARE(OpenLikeRecording(port), AcquisitionPort::OpenResult::Opened);
    QTRY_VERIFY_WITH_TIMEOUT(!lines.isEmpty(), 5000);
    CheckLine(port.LatestLine());

    // A deliberate close is not a loss.
    port.CloseAcquisitionPort();
    DeliverPendingEvents();
    QCOMPARE(lost.size(), 1);
  }

  void faultsNeverYieldABadLine() {
    // A rate the reader keeps up with even on a loaded machine: two lines in one read are
    // discarded by design.
    LoggerSimulator sim({"--rate", "5"});
    AcquisitionPort port;
    port.SetPortMapPath(sim.PortMap());
    std::vector<std::string> accepted;
    // LatestLine holds only the newest line, so each one is copied as its signal arrives;
    // otherwise a bad line could be replaced before it is checked.
    connect(&port, &AcquisitionPort::lineAccepted, this,
            [&] { accepted.push_back(port.LatestLine()); });
    // A second listener on the same signal, needed for its wait() in the silent phase below.
    QSignalSpy lines(&port, &AcquisitionPort::lineAccepted);
    QCOMPARE(OpenLikeRecording(port), AcquisitionPort::OpenResult::Opened);
    // Each fault on its own line: the next one is asked for after a good line followed.
    int faults = 0;
    for (const char* fault : {"burst", "truncate", "garbage", "burst", "truncate"}) {
      sim.Request(fault);
      ++faults;
      // The simulator logs each fault as it happens. Comparing the total with the number requested
      // shows that this one has taken place, even where the same fault was asked for before.
      QTRY_COMPARE_WITH_TIMEOUT(sim.Log().count("fault: "), faults, 5000);
      // Counted after the fault is logged, so the wait that follows needs a newly accepted line:
      // the port has to find its way back to whole lines by itself.
      const std::size_t seen = accepted.size();
      QTRY_VERIFY_WITH_TIMEOUT(accepted.size() > seen, 10000);
    }
    const std::size_t before = accepted.size();
    QTRY_VERIFY_WITH_TIMEOUT(accepted.size() > before + 3, 15000);
    // Every line accepted during the faults must be complete, with the full length and seven
    // readable fields. Damaged ones may be lost but not passed on.
    for (const auto& line : accepted) CheckLine(line);

    sim.Request("silence");
    QTRY_VERIFY_WITH_TIMEOUT(sim.Log().contains("fault: silence"), 5000);
    // Lines already under way arrive; then, at five lines a second, a full second passes
    // without one.
    while (lines.wait(400)) {
    }
    const std::size_t silent = accepted.size();
    // Lines come 200 ms apart at this rate. The loop above ended after 400 ms without one, so a
    // further second of quiet would have held about five.
    QVERIFY(!lines.wait(1000));
    QCOMPARE(accepted.size(), silent);
    // Silence is not a loss: the device is still there, so the port stays open and takes up the
    // lines again after "resume" without a new open.
    QVERIFY(port.IsAcquisitionPortOpen());
    sim.Request("resume");
    QTRY_VERIFY_WITH_TIMEOUT(accepted.size() > silent, 10000);
  }

  void cliProbePrintsTheConfiguration() {
    LoggerSimulator sim({"--types", "VKRJSTB", "--t1", "1,1,1,1,1,1.5", "--t0", "0,0,0,0,0,-2"});
    QProcess cli;
    // The tool is given the device path itself, so no port map is involved.
    cli.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), {"probe", sim.Device()});
    QVERIFY(cli.waitForFinished(10000));
    const QByteArray out = cli.readAllStandardOutput();
    QCOMPARE(cli.exitCode(), 0);
    // The types given are all different, so TcType is 7 while ChannelType[4] is 4, for S. The
    // conversion checks look at entry 6, the last to be filled, which also shows that the whole
    // line was read.
    for (const char* expected :
         {"ModelName=QYXR-4400\n", "SerialNumber=A30000\n", "TcType=7\n", "ChannelType[4]=4\n",
          "RangeMv[0]=2500\n", "RangeMv[6]=39.0625\n", "CorrA1=1\n", "SupplyVoltage=5\n",
          "ConvT1[6]=1.5\n", "ConvT0[6]=-2\n"}) {
      QVERIFY2(out.contains(expected), out.constData());
    }
    // A probe only asks for the configuration: a DK or relay command in the list would mean that
    // it had started the logger or switched something.
    QTRY_COMPARE_WITH_TIMEOUT(sim.Commands(), QStringList{"DC"}, 5000);
  }

  // A PC without a desktop is set up as Get Configure sets up the window: the readout goes into
  // record 0 of the settings file, what the user chose there stays.
  void cliProbeSaveStoresTheReadoutIntoRecordZero() {
    LoggerSimulator sim({"--serial", "Q77", "--model", "QYXR-4402", "--types", "JJJJJJJ"});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qelvo.DAT"));
    qelvo::SettingsRecords before;
    qelvo::ApplyDefaults(before);
    qelvo::SetText(before[0].ChannelTitle[1], QStringLiteral("kiln"));
    before[0].HighAlarm[1] = 321.0;
    qelvo::SetText(before[0].DataFolder, dir.filePath(QStringLiteral("data")));
    QVERIFY(qelvo::SaveSettingsFile(file, before));
    QProcess cli;
    cli.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"),
              {"probe", "--save", "--settings", file, sim.Device()});
    QVERIFY(cli.waitForFinished(10000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    qelvo::SettingsRecords after;
    QVERIFY(qelvo::LoadSettings(file, after));
    QCOMPARE(qelvo::GetText(after[0].SerialNumber), QStringLiteral("Q77"));
    QCOMPARE(qelvo::GetText(after[0].ModelName), QStringLiteral("QYXR-4402"));
    QCOMPARE(after[0].TcType, int{qelvo::kTypeJ});
    QCOMPARE(after[0].ChannelType[3], int{qelvo::kTypeJ});
    QCOMPARE(qelvo::GetText(after[0].ChannelTitle[1]), QStringLiteral("kiln"));
    QCOMPARE(after[0].HighAlarm[1], 321.0);
    QCOMPARE(after[0].PortIndex, before[0].PortIndex);  // a device path is no COMn
    // The readout stored is in the audit trail of the settings' data folder, with what changed.
    QFile trail(dir.filePath(QStringLiteral("data/audit-trail.txt")));
    QVERIFY(trail.open(QIODevice::ReadOnly));
    const QByteArray line = trail.readAll();
    QVERIFY2(line.contains("\treadout\tmodel=\"QYXR-4402\" serial=\"Q77\"; ") &&
                 line.contains("; type: mV -> J; ") && line.count('\n') == 1,
             line.constData());
    // As Get Configure: the preferences beside it keep that a readout named this logger, the
    // choices already there stay.
    QVERIFY(
        qelvo::test::WriteAll(dir.filePath(QStringLiteral("preferences.conf")), "ch4.alarm=on\n"));
    cli.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"),
              {"probe", "--save", "--settings", file, sim.Device()});
    QVERIFY(cli.waitForFinished(10000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    const qelvo::Preferences preferences =
        qelvo::LoadPreferences(dir.filePath(QStringLiteral("preferences.conf")));
    QCOMPARE(preferences.ReadoutSerial, QStringLiteral("Q77"));
    QVERIFY(preferences.Channels[4].Alarmed);
    QVERIFY(qelvo::ReadoutNamedLogger(preferences, after[0]));

    QProcess misuse;  // --settings without --save would save nothing: a usage error
    misuse.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"),
                 {"probe", "--settings", file, sim.Device()});
    QVERIFY(misuse.waitForFinished(10000));
    QCOMPARE(misuse.exitCode(), 2);
  }

  void cliProbeFailsAfterTheTimeOut() {
    LoggerSimulator sim;
    sim.Request("silence");
    QTRY_VERIFY_WITH_TIMEOUT(sim.Log().contains("fault: silence"), 5000);
    QProcess cli;
    cli.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), {"probe", sim.Device()});
    // The tool gives up by its own time-out; the ten seconds here only bound a run that hangs.
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.exitCode(), 1);
    QCOMPARE(cli.readAllStandardError(), QByteArray("Failed!!! Check COM Port\n"));
    // The failure text goes to standard error alone, so output piped elsewhere never holds part of
    // a configuration.
    QVERIFY(cli.readAllStandardOutput().isEmpty());
  }
};

// The guiless main creates a QCoreApplication: the ports, timers and processes get their event
// loop, and the tests run on a machine without a display.
QTEST_GUILESS_MAIN(SerialTest)
#include "serial_test.moc"
