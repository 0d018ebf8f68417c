// Any bytes as publish.cursor: parsing never fails hard; a cursor taken has its keys, positions
// that name an hour file and lie in order, and reads back the same once written; a refusal says
// why, without a raw control byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "publish/recording_publisher_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString problem;
  const std::optional<qelvo::PublishCursor> cursor =
      qelvo::ParsePublishCursor(text, QStringLiteral("publish.cursor"), &problem);
  if (!cursor) {
    if (problem.isEmpty()) std::abort();
    for (const QChar ch : problem) {
      const char16_t u = ch.unicode();
      if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) std::abort();
    }
    return 0;
  }
  if (cursor->topic.isEmpty() || cursor->run.isEmpty() || cursor->sample < 0) std::abort();
  if (cursor->at.record < -1 || cursor->at.file.size() != 15) std::abort();
  for (std::size_t i = 1; i < cursor->later.size(); ++i) {
    if (cursor->later[i].first < cursor->later[i - 1].first) std::abort();
  }
  QString again;
  const std::optional<qelvo::PublishCursor> reread = qelvo::ParsePublishCursor(
      qelvo::CursorText(*cursor), QStringLiteral("publish.cursor"), &again);
  if (!reread || !(*reread == *cursor)) std::abort();
  return 0;
}
