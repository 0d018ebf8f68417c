// Any bytes as a `status` payload on the broker: reading the other publisher it names never
// fails hard, never names our own client id or an empty one, and a status we write ourselves
// names its client back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "publish/publish_payloads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray payload(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString own = QStringLiteral("kiln-3");
  if (const std::optional<qelvo::OtherPublisher> other = qelvo::OtherPublisherOf(payload, own)) {
    if (other->clientId.isEmpty() || other->clientId == own) std::abort();
  }
  // The bytes as a client id: our own status reads back as that client's.
  const QString clientId = QString::fromUtf8(payload);
  if (!clientId.isEmpty() && clientId != own) {
    const QByteArray status =
        qelvo::StatusPayload(qelvo::PublisherState::kRecording, clientId, qelvo::LinkState::kOk);
    const std::optional<qelvo::OtherPublisher> back = qelvo::OtherPublisherOf(status, own);
    if (!back || back->clientId != clientId || back->state != QStringLiteral("recording")) {
      std::abort();
    }
  }
  return 0;
}
