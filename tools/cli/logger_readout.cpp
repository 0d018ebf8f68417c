/*
 * Turns the signal-driven readout of a ConfigurationPort into one blocking call. The handlers fill
 * the result while a local event loop runs: a reply is kept as it arrives, and a later event ends
 * the loop, either leaving the reply in place or adding a problem text and dropping it. The loop
 * needs an existing Qt application object.
 */
#include "cli/logger_readout.h"

#include <QEventLoop>

#include "cli/cli.h"
#include "core/serial_access.h"
#include "core/texts.h"
#include "link/configuration_port.h"

namespace qelvo::cli {

LoggerReadout ReadLoggerConfiguration(const QString& port, const QString& portMapPath,
                                      bool isKorean) {
  LoggerReadout out;
  ConfigurationPort readout;
  readout.SetPortMapPath(portMapPath);
  // The signals are connected before StartReadout, so that nothing sent while the port opens is
  // missed.
  QObject::connect(&readout, &ConfigurationPort::portMapWarning,
                   [](const QString& warning) { Err(warning + QLatin1Char('\n')); });
  QEventLoop loop;
  QObject::connect(&readout, &ConfigurationPort::replyReceived,
                   [&](const ConfigurationReply& reply) { out.reply = reply; });
  QObject::connect(&readout, &ConfigurationPort::readoutEvent,
                   [&](ConfigurationPort::Event event, const QString& detail) {
                     switch (event) {
                       case ConfigurationPort::Event::Stored:
                         loop.quit();
                         return;
                       case ConfigurationPort::Event::DecodeFailed:
                         out.problem += detail + QLatin1Char('\n');
                         return;  // the readout ends when its timer fires
                       case ConfigurationPort::Event::Rejected:
                       case ConfigurationPort::Event::Incomplete:
                         out.problem += Pick(texts::kIncorrectConfiguration, isKorean);
                         break;
                       case ConfigurationPort::Event::NoAnswer:
                         out.problem += Pick(texts::kNoAnswer, isKorean);
                         break;
                     }
                     // A reply may have arrived before the failure; without this the caller would
                     // get it as if the readout had succeeded.
                     out.reply.reset();
                     loop.quit();
                   });
  // On failure the loop is never entered, as no event would come to end it.
  if (readout.StartReadout(port) != ConfigurationPort::StartResult::Opened) {
    out.problem = Pick(texts::kPortOpenFailed, isKorean).arg(port);
    if (!readout.LastError().isEmpty()) {
      out.problem += QLatin1Char('\n') + readout.LastError();
    }
    if (const QString refusal = SerialRefusalMessage(readout.Refusal(), port, isKorean);
        !refusal.isEmpty()) {
      out.problem += QLatin1Char('\n') + refusal;
    }
    return out;
  }
  loop.exec();
  readout.Close();
  return out;
}

}  // namespace qelvo::cli
