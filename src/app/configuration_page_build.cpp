// ConfigurationPage: its controls and their layout.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/configuration_page.h"
#include "app/page_controls.h"

namespace qelvo {

// Has to run before LayOut, which hands the pointers set here to its layouts. Controls that stand
// alone get the page as parent and those inside a group box get the box, so that the box's own
// layout can manage them. Qt's default tab order follows the order of creation, so moving a block
// here also moves its place in the tab chain.
void ConfigurationPage::BuildControls() {
  // Model and serial number.
  modelCaption_ = NewLabel(texts::kCapModel, this);
  modelCaption_->setObjectName(QStringLiteral("modelCaption"));
  modelLabel_ = new QLabel(QStringLiteral("QYXR-4400"), this);
  modelLabel_->setObjectName(QStringLiteral("modelLabel"));
  serialNumberCaption_ = NewLabel(texts::kCapSerialNumber, this);
  serialNumberCaption_->setObjectName(QStringLiteral("serialNumberCaption"));
  serialNumberEdit_ = NewEdit(QStringLiteral("20001"), this);
  serialNumberEdit_->setObjectName(QStringLiteral("serialNumberEdit"));
  serialNumberEdit_->setEnabled(false);
  serialNumberEdit_->setMaximumWidth(120);
  englishCheck_ = new QCheckBox(Pick(texts::kCapEnglish, false), this);
  englishCheck_->setObjectName(QStringLiteral("englishCheck"));

  portGroup_ = new PortGroup(this);

  // Supply voltage.
  supplyVoltageGroup_ = NewGroup(texts::kCapSupplyVoltage, "supplyVoltageGroup", this);
  supplyVoltageEdit_ = NewEdit(QStringLiteral("5.00"), supplyVoltageGroup_);
  supplyVoltageEdit_->setObjectName(QStringLiteral("supplyVoltageEdit"));
  // Display only, yet its text still matters: ReadPageIntoRecord parses SupplyText on a save and
  // falls back to the stored voltage when it is no number.
  supplyVoltageEdit_->setEnabled(false);
  auto* supply = new QHBoxLayout(supplyVoltageGroup_);
  supply->addWidget(NewLabel(texts::kCapVapp, supplyVoltageGroup_));
  supply->addWidget(supplyVoltageEdit_, 1);
  supply->addWidget(NewLabel(texts::kCapVolt, supplyVoltageGroup_));

  // Thermocouple type.
  thermocoupleTypeGroup_ = new RadioGroup(Pick(texts::kCapTcType, false), TypeItems(8), 8, this);
  thermocoupleTypeGroup_->setObjectName(QStringLiteral("thermocoupleTypeGroup"));

  // Range parameters, conversion parameters and alarm limits (with the Alarm and Relay
  // choices): one row per channel.
  rangeGroup_ = new RangeGroup(this);
  conversionGroup_ = new ConversionGroup(this);
  alarmGroup_ = new AlarmLimitGroup(this);

  // Voltage correction.
  correctionGroup_ = NewGroup(texts::kCapVoltageCorrection, "correctionGroup", this);
  correctionA1Edit_ = NewEdit(QStringLiteral("1.00"), correctionGroup_);
  correctionA1Edit_->setObjectName(QStringLiteral("correctionA1Edit"));
  correctionA0Edit_ = NewEdit(QStringLiteral("0.00"), correctionGroup_);
  correctionA0Edit_->setObjectName(QStringLiteral("correctionA0Edit"));
  correctionA1Edit_->setEnabled(false);
  correctionA0Edit_->setEnabled(false);
  auto* correction = new QGridLayout(correctionGroup_);
  correction->addWidget(NewLabel(texts::kCapA1, correctionGroup_), 0, 0);
  correction->addWidget(correctionA1Edit_, 0, 1);
  correction->addWidget(NewLabel(texts::kCapA0, correctionGroup_), 0, 2);
  correction->addWidget(correctionA0Edit_, 0, 3);
  // Row 1, column 0, spanning 1 row and 4 columns: the note runs under both caption and edit pairs
  // of row 0, so its length does not fall on one caption column.
  correction->addWidget(NewLabel(texts::kCapCorrectionNote, correctionGroup_), 1, 0, 1, 4);

  // Channel titles with the Show choice.
  channelTitleGroup_ = new ChannelTitleGroup(this);

  relayGroup_ = new RelayGroup(this);

  // Cold junction.
  coldJunctionGroup_ = NewGroup(texts::kCapColdJunction, "coldJunctionGroup", this);
  coldJunctionCheck_ = new QCheckBox(Pick(texts::kCapUse, false), coldJunctionGroup_);
  coldJunctionCheck_->setObjectName(QStringLiteral("coldJunctionCheck"));
  coldJunctionEdit_ = NewEdit(QStringLiteral("0"), coldJunctionGroup_);
  coldJunctionEdit_->setObjectName(QStringLiteral("coldJunctionEdit"));
  auto* coldJunction = new QHBoxLayout(coldJunctionGroup_);
  coldJunction->addWidget(coldJunctionCheck_);
  coldJunction->addWidget(NewLabel(texts::kCapTref, coldJunctionGroup_));
  coldJunction->addWidget(coldJunctionEdit_, 1);
  coldJunction->addWidget(NewLabel(texts::kCapDegC, coldJunctionGroup_));

  // Sampling interval.
  intervalGroup_ = NewGroup(texts::kCapSamplingInterval, "intervalGroup", this);
  intervalBox_ = new StepSpinBox(intervalGroup_);
  intervalBox_->setObjectName(QStringLiteral("intervalBox"));
  // The range is set before the value because a Qt spin box clamps a value to the range it has at
  // that moment. ReadPageIntoRecord copies the interval without a range check, so the limits have
  // to come from the control.
  intervalBox_->setRange(0, 3600);
  intervalBox_->setValue(1);
  intervalBox_->setAlignment(Qt::AlignRight);
  smoothingCheck_ = new QCheckBox(Pick(texts::kCapSmoothing, false), intervalGroup_);
  smoothingCheck_->setObjectName(QStringLiteral("smoothingCheck"));
  // The explicit hide stays in force when the page itself is shown, and a layout gives a hidden
  // widget no room, so the interval box fills the row although the check box is added to it below.
  smoothingCheck_->setVisible(false);
  auto* interval = new QHBoxLayout(intervalGroup_);
  interval->addWidget(intervalBox_, 1);
  interval->addWidget(smoothingCheck_);

  restartNoteLabel_ = NewLabel(texts::kCapRestartNote, this);
  restartNoteLabel_->setObjectName(QStringLiteral("restartNoteLabel"));
  QFont noteFont = restartNoteLabel_->font();
  noteFont.setBold(true);
  restartNoteLabel_->setFont(noteFont);
  // The style sheet sets the colour alone, so it leaves the bold font from above in force.
  restartNoteLabel_->setStyleSheet(QStringLiteral("color: #a00000;"));
  atOnceNoteLabel_ = NewLabel(texts::kCapAtOnceNote, this);
  atOnceNoteLabel_->setObjectName(QStringLiteral("atOnceNoteLabel"));
  okButton_ = new QPushButton(Pick(texts::kCapOk, false), this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  okButton_->setMinimumSize(140, 48);
}

// Must run once, after BuildControls. Only the last layout is constructed on the page; the bands
// are built without a parent and change hands through addLayout, which makes the page layout their
// owner. A widget can hold just one top-level layout, so Qt would refuse the page layout of a
// second run.
void ConfigurationPage::LayOut() {
  // Bands across the page: the logger and its port, the inputs of the conversion, the
  // per-channel tables side by side (a channel's row runs across them), the correction and
  // the relay, and the notes with the OK button.
  auto* identity = new QHBoxLayout;
  identity->addWidget(modelCaption_);
  identity->addWidget(modelLabel_);
  identity->addSpacing(24);
  identity->addWidget(serialNumberCaption_);
  identity->addWidget(serialNumberEdit_);
  // Takes up the spare width, which pushes the check box after it to the right edge.
  identity->addStretch(1);
  identity->addWidget(englishCheck_);

  auto* logger = new QHBoxLayout;
  // Stretch 2 to 3: with 1000 pixels to share, the port gets about 400 and the thermocouple types
  // 600, unless a minimum size asks for more.
  logger->addWidget(portGroup_, 2);
  logger->addWidget(thermocoupleTypeGroup_, 3);

  auto* inputs = new QHBoxLayout;
  inputs->addWidget(supplyVoltageGroup_, 1);
  inputs->addWidget(intervalGroup_, 1);
  inputs->addWidget(coldJunctionGroup_, 2);

  auto* channels = new QHBoxLayout;
  channels->addWidget(rangeGroup_, 2);
  channels->addWidget(conversionGroup_, 3);
  channels->addWidget(alarmGroup_, 3);
  channels->addWidget(channelTitleGroup_, 3);

  auto* correctionAndRelay = new QHBoxLayout;
  correctionAndRelay->addWidget(correctionGroup_, 3);
  correctionAndRelay->addWidget(relayGroup_, 2);

  auto* notes = new QVBoxLayout;
  notes->addWidget(restartNoteLabel_);
  notes->addWidget(atOnceNoteLabel_);
  auto* footer = new QHBoxLayout;
  footer->addLayout(notes, 1);
  footer->addWidget(okButton_);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(10, 8, 10, 8);
  page->addLayout(identity);
  page->addLayout(logger);
  page->addLayout(inputs);
  page->addLayout(channels);
  page->addLayout(correctionAndRelay);
  // Absorbs extra height when the window grows, so the bands stay together at the top and the
  // footer stays at the bottom.
  page->addStretch(1);
  page->addLayout(footer);
}

}  // namespace qelvo
