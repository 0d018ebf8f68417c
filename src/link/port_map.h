#pragma once
// Port names. Users and the settings file keep the names "COM1" ... "COM10"; the port map
// file `ports.conf` beside the executable says which device each name stands for, one entry
// a line:
//
//   # comments and blank lines are ignored
//   COM1=/dev/ttyUSB0
//   COM3=/dev/pts/4
//
// A name without an entry is COMn = /dev/ttyS(n-1). A malformed line is ignored with a
// warning for the error log; so is everything past the first 64 KiB of the file (a line cut
// there could name the wrong device). Device paths are used as file names only, never by a
// shell.

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

#include "core/bounded_file.h"

namespace qelvo {

class PortMap {
 public:
  // "ports.conf" in the executable's folder (needs a QCoreApplication).
  static QString DefaultPath();

  // A port map is a few lines; what lies past this many bytes is not read.
  static constexpr qint64 kMaxBytes = 64 * 1024;

  // How often Load hands out the warnings of one map.
  enum class Warn {
    Always,
    // Once per path and content in this process (shared by every caller): for the serial
    // ports, which reload the map at every open and every retry after a loss.
    OncePerContent,
  };

  // Reads the map file; a missing file is an empty map (no warning). Each malformed line
  // adds a warning such as "ports.conf line 3 ignored: COM=x" (a long line is quoted in
  // part, control bytes as escapes; past the first 20 such lines one warning counts the
  // rest), and a file longer than kMaxBytes one for the lines not read.
  static PortMap Load(const QString& path, QStringList* warnings = nullptr,
                      Warn warn = Warn::Always);
  // What Load does with the file at `path` once read (`file`, at most kMaxBytes of it, as
  // ReadBoundedFile returns it: a cut file holds exactly the limit's bytes, whatever the
  // limit); the fuzzing entry.
  static PortMap FromFile(const QString& path, const BoundedFile& file,
                          QStringList* warnings = nullptr, Warn warn = Warn::Always);
  static PortMap Parse(const QByteArray& text, const QString& fileName,
                       QStringList* warnings = nullptr);

  // The device for a port name: the map's entry, else /dev/ttyS(n-1) for "COMn" (any case).
  // A name that is itself a device path ("/dev/...") is returned as it is. Empty when the
  // name is neither.
  QString DevicePath(const QString& portName) const;

  // The entry for "COMn", if the file had one.
  std::optional<QString> Entry(int comNumber) const;

  // Writes or replaces the entry of one port in the map file, keeping every other line,
  // and replaces the file atomically. Used by the logger simulator.
  static bool WriteEntry(const QString& path, int comNumber, const QString& device,
                         QString* error = nullptr);

 private:
  std::map<int, QString> entries_;
};

// "COM3" -> 3 (any case, 1..255); nothing for anything else.
std::optional<int> ComNumber(const QString& portName);

// "COM" followed by the number: the user-visible name of PortIndex n.
QString ComName(int comNumber);

}  // namespace qelvo
