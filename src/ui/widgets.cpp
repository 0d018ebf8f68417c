/*
 * Adapts stock Qt input widgets for the main window, and supplies its lamp pictures and font. The
 * spin box and the radio group hook the step and click paths rather than value changes, so setting
 * a value from code raises no signal. The date picker works through selection: a click, or a digit
 * typed into a full part, selects that part, and QDateEdit then does the editing. The lamp and
 * font functions keep no state between calls.
 */
#include "ui/widgets.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

namespace qelvo {
namespace {
// The digits of a whole part of "yyyy-MM-dd".
int DigitsOf(QDateTimeEdit::Section section) {
  return section == QDateTimeEdit::YearSection ? 4 : 2;
}
}  // namespace

void StepSpinBox::stepBy(int steps) {
  const int before = value();
  QSpinBox::stepBy(steps);
  // At the end of the range the base step leaves the value as it was, and then no signal goes out.
  if (value() != before) {
    emit Stepped();
  }
}

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
  setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  setCalendarPopup(true);
  // Mouse events go to the inner line edit, not to the picker, so its clicks are only seen through
  // a filter.
  lineEdit()->installEventFilter(this);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  if (typed.size() == 1 && typed.front().isDigit() && !lineEdit()->hasSelectedText()) {
    const Section part = currentSection();
    // With the year at "2024", a typed 2 finds four digits and replaces them; the 0 after it finds
    // one digit and is simply added.
    if (part != NoSection && sectionText(part).size() >= DigitsOf(part)) {
      setSelectedSection(part);  // the digit replaces the whole part
    }
  }
  QDateEdit::keyPressEvent(event);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
  const bool handled = QDateEdit::eventFilter(watched, event);
  // A click (not a drag or a double click, which select text themselves) selects its part.
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton &&
      !lineEdit()->hasSelectedText() && currentSection() != NoSection) {
    setSelectedSection(currentSection());
  }
  return handled;
}

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setHorizontalSpacing(4);
  buttons_.setExclusive(true);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    // The id is the item's position, which lets ItemIndex() return checkedId() as it is, -1 when
    // nothing is checked.
    buttons_.addButton(button, i);
    // Rows fill first: with 3 columns, item 4 lands in row 1, column 1. The column count must not
    // be 0.
    layout->addWidget(button, i / columns, i % columns);
  }
  connect(&buttons_, &QButtonGroup::idClicked, this, &RadioGroup::ItemClicked);
}

int RadioGroup::ItemIndex() const { return buttons_.checkedId(); }

void RadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* button = buttons_.button(index)) {
    button->setChecked(true);
    return;
  }
  if (QAbstractButton* checked = buttons_.checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for that one call.
    buttons_.setExclusive(false);
    checked->setChecked(false);
    buttons_.setExclusive(true);
  }
}

QPixmap LampPixmap(const QColor& colour, bool lit) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor body = lit ? colour : colour.darker(300);
  // The glow's centre lies up and left of the circle's centre at (12, 12), which gives the lamp a
  // highlight.
  QRadialGradient glow(QPointF(9, 9), 12);
  glow.setColorAt(0, lit ? body.lighter(170) : body.lighter(130));
  glow.setColorAt(1, body);
  p.setBrush(glow);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
  return pixmap;
}

void UseInterfaceFont(QApplication& app) {
  QFont font = app.font();
  const QStringList families = QFontDatabase::families();
  // The first installed family in this order wins; with none of them the application's own family
  // stays.
  for (const char* name : {"Noto Sans CJK KR", "Noto Sans KR", "NanumGothic"}) {
    if (families.contains(QString::fromLatin1(name))) {
      font.setFamily(QString::fromLatin1(name));
      break;
    }
  }
  font.setPixelSize(13);
  app.setFont(font);
}

}  // namespace qelvo
