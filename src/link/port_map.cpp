#include "link/port_map.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace qelvo {
namespace {

constexpr int kMaxComNumber = 255;
// Bad lines named one by one at most; the rest are counted in one more warning.
constexpr qsizetype kMaxLineWarnings = 20;

// The digests of the map contents whose warnings were handed out, for Warn::OncePerContent.
// Bounded: the oldest is forgotten first, so a map rewritten again and again at most brings
// back the warnings of a content met long ago, never those of the latest. A fixed table: a
// load that remembers a content allocates nothing that stays.
bool FirstWarningOf(const QString& path, const QByteArray& content) {
  constexpr std::size_t kMaxRemembered = 1024;
  // The first 128 bits of the content's SHA-256, as two numbers: compared without memcmp.
  using Digest = std::array<quint64, 2>;
  static std::mutex mutex;
  static std::array<Digest, kMaxRemembered> warned{};
  static std::size_t count = 0;  // digests remembered, the newest at (count - 1) % size
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(path.toUtf8());
  hash.addData(QByteArrayView("\0", 1));
  hash.addData(content);
  const QByteArrayView result = hash.resultView();
  Digest digest{};
  std::memcpy(digest.data(), result.data(),
              std::min(sizeof digest, static_cast<std::size_t>(result.size())));
  const std::lock_guard lock(mutex);
  const std::size_t remembered = std::min(count, kMaxRemembered);
  for (std::size_t i = 0; i < remembered; ++i) {
    if (warned[i][0] == digest[0] && warned[i][1] == digest[1]) {
      return false;
    }
  }
  warned[count % kMaxRemembered] = digest;
  ++count;
  return true;
}

// The checks below read a line as a QString, or as a view of its bytes when it is all ASCII
// (most of any file), which costs no copy: a file of many lines is read without an allocation
// per line.
template <typename Text>
bool IsValidDevice(const Text& device) {
  if (device.size() < 2 || device.front().unicode() != u'/') {
    return false;
  }
  for (qsizetype i = 0; i < device.size(); ++i) {
    const auto u = device[i].unicode();
    if (u < 0x20 || u == 0x7F) {
      return false;
    }
  }
  return true;
}

template <typename Text>
std::optional<int> ComNumberOf(const Text& portName) {
  if (portName.size() < 4 || portName.size() > 6 ||
      !portName.startsWith(QLatin1StringView("COM"), Qt::CaseInsensitive)) {
    return std::nullopt;
  }
  if (portName[3].unicode() == u'0') {
    return std::nullopt;
  }
  int number = 0;
  for (qsizetype i = 3; i < portName.size(); ++i) {
    const auto u = portName[i].unicode();
    if (u < u'0' || u > u'9') {
      return std::nullopt;
    }
    number = number * 10 + static_cast<int>(u - u'0');
  }
  if (number < 1 || number > kMaxComNumber) {
    return std::nullopt;
  }
  return number;
}

// "COM3=/dev/ttyUSB0" with blanks allowed around both parts; `line` is trimmed.
template <typename Text>
std::optional<std::pair<int, QString>> ParseEntry(const Text& line) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) {
    return std::nullopt;
  }
  const std::optional<int> number = ComNumberOf(line.first(eq).trimmed());
  const auto device = line.sliced(eq + 1).trimmed();
  if (!number || !IsValidDevice(device)) {
    return std::nullopt;
  }
  return std::make_pair(*number, QString(device));
}

bool IsAscii(QByteArrayView bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<int> ComNumber(const QString& portName) { return ComNumberOf(portName); }

QString ComName(int comNumber) { return QStringLiteral("COM%1").arg(comNumber); }

QString PortMap::DefaultPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ports.conf"));
}

