#pragma once
// The window's questions answered without a dialog for the benchmarks: No to every question,
// the given text to every input and the proposed path to every save box.

#include "ui/asker.h"

namespace qelvo::bench {

class SilentAsker final : public Asker {
 public:
  bool ConfirmOkCancel(QWidget*, const QString&, const QString&) override { return false; }
  bool ConfirmYesNo(QWidget*, const QString&, const QString&) override { return false; }
  void Inform(QWidget*, const QString&, const QString&) override {}
  void Critical(QWidget*, const QString&, const QString&) override {}
  QString Input(QWidget*, const QString&, const QString&, const QString& text) override {
    return text;
  }
  QString SaveFileName(QWidget*, const QString&, const QString& path, const QString&) override {
    return path;
  }
  void ShowReference(QWidget*, const QString&, const std::vector<ReferenceRow>&) override {}
  bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
  bool PreviewPrint(QWidget*, QPrinter&, const PrintPainter&) override { return false; }
  void Beep() override {}
};

}  // namespace qelvo::bench
