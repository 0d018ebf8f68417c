/*
 * Turns the lines of publish.conf into a checked configuration, and that configuration into the
 * options for a broker connection. LoadPublishConfig reads a bounded part of the file, lets
 * ParsePublishConfig collect the keys, then parses the address that applies, the override or the
 * file's, into the same configuration. BrokerOptionsOf works on that result later: it checks how
 * certificate, key and TLS go together and fetches the password from its file. A refused line
 * costs a warning and keeps the value held so far, while a refused address or secret file ends the
 * call with nothing.
 */
#include "publish/publish_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include "core/bounded_file.h"
#include "core/texts.h"
#include "publish/publish_texts.h"

namespace qelvo {
namespace {

constexpr int kMqttPort = 1883;
constexpr int kMqttsPort = 8883;

// toInt gives 0 for text that is not a number, so `ok` has to be tested as well: for qos (0 to 1)
// "x" would otherwise pass as 0. Both bounds are inclusive.
std::optional<int> ParseWhole(const QString& text, int lowest, int highest) {
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || n < lowest || n > highest) {
    return std::nullopt;
  }
  return n;
}

// The line without an end-of-line comment: a '#' after a blank (space or tab) and what follows
// it. A '#' inside a value (a client id "kiln#3", a path) stays.
QString WithoutComment(const QString& line) {
  // Starts at 1 because the test looks at the character before; a '#' at the very start is left to
  // the caller, which skips such a line whole. "qos=1  # note" is cut at the '#' and trimmed to
  // "qos=1".
  for (qsizetype i = 1; i < line.size(); ++i) {
    if (line[i] == QLatin1Char('#') &&
        (line[i - 1] == QLatin1Char(' ') || line[i - 1] == QLatin1Char('\t'))) {
      return line.left(i).trimmed();
    }
  }
  return line;
}

}  // namespace

bool UrlHasLogin(const QString& url) {
  // Whatever stands before an '@' of the address is a user name and perhaps a password.
  return url.contains(QLatin1Char('@'));
}

