/*
 * Lays out the interlock check box above the relay delay and its label. The widgets themselves
 * hold the values: the delay is written to and read from the spin box, with no copy kept beside
 * it.
 */
#include "app/relay_group.h"

#include <QGridLayout>
#include <QLabel>

#include "core/texts.h"
#include "ui/widgets.h"

namespace qelvo {

RelayGroup::RelayGroup(QWidget* parent)
    : QGroupBox(Pick(texts::kCapDoRelay, false), parent),
      interlockCheck_(new QCheckBox(Pick(texts::kCapInterlock, false), this)),
      delayLabel_(new QLabel(Pick(texts::kCapRelayTime, false), this)),
      delayBox_(new StepSpinBox(this)) {
  setObjectName(QStringLiteral("relayGroup"));
  interlockCheck_->setObjectName(QStringLiteral("relayInterlockCheck"));
  // Checked from the start. setChecked() does not emit clicked(), so OnInterlockClicked() slots
  // hear the user's clicks but not changes made by code.
  interlockCheck_->setChecked(true);
  delayLabel_->setObjectName(QStringLiteral("relayDelayLabel"));
  delayBox_->setObjectName(QStringLiteral("relayDelayBox"));
  // These limits bound the minutes that RelayDelay() can return.
  delayBox_->setRange(0, 100);
  delayBox_->setAlignment(Qt::AlignRight);
  auto* grid = new QGridLayout(this);
  grid->addWidget(interlockCheck_, 0, 0, 1, 2);
  grid->addWidget(delayLabel_, 1, 0);
  grid->addWidget(delayBox_, 1, 1);
}

int RelayGroup::RelayDelay() const { return delayBox_->value(); }

void RelayGroup::ShowRelayDelay(int minutes) { delayBox_->setValue(minutes); }

void RelayGroup::ApplyKoreanCaptions() {
  setTitle(Pick(texts::kCapDoRelay, true));
  interlockCheck_->setText(Pick(texts::kCapInterlock, true));
  delayLabel_->setText(Pick(texts::kCapRelayTime, true));
}

}  // namespace qelvo
