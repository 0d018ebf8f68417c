/*
 * Builds the port box and the Get Configure button and translates between the box's text and a
 * port index. The list position is the index: 0 is no port, and 1 to 10 are the COM ports of the
 * same number.
 */
#include "app/port_group.h"

#include <QComboBox>
#include <QHBoxLayout>

#include "core/settings.h"
#include "core/texts.h"

namespace qelvo {

PortGroup::PortGroup(QWidget* parent)
    : QGroupBox(Pick(texts::kCapCommPort, false), parent),
      portCombo_(new QComboBox(this)),
      getConfigurationButton_(new QPushButton(Pick(texts::kCapGetConfigure, false), this)) {
  setObjectName(QStringLiteral("portGroup"));
  portCombo_->setObjectName(QStringLiteral("portCombo"));
  portCombo_->setEditable(true);
  portCombo_->setInsertPolicy(QComboBox::NoInsert);
  portCombo_->addItem(Pick(texts::kCapNoPort, false));
  for (int n = 1; n <= 10; ++n) {
    portCombo_->addItem(QStringLiteral("COM%1").arg(n));
  }
  getConfigurationButton_->setObjectName(QStringLiteral("getConfigurationButton"));
  auto* row = new QHBoxLayout(this);
  row->addWidget(portCombo_, 1);
  row->addWidget(getConfigurationButton_, 1);
}

void PortGroup::ShowPortIndex(int index) {
  portCombo_->setCurrentIndex(PortIndexOrNone(index) == index ? index : -1);
}

// Trims the text and matches it without regard to case: " com3 " gives 3, while "COM12" names no
// item and gives 0.
int PortGroup::ChosenPortIndex() const {
  const QString text = portCombo_->currentText().trimmed();
  // The box's current item is not what it shows once other text has been typed over it.
  const int index = portCombo_->findText(text, Qt::MatchFixedString);
  if (index >= 0) {
    return index;
  }
  return text.isEmpty() && portCombo_->currentIndex() < 0 ? -1 : 0;
}

void PortGroup::SetReadoutRunning(bool running) { getConfigurationButton_->setEnabled(!running); }

// SetReadoutRunning(false) enables the button again, so it must not follow this call.
void PortGroup::KeepChosenPort() {
  getConfigurationButton_->setEnabled(false);
  portCombo_->setEnabled(false);
}

// The port items keep their texts, so ChosenPortIndex() searches the same list in both languages.
void PortGroup::ApplyKoreanCaptions() {
  setTitle(Pick(texts::kCapCommPort, true));
  getConfigurationButton_->setText(Pick(texts::kCapGetConfigure, true));
}

}  // namespace qelvo
