#pragma once
// An Asker for window tests: answers questions from a script instead of opening modal
// boxes, and records every box it was asked to show.

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

#include "ui/asker.h"

namespace qelvo::test {

class ScriptedAsker final : public Asker {
 public:
  struct Shown {
    // "okcancel", "yesno", "inform", "critical", "input", "save", "reference", "print",
    // "preview"
    QString kind;
    QString caption;
    QString text;
  };

  // Answers for the next questions, in order; without one a question is answered Cancel/No.
  std::deque<bool> Answers;
  // Answers for input boxes: a text for OK, nullopt for Cancel.
  std::deque<std::optional<QString>> Inputs;
  // Answers for save boxes: a path for Save, nullopt for Cancel; without one the proposed
  // path is saved to, as a user who only presses Save.
  std::deque<std::optional<QString>> SavePaths;

  // Answers for print boxes: a path prints to that PDF file (as the print box's "Print to
  // File (PDF)" does), nullopt is Cancel; without one a print box is cancelled (a test never
  // prints on a real printer).
  std::deque<std::optional<QString>> PrintFiles;
  // What the user does in a print preview, which is rendered as the real preview renders
  // it: a path prints from it to that PDF file, nullopt or no answer closes it.
  std::deque<std::optional<QString>> PreviewPrintFiles;

  std::vector<Shown> Boxes;
  // The rows of the last reference box.
  std::vector<ReferenceRow> ReferenceRows;
  // The number of pages the last print preview showed.
  int PreviewPages = -1;
  int Beeps = 0;

  bool ConfirmOkCancel(QWidget*, const QString& caption, const QString& text) override {
    return Record("okcancel", caption, text);
  }
  bool ConfirmYesNo(QWidget*, const QString& caption, const QString& text) override {
    return Record("yesno", caption, text);
  }
  void Inform(QWidget*, const QString& caption, const QString& text) override {
    Boxes.push_back({QStringLiteral("inform"), caption, text});
  }
  void Critical(QWidget*, const QString& caption, const QString& text) override {
    Boxes.push_back({QStringLiteral("critical"), caption, text});
  }
  QString Input(QWidget*, const QString& caption, const QString& prompt,
                const QString& defaultText) override {
    Boxes.push_back({QStringLiteral("input"), caption, prompt});
    std::optional<QString> answer;
    if (!Inputs.empty()) {
      answer = Inputs.front();
      Inputs.pop_front();
    }
    return answer.value_or(defaultText);
  }
  QString SaveFileName(QWidget*, const QString& caption, const QString& proposedPath,
                       const QString&) override {
    Boxes.push_back({QStringLiteral("save"), caption, proposedPath});
    if (SavePaths.empty()) {
      return proposedPath;
    }
    const std::optional<QString> answer = SavePaths.front();
    SavePaths.pop_front();
    return answer.value_or(QString());
  }
  void ShowReference(QWidget*, const QString& caption,
                     const std::vector<ReferenceRow>& rows) override {
    QStringList lines;
    for (const ReferenceRow& row : rows) {
      lines << row.keys + QLatin1Char('\t') + row.text;
    }
    Boxes.push_back({QStringLiteral("reference"), caption, lines.join(QLatin1Char('\n'))});
    ReferenceRows = rows;
  }
  bool ChoosePrinter(QWidget*, QPrinter& printer) override {
    Boxes.push_back({QStringLiteral("print"), QString(), printer.printerName()});
    return PrintToFile(PrintFiles, printer);
  }
  bool PreviewPrint(QWidget*, QPrinter& printer, const PrintPainter& paint) override {
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&paint](QPrinter* target) { paint(*target); });
    preview.updatePreview();
    PreviewPages = preview.pageCount();
    Boxes.push_back({QStringLiteral("preview"), QString(), QString::number(PreviewPages)});
    if (!PrintToFile(PreviewPrintFiles, printer)) {
      return false;
    }
    preview.print();
    return true;
  }
  void Beep() override { ++Beeps; }

 private:
  // Sets `printer` to the next answer's PDF file; false for Cancel.
  static bool PrintToFile(std::deque<std::optional<QString>>& answers, QPrinter& printer) {
    if (answers.empty()) {
      return false;
    }
    const std::optional<QString> path = answers.front();
    answers.pop_front();
    if (!path) {
      return false;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*path);
    return true;
  }

  bool Record(const char* kind, const QString& caption, const QString& text) {
    Boxes.push_back({QString::fromLatin1(kind), caption, text});
    if (Answers.empty()) {
      return false;
    }
    const bool answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
};

}  // namespace qelvo::test
