// qelvo-cli probe COMn|DEVICE: reads a logger's configuration through the configuration
// port, as Get Configure does, and prints the values a readout stores, one name=value a
// line. A failure prints the recorder's own message and exits 1 (no answer: after the
// 5-second time-out).
#include <QCoreApplication>
#include <QEventLoop>

#include "cli/cli.h"
#include "core/app_paths.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/texts.h"
#include "link/configuration_port.h"
#include "link/port_map.h"

namespace qelvo::cli {
namespace {

QString Number(double v) { return QString::fromStdString(FormatShortest(v)); }

void PrintReply(const ConfigurationReply& reply) {
  LoggerSettings record;
  ApplyConfigurationReply(reply, record);
  QString out;
  auto line = [&out](const QString& name, const QString& value) {
    out += name + QLatin1Char('=') + value + QLatin1Char('\n');
  };
  line(QStringLiteral("ModelName"), GetText(record.ModelName));
  line(QStringLiteral("SerialNumber"), GetText(record.SerialNumber));
  line(QStringLiteral("TcType"), QString::number(record.TcType));
  for (int ch = 0; ch < kChannelCount; ++ch) {
    line(QStringLiteral("ChannelType[%1]").arg(ch), QString::number(record.ChannelType[ch]));
  }
  for (int ch = 0; ch < kChannelCount; ++ch) {
    line(QStringLiteral("RangeMv[%1]").arg(ch), Number(record.RangeMv[ch]));
  }
  line(QStringLiteral("CorrA1"), Number(record.CorrA1));
  line(QStringLiteral("CorrA0"), Number(record.CorrA0));
  line(QStringLiteral("SupplyVoltage"), Number(record.SupplyVoltage));
  if (reply.hasConversion) {
    for (int ch = 1; ch < kChannelCount; ++ch) {
      line(QStringLiteral("ConvT1[%1]").arg(ch), Number(record.ConvT1[ch]));
    }
    for (int ch = 1; ch < kChannelCount; ++ch) {
      line(QStringLiteral("ConvT0[%1]").arg(ch), Number(record.ConvT0[ch]));
    }
  }
  Out(out);
}

int Run(const Args& args) {
  if (args.size() != 1 || IsOption(args[0])) {
    return UsageError("probe: give one port, COM1 .. COM255 or a device path");
  }
  const QString port = QString::fromLocal8Bit(args[0].c_str());
  if (!ComNumber(port) && !port.startsWith(QLatin1Char('/'))) {
    return UsageError("probe: not a port: " + args[0]);
  }
  constexpr bool kKorean = false;
  ConfigurationPort readout;
  readout.SetPortMapPath(AppPaths::OfWindowIn(QCoreApplication::applicationDirPath()).PortMap);
  QObject::connect(&readout, &ConfigurationPort::portMapWarning,
                   [](const QString& warning) { Err(warning + QLatin1Char('\n')); });
  int exitCode = 1;
  QEventLoop loop;
  QObject::connect(&readout, &ConfigurationPort::replyReceived,
                   [&](const ConfigurationReply& reply) {
                     PrintReply(reply);
                     exitCode = 0;
                   });
  QObject::connect(&readout, &ConfigurationPort::readoutEvent,
                   [&](ConfigurationPort::Event event, const QString& detail) {
                     switch (event) {
                       case ConfigurationPort::Event::Stored:
                         loop.quit();
                         return;
                       case ConfigurationPort::Event::DecodeFailed:
                         Err(detail + QLatin1Char('\n'));  // the readout ends when its timer fires
                         return;
                       case ConfigurationPort::Event::Rejected:
                       case ConfigurationPort::Event::Incomplete:
                         Err(Pick(texts::kIncorrectConfiguration, kKorean) + QLatin1Char('\n'));
                         break;
                       case ConfigurationPort::Event::NoAnswer:
                         Err(Pick(texts::kNoAnswer, kKorean) + QLatin1Char('\n'));
                         break;
                     }
                     exitCode = 1;
                     loop.quit();
                   });
  if (readout.StartReadout(port) != ConfigurationPort::StartResult::Opened) {
    Err(Pick(texts::kPortOpenFailed, kKorean).arg(port) + QLatin1Char('\n'));
    if (!readout.LastError().isEmpty()) Err(readout.LastError() + QLatin1Char('\n'));
    if (readout.AccessDenied()) {
      Err(Pick(texts::kPortAccessDenied, kKorean).arg(port) + QLatin1Char('\n'));
    }
    return 1;
  }
  loop.exec();
  readout.Close();
  return exitCode;
}

}  // namespace

QELVO_CLI_COMMAND("probe", "COMn|DEVICE", Run);

}  // namespace qelvo::cli