// Writes host, port and tls only after every check has passed, so a refused address leaves
// `config` as it was. `error` may be null when just the verdict is wanted.
bool ParseBrokerUrl(const QString& url, PublishConfig& config, QString* error) {
  if (UrlHasLogin(url)) {
    // Said without the address: it holds a password.
    if (error) {
      *error = kLoginInUrlRefused;
    }
    return false;
  }
  const QUrl parsed(url.trimmed(), QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  const bool known = scheme == QStringLiteral("mqtt") || scheme == QStringLiteral("mqtts");
  const bool bare = parsed.path().isEmpty() || parsed.path() == QStringLiteral("/");
  if (!parsed.isValid() || !known || parsed.host().isEmpty() || !bare ||
      !parsed.userInfo().isEmpty() || parsed.hasQuery() || parsed.hasFragment()) {
    if (error) {
      *error =
          QStringLiteral("not a broker address (mqtt://host[:port] or mqtts://host[:port]): ") +
          QuotedLine(url);
    }
    return false;
  }
  config.tls = scheme == QStringLiteral("mqtts");
  config.host = parsed.host();
  config.port = parsed.port(config.tls ? kMqttsPort : kMqttPort);
  return true;
}

// When a key comes twice, the last accepted line counts. The address is only checked here and
// handed back as text, since one from the command line may still replace it.
ParsedPublishFile ParsePublishConfig(const QByteArray& text, const QString& fileName,
                                     QStringList* warnings) {
  ParsedPublishFile out;
  PublishConfig& c = out.config;
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = WithoutComment(QString::fromUtf8(lines[i]).trimmed());
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
      continue;
    }
    const auto ignore = [&](const QString& why) {
      if (warnings) {
        // arg() with four texts substitutes them in one pass, so a '%' with a digit inside the
        // quoted line is not taken for a placeholder.
        warnings->append(QStringLiteral("%1 line %2 ignored (%3): %4")
                             .arg(fileName, QString::number(i + 1), why, QuotedLine(line)));
      }
    };
    // The first '=' splits the line, so a value may contain more of them. No '=' gives -1 and an
    // empty key gives 0; both are refused.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) {
      ignore(QStringLiteral("not key=value"));
      continue;
    }
    const QString key = line.left(eq).trimmed().toLower();
    const QString value = line.mid(eq + 1).trimmed();
    if (key == QStringLiteral("url")) {
      // A throwaway target: host, port and tls must not reach `c` from here, as it is not yet
      // known which address applies.
      PublishConfig probe;
      if (ParseBrokerUrl(value, probe, nullptr)) {
        out.url = value;
      } else if (UrlHasLogin(value)) {
        if (warnings) {
          warnings->append(QStringLiteral("%1 line %2 ignored: %3")
                               .arg(fileName)
                               .arg(i + 1)
                               .arg(kLoginInUrlRefused));
        }
      } else {
        ignore(QStringLiteral("not mqtt://host[:port] or mqtts://host[:port]"));
      }
    } else if (key == QStringLiteral("topic")) {
      // A prefix of topic levels; wildcards and empty levels would make topics nobody can
      // publish to.
      QString prefix = value;
      // "plant/qelvo//" becomes "plant/qelvo"; a lone "/" becomes empty and is refused below. The
      // separator is added when a topic is built, so one kept here would make an empty level.
      while (prefix.endsWith(QLatin1Char('/'))) {
        prefix.chop(1);
      }
      if (prefix.isEmpty() || prefix.contains(QLatin1Char('+')) ||
          prefix.contains(QLatin1Char('#')) || prefix.contains(QStringLiteral("//"))) {
        ignore(QStringLiteral("not a topic prefix"));
      } else {
        c.topicPrefix = prefix;
      }
    } else if (key == QStringLiteral("client_id")) {
      c.clientId = value;
    } else if (key == QStringLiteral("username")) {
      c.username = value;
    } else if (key == QStringLiteral("password_file")) {
      c.passwordFile = value;
    } else if (key == QStringLiteral("ca_file")) {
      c.caFile = value;
    } else if (key == QStringLiteral("certfile")) {
      c.certFile = value;
    } else if (key == QStringLiteral("keyfile")) {
      c.keyFile = value;
    } else if (key == QStringLiteral("qos")) {
      if (const std::optional<int> qos = ParseWhole(value, 0, 1)) {
        c.qos = *qos;
      } else {
        ignore(QStringLiteral("qos is 0 or 1"));
      }
    } else if (key == QStringLiteral("queue_limit")) {
      if (const std::optional<int> limit = ParseWhole(value, 1, 10'000'000)) {
        c.queueLimit = *limit;
      } else {
        ignore(QStringLiteral("queue_limit is a number of samples, 1 or more"));
      }
    } else if (key == QStringLiteral("discovery")) {
      if (value == QStringLiteral("homeassistant") || value == QStringLiteral("none")) {
        c.homeAssistantDiscovery = value == QStringLiteral("homeassistant");
      } else {
        ignore(QStringLiteral("discovery is homeassistant or none"));
      }
    } else if (key == QStringLiteral("password")) {
      // Said plainly, without repeating the line: it holds a password.
      if (warnings) {
        warnings->append(QStringLiteral("%1 line %2 ignored: a password belongs in a file "
                                        "named by password_file")
                             .arg(fileName)
                             .arg(i + 1));
      }
    } else {
      ignore(QStringLiteral("unknown key"));
    }
  }
  return out;
}

QString PublishConfigPath(const QString& portMapPath) {
  return QFileInfo(portMapPath).absoluteDir().filePath(QStringLiteral("publish.conf"));
}

std::optional<PublishConfig> LoadPublishConfig(const QString& path, const QString& urlOverride,
                                               QStringList* warnings) {
  ParsedPublishFile parsed;
  // Non-blocking, regular files only, 64 KiB at most (a FIFO or /dev/zero never hangs or
  // exhausts the recorder); past the limit the lines are not read.
  constexpr qint64 kMaxBytes = 64 * 1024;
  const BoundedFile file = ReadBoundedFile(path, kMaxBytes);
  if (file.Read()) {
    QByteArray text = file.bytes;
    if (file.cut) {
      // The last line may be cut in its middle and still parse: "queue_limit=86400" cut to
      // "queue_limit=864" is a valid smaller number. So everything after the last newline goes;
      // without a newline lastIndexOf gives -1 and the text becomes empty.
      text.truncate(text.lastIndexOf('\n') + 1);
    }
    const QString fileName = EscapeControlCharacters(QFileInfo(path).fileName());
    parsed = ParsePublishConfig(text, fileName, warnings);
    if (file.cut && warnings) {
      warnings->append(QStringLiteral("%1: the lines after the first %2 bytes ignored")
                           .arg(fileName, QString::number(kMaxBytes)));
    }
  } else if (file.outcome == BoundedFile::Outcome::Failed && warnings) {
    warnings->append(
        QStringLiteral("cannot read %1: %2").arg(EscapeControlCharacters(path), file.error));
  }
  // The override replaces the file's url even if it then proves malformed: there is no second try
  // with the url of the file. The other keys of the file still apply.
  const QString url = urlOverride.isEmpty() ? parsed.url : urlOverride;
  if (url.isEmpty()) {
    return std::nullopt;
  }
  QString error;
  if (!ParseBrokerUrl(url, parsed.config, &error)) {
    if (warnings) {
      warnings->append(error);
    }
    return std::nullopt;
  }
  return parsed.config;
}

