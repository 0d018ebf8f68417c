#include "cli/cli.h"

#include <cstdio>

namespace qelvo::cli {

std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

Registrar::Registrar(std::string name, std::string usage, CommandFn run) {
  Registry().push_back({std::move(name), std::move(usage), std::move(run)});
}

bool IsOption(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-') {
    return false;
  }
  const char next = arg[1];
  return !((next >= '0' && next <= '9') || next == '.');
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "qelvo-cli: %s\n", message.c_str());
  return 2;
}

void Out(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
}

void Err(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stderr);
}

}  // namespace qelvo::cli
