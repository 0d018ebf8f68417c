#include "link/port_map.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <deque>
#include <mutex>
#include <set>

namespace qelvo {
namespace {

constexpr int kMaxComNumber = 255;
// Bad lines named one by one at most; the rest are counted in one more warning.
constexpr qsizetype kMaxLineWarnings = 20;

// The digests of the map contents whose warnings were handed out, for Warn::OncePerContent.
// Bounded: the oldest is forgotten first, so a map rewritten again and again at most brings
// back the warnings of a content met long ago, never those of the latest.
bool FirstWarningOf(const QString& path, const QByteArray& content) {
  constexpr std::size_t kMaxRemembered = 1024;
  static std::mutex mutex;
  static std::set<QByteArray> warned;
  static std::deque<QByteArray> oldestFirst;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(path.toUtf8());
  hash.addData(QByteArrayView("\0", 1));
  hash.addData(content);
  const QByteArray digest = hash.result();
  const std::lock_guard lock(mutex);
  if (!warned.insert(digest).second) {
    return false;
  }
  oldestFirst.push_back(digest);
  if (oldestFirst.size() > kMaxRemembered) {
    warned.erase(oldestFirst.front());
    oldestFirst.pop_front();
  }
  return true;
}

bool IsValidDevice(const QString& device) {
  if (!device.startsWith(QLatin1Char('/')) || device.size() < 2) {
    return false;
  }
  for (const QChar c : device) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      return false;
    }
  }
  return true;
}

// "COM3=/dev/ttyUSB0" with blanks allowed around both parts.
std::optional<std::pair<int, QString>> ParseEntry(const QString& line) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) {
    return std::nullopt;
  }
  const std::optional<int> number = ComNumber(line.left(eq).trimmed());
  const QString device = line.mid(eq + 1).trimmed();
  if (!number || !IsValidDevice(device)) {
    return std::nullopt;
  }
  return std::make_pair(*number, device);
}

}  // namespace

std::optional<int> ComNumber(const QString& portName) {
  if (portName.size() < 4 || !portName.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
    return std::nullopt;
  }
  const QString digits = portName.mid(3);
  if (digits.size() > 3 || digits.startsWith(QLatin1Char('0'))) {
    return std::nullopt;
  }
  for (const QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return std::nullopt;
    }
  }
  const int number = digits.toInt();
  if (number < 1 || number > kMaxComNumber) {
    return std::nullopt;
  }
  return number;
}

QString ComName(int comNumber) { return QStringLiteral("COM%1").arg(comNumber); }

QString PortMap::DefaultPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ports.conf"));
}

PortMap PortMap::Parse(const QByteArray& text, const QString& fileName, QStringList* warnings) {
  PortMap map;
  qsizetype ignored = 0;
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = QString::fromUtf8(lines[i]).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
      continue;
    }
    const auto entry = ParseEntry(line);
    if (!entry) {
      if (warnings && ++ignored <= kMaxLineWarnings) {
        warnings->append(QStringLiteral("%1 line %2 ignored: %3")
                             .arg(fileName, QString::number(i + 1), QuotedLine(line)));
      }
      continue;
    }
    map.entries_[entry->first] = entry->second;  // a later entry for the same port wins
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
      // The line that crosses the limit is cut somewhere unknown: it goes with the rest.
      text.truncate(text.lastIndexOf('\n', kMaxBytes - 1) + 1);
      const qsizetype firstUnread = text.count('\n') + 1;
      map = Parse(text, fileName, &found);
      found.append(QStringLiteral("%1 line %2 and the lines after it ignored: the file is longer "
                                  "than %3 bytes")
                       .arg(fileName, QString::number(firstUnread), QString::number(kMaxBytes)));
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
