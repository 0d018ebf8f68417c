// Any bytes as publish.conf: parsing never fails hard, every value taken is in its range, a
// url found is one the broker address rule accepts or refuses with a reason, and no warning
// carries a raw control byte or grows with the line it quotes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "publish/publish_config.h"

namespace {

// Long enough for "publish.conf line <n> ignored (<why>): " and an 80-character quote (each
// control character written as four) with its size, or the refusal of a login in a url.
constexpr qsizetype kLongestWarning = 500;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QStringList warnings;
  qelvo::ParsedPublishFile parsed =
      qelvo::ParsePublishConfig(text, QStringLiteral("publish.conf"), &warnings);
  const qelvo::PublishConfig& c = parsed.config;
  if (c.qos != 0 && c.qos != 1) std::abort();
  if (c.queueLimit < 0) std::abort();
  if (c.topicPrefix.isEmpty()) std::abort();
  for (const QString& warning : warnings) {
    if (warning.size() > kLongestWarning) std::abort();
    for (const QChar ch : warning) {
      const char16_t u = ch.unicode();
      if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) std::abort();  // quoted as escapes
    }
  }
  if (!parsed.url.isEmpty()) {
    QString error;
    if (qelvo::ParseBrokerUrl(parsed.url, parsed.config, &error)) {
      if (parsed.config.host.isEmpty() || parsed.config.port < 0 || parsed.config.port > 65535) {
        std::abort();
      }
    } else if (error.isEmpty()) {
      std::abort();
    }
  }
  return 0;
}
