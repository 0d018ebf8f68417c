/*
 * Draws the blinking lamps and the relay label beside them. The lamps are four labels laid over
 * each other, and showing or hiding them makes the picture; current_ names the pair in use and
 * litShown_ the image Flip showed last. MakeCurrent changes the pair, and Flip alternates its
 * images. The relay label is separate: ShowRelay and SetKorean store their value and redraw it
 * through ShowRelayText.
 */
#include "app/link_indicator.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

#include "core/texts.h"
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
      lampSpot_(new QWidget(this)),
      redLit_(NewLamp(Qt::red, true, "redLampLit", lampSpot_)),
      redDark_(NewLamp(Qt::red, false, "redLampDark", lampSpot_)),
      greenLit_(NewLamp(QColor(0, 200, 0), true, "greenLampLit", lampSpot_)),
      greenDark_(NewLamp(QColor(0, 200, 0), false, "greenLampDark", lampSpot_)),
      relayLabel_(new QLabel(this)) {
  // The fixed size keeps the place of the lamps when all are hidden, so the label beside them does
  // not shift.
  lampSpot_->setFixedSize(24, 24);
  relayLabel_->setObjectName(QStringLiteral("relayStateLabel"));
  relayLabel_->setTextFormat(Qt::PlainText);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(lampSpot_, 0, Qt::AlignVCenter);
  row->addWidget(relayLabel_, 0, Qt::AlignVCenter);
  ShowRelayText();
  Reset();  // until a recording starts
}

void LinkIndicator::Reset() {
  // All four lamps lie on one spot.
  for (QLabel* lamp : {redDark_, greenLit_, greenDark_}) {
    lamp->move(redLit_->pos());
  }
  HideAll();
  current_ = IndicatorPair::kRed;
}

void LinkIndicator::HideAll() {
  for (QLabel* lamp : {redLit_, redDark_, greenLit_, greenDark_}) {
    lamp->hide();
  }
}

// Leaves litShown_ alone; the next Flip sets both red lamps itself if the red pair is current.
void LinkIndicator::SetRedLitVisible(bool visible) { redLit_->setVisible(visible); }

// The lit lamp comes first and the dark one second; Flip unpacks them in that order.
std::array<QLabel*, 2> LinkIndicator::Lamps(IndicatorPair pair) const {
  return pair == IndicatorPair::kGreen ? std::array<QLabel*, 2>{greenLit_, greenDark_}
                                       : std::array<QLabel*, 2>{redLit_, redDark_};
}

void LinkIndicator::MakeCurrent(IndicatorPair pair) {
  // The old pair is hidden before current_ changes, because Flip touches only the current pair and
  // would leave an old lamp showing on the same spot.
  for (QLabel* lamp : Lamps(current_)) {
    lamp->hide();
  }
  current_ = pair;
  // With false here the next Flip shows the lit lamp. Until then the pair stays blank, even when
  // `pair` was already current.
  litShown_ = false;
}

void LinkIndicator::Flip() {
  const auto [lit, dark] = Lamps(current_);
  litShown_ = !litShown_;
  lit->setVisible(litShown_);
  dark->setVisible(!litShown_);
}

void LinkIndicator::ShowRelay(RelayState state) {
  relay_ = state;
  ShowRelayText();
}

void LinkIndicator::SetKorean(bool korean) {
  korean_ = korean;
  ShowRelayText();
}

void LinkIndicator::ShowRelayText() {
  // As wide as its longer text from the start, so that Start and Stop do not move when the
  // first command goes out.
  QFont bold = relayLabel_->font();
  // Measured in bold because the text for a relay that is on is drawn bold.
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  relayLabel_->setMinimumWidth(
      std::max(metrics.horizontalAdvance(Pick(texts::kRelayOnLabel, korean_)),
               metrics.horizontalAdvance(Pick(texts::kRelayOffLabel, korean_))));
  relayLabel_->setToolTip(Pick(texts::kRelayLabelTip, korean_));
  switch (relay_) {
    case RelayState::kUnknown:
      relayLabel_->clear();
      break;
    case RelayState::kOff:
      relayLabel_->setText(Pick(texts::kRelayOffLabel, korean_));
      // Clears the red, bold style left from an earlier on state.
      relayLabel_->setStyleSheet(QString());
      break;
    case RelayState::kOn:
      // An output is active at the plant: drawn so that it is seen.
      relayLabel_->setText(Pick(texts::kRelayOnLabel, korean_));
      relayLabel_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
      break;
  }
}

}  // namespace qelvo
