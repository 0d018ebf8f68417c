#pragma once
// Small controls of the main window that Qt has no exact counterpart for.

#include <QButtonGroup>
#include <QColor>
#include <QDateEdit>
#include <QGroupBox>
#include <QPixmap>
#include <QSpinBox>
#include <QStringList>

class QApplication;

namespace qelvo {

// An up-down with its buddy edit. Stepped() is raised only by the arrows (buttons, arrow
// keys, wheel), never by typing a number or by setting the value from code.
class StepSpinBox : public QSpinBox {
  Q_OBJECT

 public:
  using QSpinBox::QSpinBox;
  void stepBy(int steps) override;

 signals:
  void Stepped();
};

// A date picker ("yyyy-MM-dd", a calendar drops down) that takes typed digits as a date
// picker does: a click into the year, month or day selects that part, and a digit typed
// where the part is already whole replaces it, so "2023" typed into the year makes the year
// 2023 wherever the caret stood in it (a plain QDateEdit refuses a digit in a whole part
// and only its arrows change it). A whole part moves on to the next, so "20230517" typed
// from the year gives 2023-05-17; a day beyond the new month's end becomes its last day.
class DatePicker : public QDateEdit {
  Q_OBJECT

 public:
  explicit DatePicker(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// A captioned group of radio buttons laid out in columns; the item index is the checked
// button's position. ItemClicked() is raised only by the user's choice.
class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(const QString& caption, const QStringList& items, int columns,
             QWidget* parent = nullptr);
  int ItemIndex() const;
  void SetItemIndex(int index);  // -1 or out of range: nothing checked
  QAbstractButton* Item(int index) const { return buttons_.button(index); }

 signals:
  void ItemClicked(int index);

 private:
  QButtonGroup buttons_;
};

// A 24 x 24 round lamp of the link indicator: lit (bright) or dim.
QPixmap LampPixmap(const QColor& colour, bool lit);

// The interface font: one that carries Hangul, 13 pixels as the window was designed.
void UseInterfaceFont(QApplication& app);

}  // namespace qelvo
