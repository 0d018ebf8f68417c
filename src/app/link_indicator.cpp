/*
 * Shows link activity by hiding and showing four prebuilt images rather than redrawing one.
 * current_ names the pair in use and litShown_ which of its images is due, so Flip needs no query
 * of the widgets.
 */
#include "app/link_indicator.h"

#include <QLabel>

#include "ui/widgets.h"

namespace qelvo {
namespace {

QLabel* NewLamp(const QColor& colour, bool lit, const char* name, QWidget* parent) {
  auto* image = new QLabel(parent);
  image->setObjectName(QString::fromLatin1(name));
  image->setPixmap(LampPixmap(colour, lit));
  image->setFixedSize(24, 24);
  return image;
}

}  // namespace

LinkIndicator::LinkIndicator(QWidget* parent)
    : QWidget(parent),
      redLit_(NewLamp(Qt::red, true, "redLampLit", this)),
      redDark_(NewLamp(Qt::red, false, "redLampDark", this)),
      greenLit_(NewLamp(QColor(0, 200, 0), true, "greenLampLit", this)),
      greenDark_(NewLamp(QColor(0, 200, 0), false, "greenLampDark", this)) {
  setFixedSize(24, 24);
  Reset();  // until a recording starts
}

void LinkIndicator::Reset() {
  // All four lamps lie on one spot.
  for (QLabel* lamp : {redDark_, greenLit_, greenDark_}) {
    lamp->move(redLit_->pos());
  }
  HideAll();
  current_ = Pair::Red;
}

void LinkIndicator::HideAll() {
  for (QLabel* lamp : {redLit_, redDark_, greenLit_, greenDark_}) {
    lamp->hide();
  }
}

void LinkIndicator::SetRedLitVisible(bool visible) { redLit_->setVisible(visible); }

std::array<QLabel*, 2> LinkIndicator::Lamps(Pair pair) const {
  return pair == Pair::Green ? std::array<QLabel*, 2>{greenLit_, greenDark_}
                             : std::array<QLabel*, 2>{redLit_, redDark_};
}

// The old pair must be hidden before current_ changes, because Lamps looks it up from there.
// Clearing litShown_ makes the next Flip show the lit lamp.
void LinkIndicator::MakeCurrent(Pair pair) {
  for (QLabel* lamp : Lamps(current_)) {
    lamp->hide();
  }
  current_ = pair;
  litShown_ = false;
}

// Toggles first, then sets both lamps from the result, so exactly one of the pair is set visible.
void LinkIndicator::Flip() {
  const auto [lit, dark] = Lamps(current_);
  litShown_ = !litShown_;
  lit->setVisible(litShown_);
  dark->setVisible(!litShown_);
}

}  // namespace qelvo
