// Any bytes as the preferences file: only channels 1..6 take choices, a warning never grows
// with the line it quotes nor carries a control byte, and what is read writes back to the
// same choices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/preferences.h"

namespace {

// Long enough for "preferences.conf line <n> ignored: " and an 80-character quote with its size.
constexpr qsizetype kLongestWarning = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  qelvo::BoundedFile file;
  file.outcome = qelvo::BoundedFile::Outcome::Read;
  file.fileSize = text.size();
  file.cut = text.size() > qelvo::kMaxPreferencesBytes;
  file.bytes = text.left(qelvo::kMaxPreferencesBytes);
  QStringList warnings;
  const qelvo::Preferences p =
      qelvo::PreferencesFromFile(QStringLiteral("/fuzz/preferences.conf"), file, &warnings);
  if (p.Channels[0] != qelvo::ChannelChoices{}) std::abort();
  for (const QString& warning : warnings) {
    if (warning.size() > kLongestWarning) std::abort();
    for (const QChar c : warning) {
      if (c.unicode() < 0x20 || c.unicode() == 0x7F) std::abort();
    }
  }
  QStringList again;
  if (qelvo::ParsePreferences(qelvo::FormatPreferences(p), QStringLiteral("x"), &again) != p ||
      !again.isEmpty()) {
    std::abort();
  }
  return 0;
}