PortMap PortMap::Parse(const QByteArray& text, const QString& fileName, QStringList* warnings) {
  PortMap map;
  qsizetype ignored = 0;
  qsizetype lineNumber = 0;
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype end = text.indexOf('\n', start);
    if (end < 0) {
      end = text.size();
    }
    const QByteArrayView bytes(text.constData() + start, end - start);
    start = end + 1;
    ++lineNumber;
    // Blank lines and comments, then the entry; the line itself only for a warning.
    const auto take = [&](const auto& line) {
      if (line.isEmpty() || line.front().unicode() == u'#') {
        return;
      }
      if (const auto entry = ParseEntry(line)) {
        map.entries_[entry->first] = entry->second;  // a later entry for the same port wins
      } else if (warnings && ++ignored <= kMaxLineWarnings) {
        warnings->append(
            QStringLiteral("%1 line %2 ignored: %3")
                .arg(fileName, QString::number(lineNumber), QuotedLine(QString(line))));
      }
    };
    if (IsAscii(bytes)) {
      take(QLatin1StringView(bytes.data(), bytes.size()).trimmed());
    } else {
      take(QString::fromUtf8(bytes).trimmed());
    }
  }
  if (warnings && ignored > kMaxLineWarnings) {
    // A file of nothing but bad lines fills no error log: the first few, then how many more.
    warnings->append(QStringLiteral("%1: %2 more lines ignored")
                         .arg(fileName, QString::number(ignored - kMaxLineWarnings)));
  }
  return map;
}

PortMap PortMap::Load(const QString& path, QStringList* warnings, Warn warn) {
  // Non-blocking and bounded: a FIFO or a device in its place never holds up an open.
  return FromFile(path, ReadBoundedFile(path, kMaxBytes), warnings, warn);
}

PortMap PortMap::FromFile(const QString& path, const BoundedFile& file, QStringList* warnings,
                          Warn warn) {
  QStringList found;
  QByteArray text;
  PortMap map;
  if (file.outcome == BoundedFile::Outcome::Missing) {
    return map;
  }
  if (!file.Read()) {
    found.append(
        QStringLiteral("%1 cannot be read: %2").arg(EscapeControlCharacters(path), file.error));
    text = found.back().toUtf8();
  } else {
    text = file.bytes;
    const QString fileName = EscapeControlCharacters(QFileInfo(path).fileName());
    if (file.cut) {
      // The line that crosses the limit is cut somewhere unknown: it goes with the rest. A
      // cut file holds exactly the limit's bytes.
      const qsizetype limit = file.bytes.size();
      text.truncate(text.lastIndexOf('\n') + 1);
      const qsizetype firstUnread = text.count('\n') + 1;
      map = Parse(text, fileName, &found);
      found.append(QStringLiteral("%1 line %2 and the lines after it ignored: the file is longer "
                                  "than %3 bytes")
                       .arg(fileName, QString::number(firstUnread), QString::number(limit)));
      text += QByteArray::number(file.fileSize);  // a change past the limit is a new content
    } else {
      map = Parse(text, fileName, &found);
    }
  }
  if (warnings != nullptr && !found.isEmpty() &&
      (warn == Warn::Always || FirstWarningOf(path, text))) {
    warnings->append(found);
  }
  return map;
}

QString PortMap::DevicePath(const QString& portName) const {
  if (IsValidDevice(portName)) {
    return portName;
  }
  const std::optional<int> number = ComNumber(portName);
  if (!number) {
    return {};
  }
  if (const auto entry = Entry(*number)) {
    return *entry;
  }
  return QStringLiteral("/dev/ttyS%1").arg(*number - 1);
}

std::optional<QString> PortMap::Entry(int comNumber) const {
  const auto it = entries_.find(comNumber);
  if (it == entries_.end()) {
    return std::nullopt;
  }
  return it->second;
}

bool PortMap::WriteEntry(const QString& path, int comNumber, const QString& device,
                         QString* error) {
  if (comNumber < 1 || comNumber > kMaxComNumber || !IsValidDevice(device)) {
    if (error) *error = QStringLiteral("invalid entry");
    return false;
  }
  QByteArray old;
  {
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
      old = in.readAll();
    }
  }
  QByteArray out;
  bool replaced = false;
  const QByteArray entry = (ComName(comNumber) + QLatin1Char('=') + device).toUtf8();
  QList<QByteArray> lines = old.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) {
    lines.removeLast();
  }
  for (const QByteArray& raw : lines) {
    const auto parsed = ParseEntry(QString::fromUtf8(raw).trimmed());
    if (parsed && parsed->first == comNumber) {
      if (!replaced) {
        out += entry + '\n';
        replaced = true;
      }
      continue;  // every older entry of this port goes
    }
    out += raw + '\n';
  }
  if (!replaced) {
    out += entry + '\n';
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace qelvo