namespace {

// A file of secrets (the password, a private key): a regular file of this user that nobody
// else may read or write.
enum class SecretFile { kMissing, kOpenToOthers, kOwnersOnly };
SecretFile CheckSecretFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  // stat follows symbolic links, so the type, owner and mode judged are the target's. A directory
  // or FIFO counts as missing, like a path that cannot be examined.
  if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return SecretFile::kMissing;
  }
  // All group and other bits must be off, execute included: 0600 passes, 0640 leaves 040 and is
  // refused. The owner must be the effective user, so even root is refused a file of someone else.
  if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return SecretFile::kOpenToOthers;
  }
  return SecretFile::kOwnersOnly;
}

}  // namespace

bool KeyFileAccepted(const QString& path, QString* error, bool isKorean) {
  const SecretFile state = CheckSecretFile(path);
  if (state != SecretFile::kOwnersOnly && error) {
    *error = Pick(state == SecretFile::kMissing ? texts::kKeyFileNotFound : texts::kKeyFileRefused,
                  isKorean)
                 .arg(EscapeControlCharacters(path));
  }
  return state == SecretFile::kOwnersOnly;
}

std::optional<BrokerOptions> BrokerOptionsOf(const PublishConfig& config, const QString& clientId,
                                             QString* error, bool isKorean) {
  BrokerOptions options;
  options.host = config.host;
  options.port = config.port;
  options.tls = config.tls;
  options.caFile = config.caFile;
  options.clientId = clientId;
  options.username = config.username;
  // True when just one of the pair is named; with neither, the connection goes without a client
  // certificate.
  if (config.certFile.isEmpty() != config.keyFile.isEmpty()) {
    if (error) {
      *error = Pick(texts::kCertificateWithoutKey, isKorean);
    }
    return std::nullopt;
  }
  if (!config.certFile.isEmpty()) {
    if (!config.tls) {
      if (error) {
        *error = Pick(texts::kCertificateWithoutTls, isKorean);
      }
      return std::nullopt;
    }
    // KeyFileAccepted has already put its reason into `error`, so nothing is added here.
    if (!KeyFileAccepted(config.keyFile, error, isKorean)) {
      return std::nullopt;
    }
    options.certFile = config.certFile;
    options.keyFile = config.keyFile;
  }
  if (!config.passwordFile.isEmpty()) {
    const std::optional<QByteArray> password =
        ReadPasswordFile(config.passwordFile, error, isKorean);
    if (!password) {
      return std::nullopt;
    }
    options.password = *password;
  }
  return options;
}

std::optional<QByteArray> ReadPasswordFile(const QString& path, QString* error, bool isKorean) {
  switch (CheckSecretFile(path)) {
    case SecretFile::kMissing:
      if (error) {
        *error = Pick(texts::kPasswordFileNotFound, isKorean).arg(EscapeControlCharacters(path));
      }
      return std::nullopt;
    case SecretFile::kOpenToOthers:
      if (error) {
        *error = Pick(texts::kPasswordFileRefused, isKorean).arg(EscapeControlCharacters(path));
      }
      return std::nullopt;
    case SecretFile::kOwnersOnly:
      break;
  }
  const BoundedFile file = ReadBoundedFile(path, 4096);
  if (!file.Read()) {
    if (error) {
      *error = Pick(texts::kPasswordFileUnreadable, isKorean).arg(EscapeControlCharacters(path));
    }
    return std::nullopt;
  }
  // The first line is taken with its newline; without one, indexOf gives -1, left(0) is empty and
  // the whole content becomes the password.
  QByteArray password = file.bytes.left(file.bytes.indexOf('\n') + 1);
  if (password.isEmpty()) {
    password = file.bytes;
  }
  // "secret\r\n" becomes "secret"; blanks stay, as they may belong to the password. An empty first
  // line gives an empty password, not a refusal.
  while (password.endsWith('\n') || password.endsWith('\r')) {
    password.chop(1);
  }
  return password;
}

}  // namespace qelvo
