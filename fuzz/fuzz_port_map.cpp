// Any bytes as the port map file: the map takes only well-formed entries, a warning never
// grows with the line it quotes, nothing past the read limit is taken, and the serial ports'
// once-per-content loading repeats no warning. The file's content goes in as the bounded reader
// returns it, so no input touches the disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/port_map.h"

namespace {

// Long enough for "ports.conf line <n> ... ignored: " and an 80-character quote with its size.
constexpr qsizetype kLongestWarning = 400;

void CheckMap(const qelvo::PortMap& map, const QStringList& warnings) {
  for (int com = 1; com <= 255; ++com) {
    if (const auto device = map.Entry(com)) {
      if (!device->startsWith(QLatin1Char('/')) || device->contains(QLatin1Char('\n'))) {
        std::abort();
      }
    }
    if (map.DevicePath(qelvo::ComName(com)).isEmpty()) std::abort();
  }
  for (const QString& warning : warnings) {
    if (warning.size() > kLongestWarning) std::abort();
    for (const QChar c : warning) {
      if (c.unicode() < 0x20 || c.unicode() == 0x7F) std::abort();  // quoted as escapes
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // An input that starts with "L" is repeated past the read limit, so that the cut at the limit
  // is reached without huge inputs.
  if (text.startsWith('L') && text.size() > 1) {
    const QByteArray unit = text.mid(1);
    text.clear();
    while (text.size() <= qelvo::PortMap::kMaxBytes + 100) text += unit;
  }

  // The file as the bounded reader returns it, without touching the disk: its first kMaxBytes.
  qelvo::BoundedFile file;
  file.outcome = qelvo::BoundedFile::Outcome::Read;
  file.fileSize = text.size();
  file.cut = text.size() > qelvo::PortMap::kMaxBytes;
  file.bytes = text.left(qelvo::PortMap::kMaxBytes);
  const QString path = QStringLiteral("/fuzz/ports.conf");
  QStringList loaded;
  const qelvo::PortMap map = qelvo::PortMap::FromFile(path, file, &loaded);
  CheckMap(map, loaded);
  if (!file.cut) {
    // Within the limit, loading is parsing.
    QStringList parsed;
    CheckMap(qelvo::PortMap::Parse(text, QStringLiteral("ports.conf"), &parsed), parsed);
    if (loaded != parsed) std::abort();
  }
  // An entry is never taken from beyond the limit.
  for (int com = 1; com <= 255; ++com) {
    if (const auto device = map.Entry(com)) {
      if (!file.bytes.contains(device->toUtf8())) std::abort();
    }
  }
  QStringList first;
  QStringList again;
  qelvo::PortMap::FromFile(path, file, &first, qelvo::PortMap::Warn::OncePerContent);
  qelvo::PortMap::FromFile(path, file, &again, qelvo::PortMap::Warn::OncePerContent);
  if (!again.isEmpty()) std::abort();
  return 0;
}
