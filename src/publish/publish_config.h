#pragma once
// publish.conf: where and how the recording is published to an MQTT broker. The file sits in
// the folder of the port map, one key=value a line:
//
//   # comments and blank lines are ignored
//   url=mqtts://broker.example.org:8883   # so is a '#' after a blank, to the end of the line
//   topic=plant/qelvo
//   client_id=kiln-3
//   username=qelvo
//   password_file=/home/me/.config/qelvo/mqtt.pass
//   ca_file=/etc/ssl/certs/broker-ca.pem
//   certfile=/etc/qelvo/client.pem        # TLS client certificate, for a broker that asks for one
//   keyfile=/etc/qelvo/client.key         # its private key: only its owner may read it
//   qos=1
//   queue_limit=86400
//   discovery=homeassistant               # Home Assistant's MQTT discovery (default none)
//
// An unknown key or a malformed line is ignored with a warning for the error log. Without a
// url (in the file or from the command line) nothing is published. The password never
// appears in the file: only the path of a file that only its owner can read; so does the
// private key of a client certificate.

#include <QString>
#include <QStringList>

#include <optional>

#include "publish/mqtt_connection.h"

namespace qelvo {

struct PublishConfig {
  QString host;
  int port = 1883;
  bool tls = false;  // mqtts://
  QString topicPrefix = QStringLiteral("qelvo");
  QString clientId;  // empty: made from the host name and the logger serial
  QString username;
  QString passwordFile;
  QString caFile;
  QString certFile;  // TLS client certificate (PEM), with keyFile
  QString keyFile;
  int qos = 1;             // of samples and alarm events: 0 or 1
  int queueLimit = 86400;  // samples kept while the broker is away (24 h at 1 s)
  // Retained discovery messages for Home Assistant under homeassistant/ (opt-in).
  bool homeAssistantDiscovery = false;
};

// The broker address "mqtt://host[:port]" or "mqtts://host[:port]" into `config`; false with
// `error` for anything else. An address with a login ("user:password@") is refused, and its
// error never repeats the address.
bool ParseBrokerUrl(const QString& url, PublishConfig& config, QString* error);
bool UrlHasLogin(const QString& url);
inline const QString kLoginInUrlRefused = QStringLiteral(
    "a user name or password in the broker address is refused: name the user with username= "
    "and the password's file with password_file= in publish.conf");

// The lines of publish.conf. `url` stays empty when the file names none.
struct ParsedPublishFile {
  PublishConfig config;
  QString url;
};
ParsedPublishFile ParsePublishConfig(const QByteArray& text, const QString& fileName,
                                     QStringList* warnings);

// "publish.conf" in the folder of the port map at `portMapPath`.
QString PublishConfigPath(const QString& portMapPath);

// The configuration of this run: the file (if any) with `urlOverride` (if not empty) in place
// of its url. Nothing when neither gives a url; the reasons a url or file was refused go to
// `warnings`.
std::optional<PublishConfig> LoadPublishConfig(const QString& path, const QString& urlOverride,
                                               QStringList* warnings);

// The broker's password: the first line of `path`, which must be a regular file that only its
// owner may read or write. Nothing, with `error`, otherwise; the password is never put into an
// error text.
std::optional<QByteArray> ReadPasswordFile(const QString& path, QString* error,
                                           bool isKorean = false);

// Whether the private key of the client certificate at `path` may be used: a regular file
// that only its owner may read or write, as the password file. False with `error` otherwise.
bool KeyFileAccepted(const QString& path, QString* error, bool isKorean = false);

// The connection's options for `config` under the client id `clientId`: broker, TLS with its
// CA and client certificate, login with the password read from its file. Nothing, with
// `error`, when the set-up is refused (a password or key file others may read, a certificate
// without its key, a client certificate for a broker without TLS).
std::optional<BrokerOptions> BrokerOptionsOf(const PublishConfig& config, const QString& clientId,
                                             QString* error, bool isKorean = false);

}  // namespace qelvo
