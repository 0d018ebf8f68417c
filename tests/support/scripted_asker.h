#pragma once
// An Asker for window tests: answers questions from a script instead of opening modal
// boxes, and records every box it was asked to show.

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

#include "ui/asker.h"

namespace qelvo::test {

class ScriptedAsker final : public Asker {
 public:
  struct Shown {
    QString kind;  // "okcancel", "yesno", "inform", "critical", "input", "save"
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

  std::vector<Shown> Boxes;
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
  void Beep() override { ++Beeps; }

 private:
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
