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

// Each entry is the device of its port; a port without one is /dev/ttyS(n-1). The ports
// without an entry are checked one an input (`other`, chosen by the input): a name and a path
// made for each of the 255 ports at every input cost more than the whole reading.
void CheckMap(const qelvo::PortMap& map, const QStringList& warnings, int other) {
  for (int com = 1; com <= 255; ++com) {
    if (const auto device = map.Entry(com)) {
      if (!device->startsWith(QLatin1Char('/')) || device->contains(QLatin1Char('\n')) ||
          map.DevicePath(qelvo::ComName(com)) != *device) {
        std::abort();
      }
    }
  }
  if (!map.Entry(other) &&
      map.DevicePath(qelvo::ComName(other)) != QStringLiteral("/dev/ttyS%1").arg(other - 1)) {
    std::abort();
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
  // An input that starts with "L" is a file longer than the bounded reader reads: the rest
  // repeated past a read limit of 1 to 1024 bytes (from the input's size). A cut file is read
  // the same way whatever its limit, so the cut is reached without inputs of 64 KiB, which
  // cost a hundred times a short one.
  qsizetype limit = qelvo::PortMap::kMaxBytes;
  if (text.startsWith('L') && text.size() > 1) {
    const QByteArray unit = text.mid(1);
    limit = 1 + static_cast<qsizetype>(size * 37 % 1024);
    text = unit.repeated(limit / unit.size() + 2);
  }

  // The file as the bounded reader returns it, without touching the disk: its first `limit`
  // bytes.
  qelvo::BoundedFile file;
  file.outcome = qelvo::BoundedFile::Outcome::Read;
  file.fileSize = text.size();
  file.cut = text.size() > limit;
  file.bytes = text.left(limit);
  const QString path = QStringLiteral("/fuzz/ports.conf");
  QStringList loaded;
  const qelvo::PortMap map = qelvo::PortMap::FromFile(path, file, &loaded);
  const int other = 1 + static_cast<int>(size % 255);
  CheckMap(map, loaded, other);
  if (!file.cut) {
    // Within the limit, loading is parsing.
    QStringList parsed;
    CheckMap(qelvo::PortMap::Parse(text, QStringLiteral("ports.conf"), &parsed), parsed, other);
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
