#pragma once
// The logger's configuration read on a port, as Get Configure reads it, waiting for the answer:
// for qelvo-cli probe and for qelvo-cli record, which publishes under the identity the logger
// itself answers.

#include <QString>

#include <optional>

#include "link/protocol.h"

namespace qelvo::cli {

struct LoggerReadout {
  std::optional<ConfigurationReply> reply;
  // Without a reply: the lines that say why (the port, no answer, a refused reply).
  QString problem;
};

// `port` is "COMn" (through the port map at `portMapPath`) or a device path. Runs an event
// loop until the reply is stored or the readout gives up (5 s without an answer). Warnings of
// the port map go to standard error.
LoggerReadout ReadLoggerConfiguration(const QString& port, const QString& portMapPath,
                                      bool isKorean);

}  // namespace qelvo::cli
