// ConfigurationPage: its controls and their layout.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/configuration_page.h"
#include "core/runtime.h"
#include "core/texts.h"

namespace qelvo {
namespace {

constexpr int kVisibleChannels = 2;

QStringList TypeItems(int count) {
  QStringList items;
  for (int i = 0; i < count; ++i) {
    items << QString::fromLatin1(RuntimeGlobals::TypeNames[static_cast<std::size_t>(i)]);
  }
  return items;
}

QGroupBox* NewGroup(const TextPair& caption, const char* name, QWidget* parent) {
  auto* group = new QGroupBox(Pick(caption, false), parent);
  group->setObjectName(QString::fromLatin1(name));
  return group;
}

QLabel* NewLabel(const TextPair& caption, QWidget* parent) {
  return new QLabel(Pick(caption, false), parent);
}

QLineEdit* NewEdit(const QString& text, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setMinimumWidth(60);
  return edit;
}

QString ChannelLabel(int n) { return QStringLiteral("CH%1").arg(n); }

void HideRowFromChannel3(int n, std::initializer_list<QWidget*> row) {
  if (n > kVisibleChannels) {
    for (QWidget* w : row) {
      w->hide();
    }
  }
}

}  // namespace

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

  // Communication port.
  portGroup_ = NewGroup(texts::kCapCommPort, "portGroup", this);
  portCombo_ = new QComboBox(portGroup_);
  portCombo_->setObjectName(QStringLiteral("portCombo"));
  portCombo_->setEditable(true);
  portCombo_->setInsertPolicy(QComboBox::NoInsert);
  portCombo_->addItem(Pick(texts::kCapNoPort, false));
  for (int n = 1; n <= 10; ++n) {
    portCombo_->addItem(QStringLiteral("COM%1").arg(n));
  }
  getConfigurationButton_ = new QPushButton(Pick(texts::kCapGetConfigure, false), portGroup_);
  getConfigurationButton_->setObjectName(QStringLiteral("getConfigurationButton"));
  auto* port = new QHBoxLayout(portGroup_);
  port->addWidget(portCombo_, 1);
  port->addWidget(getConfigurationButton_, 1);

  // Supply voltage.
  supplyVoltageGroup_ = NewGroup(texts::kCapSupplyVoltage, "supplyVoltageGroup", this);
  supplyVoltageEdit_ = NewEdit(QStringLiteral("5.00"), supplyVoltageGroup_);
  supplyVoltageEdit_->setObjectName(QStringLiteral("supplyVoltageEdit"));
  supplyVoltageEdit_->setEnabled(false);
  auto* supply = new QHBoxLayout(supplyVoltageGroup_);
  supply->addWidget(NewLabel(texts::kCapVapp, supplyVoltageGroup_));
  supply->addWidget(supplyVoltageEdit_, 1);
  supply->addWidget(NewLabel(texts::kCapVolt, supplyVoltageGroup_));

  // Thermocouple type.
  thermocoupleTypeGroup_ = new RadioGroup(Pick(texts::kCapTcType, false), TypeItems(8), 8, this);
  thermocoupleTypeGroup_->setObjectName(QStringLiteral("thermocoupleTypeGroup"));

  // Range parameters, conversion parameters and alarm limits: one row per channel.
  rangeGroup_ = NewGroup(texts::kCapRangeParameters, "rangeGroup", this);
  auto* ranges = new QGridLayout(rangeGroup_);
  ranges->addWidget(new QLabel(QStringLiteral("R0 = "), rangeGroup_), 0, 0);
  range0Label_ = new QLabel(QStringLiteral("2500"), rangeGroup_);
  range0Label_->setObjectName(QStringLiteral("range0Label"));
  ranges->addWidget(range0Label_, 0, 1);

  conversionGroup_ = NewGroup(texts::kCapConversionParameter, "conversionGroup", this);
  auto* conversion = new QGridLayout(conversionGroup_);
  conversion->addWidget(NewLabel(texts::kCapT1, conversionGroup_), 0, 1, Qt::AlignHCenter);
  conversion->addWidget(NewLabel(texts::kCapT0, conversionGroup_), 0, 2, Qt::AlignHCenter);
  conversion->addWidget(NewLabel(texts::kCapType, conversionGroup_), 0, 3, Qt::AlignHCenter);

  alarmGroup_ = NewGroup(texts::kCapAlarmSet, "alarmGroup", this);
  auto* alarms = new QGridLayout(alarmGroup_);
  alarms->addWidget(NewLabel(texts::kCapHigh, alarmGroup_), 0, 1, Qt::AlignHCenter);
  alarms->addWidget(NewLabel(texts::kCapLow, alarmGroup_), 0, 2, Qt::AlignHCenter);

  QStringList rangeItems;
  for (const char* item : kRangeItems) {
    rangeItems << QString::fromLatin1(item);
  }
  for (int n = 1; n < kChannelCount; ++n) {
    auto* rangeLabel = new QLabel(QStringLiteral("R%1 =").arg(n), rangeGroup_);
    rangeCombos_[n] = new QComboBox(rangeGroup_);
    rangeCombos_[n]->setObjectName(QStringLiteral("rangeCombo%1").arg(n));
    rangeCombos_[n]->addItems(rangeItems);
    rangeCombos_[n]->setEnabled(n > 2);
    ranges->addWidget(rangeLabel, n, 0);
    ranges->addWidget(rangeCombos_[n], n, 1);
    HideRowFromChannel3(n, {rangeLabel, rangeCombos_[n]});

    auto* conversionLabel = new QLabel(ChannelLabel(n), conversionGroup_);
    t1Edits_[n] = NewEdit(QStringLiteral("1.0"), conversionGroup_);
    t1Edits_[n]->setObjectName(QStringLiteral("t1Edit%1").arg(n));
    t0Edits_[n] = NewEdit(QStringLiteral("0.0"), conversionGroup_);
    t0Edits_[n]->setObjectName(QStringLiteral("t0Edit%1").arg(n));
    for (QLineEdit* edit : {t1Edits_[n], t0Edits_[n]}) {
      if (n <= 2) {
        edit->setEnabled(false);
      } else {
        edit->setReadOnly(true);
      }
    }
    channelTypeCombos_[n] = new QComboBox(conversionGroup_);
    channelTypeCombos_[n]->setObjectName(QStringLiteral("channelTypeCombo%1").arg(n));
    channelTypeCombos_[n]->addItems(TypeItems(7));
    channelTypeCombos_[n]->setEnabled(false);
    conversion->addWidget(conversionLabel, n, 0);
    conversion->addWidget(t1Edits_[n], n, 1);
    conversion->addWidget(t0Edits_[n], n, 2);
    conversion->addWidget(channelTypeCombos_[n], n, 3);
    HideRowFromChannel3(n, {conversionLabel, t1Edits_[n], t0Edits_[n], channelTypeCombos_[n]});

    auto* alarmLabel = new QLabel(ChannelLabel(n), alarmGroup_);
    highLimitEdits_[n] = NewEdit(QStringLiteral("100.0"), alarmGroup_);
    highLimitEdits_[n]->setObjectName(QStringLiteral("highLimitEdit%1").arg(n));
    lowLimitEdits_[n] = NewEdit(QStringLiteral("-100.0"), alarmGroup_);
    lowLimitEdits_[n]->setObjectName(QStringLiteral("lowLimitEdit%1").arg(n));
    alarms->addWidget(alarmLabel, n, 0);
    alarms->addWidget(highLimitEdits_[n], n, 1);
    alarms->addWidget(lowLimitEdits_[n], n, 2);
    HideRowFromChannel3(n, {alarmLabel, highLimitEdits_[n], lowLimitEdits_[n]});
  }
  ranges->setColumnStretch(1, 1);
  ranges->setRowStretch(kChannelCount, 1);
  conversion->setRowStretch(kChannelCount, 1);
  alarms->setRowStretch(kChannelCount, 1);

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
  correction->addWidget(NewLabel(texts::kCapCorrectionNote, correctionGroup_), 1, 0, 1, 4);

  // Channel titles.
  channelTitleGroup_ = NewGroup(texts::kCapChannelTitle, "channelTitleGroup", this);
  channelTitle1Edit_ = NewEdit(QStringLiteral("A-1"), channelTitleGroup_);
  channelTitle2Edit_ = NewEdit(QStringLiteral("A-2"), channelTitleGroup_);
  channelTitle1Edit_->setObjectName(QStringLiteral("channelTitle1Edit"));
  channelTitle2Edit_->setObjectName(QStringLiteral("channelTitle2Edit"));
  auto* titles = new QGridLayout(channelTitleGroup_);
  titles->addWidget(new QLabel(ChannelLabel(1), channelTitleGroup_), 0, 0);
  titles->addWidget(channelTitle1Edit_, 0, 1);
  titles->addWidget(new QLabel(ChannelLabel(2), channelTitleGroup_), 1, 0);
  titles->addWidget(channelTitle2Edit_, 1, 1);

  // D/O relay.
  relayGroup_ = NewGroup(texts::kCapDoRelay, "relayGroup", this);
  relayInterlockCheck_ = new QCheckBox(Pick(texts::kCapInterlock, false), relayGroup_);
  relayInterlockCheck_->setObjectName(QStringLiteral("relayInterlockCheck"));
  relayInterlockCheck_->setChecked(true);
  relayDelayLabel_ = NewLabel(texts::kCapRelayTime, relayGroup_);
  relayDelayLabel_->setObjectName(QStringLiteral("relayDelayLabel"));
  relayDelayBox_ = new StepSpinBox(relayGroup_);
  relayDelayBox_->setObjectName(QStringLiteral("relayDelayBox"));
  relayDelayBox_->setRange(0, 100);
  relayDelayBox_->setAlignment(Qt::AlignRight);
  auto* relay = new QGridLayout(relayGroup_);
  relay->addWidget(relayInterlockCheck_, 0, 0, 1, 2);
  relay->addWidget(relayDelayLabel_, 1, 0);
  relay->addWidget(relayDelayBox_, 1, 1);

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
  intervalBox_->setRange(0, 3600);
  intervalBox_->setValue(1);
  intervalBox_->setAlignment(Qt::AlignRight);
  smoothingCheck_ = new QCheckBox(Pick(texts::kCapSmoothing, false), intervalGroup_);
  smoothingCheck_->setObjectName(QStringLiteral("smoothingCheck"));
  smoothingCheck_->setVisible(false);
  auto* interval = new QHBoxLayout(intervalGroup_);
  interval->addWidget(intervalBox_, 1);
  interval->addWidget(smoothingCheck_);

  restartNoteLabel_ = NewLabel(texts::kCapRestartNote, this);
  restartNoteLabel_->setObjectName(QStringLiteral("restartNoteLabel"));
  QFont noteFont = restartNoteLabel_->font();
  noteFont.setBold(true);
  restartNoteLabel_->setFont(noteFont);
  restartNoteLabel_->setStyleSheet(QStringLiteral("color: #a00000;"));
  okButton_ = new QPushButton(Pick(texts::kCapOk, false), this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  okButton_->setMinimumSize(140, 48);
}

void ConfigurationPage::LayOut() {
  // Two columns of groups: the logger on the left, the user's choices on the right.
  auto* identity = new QHBoxLayout;
  identity->addWidget(modelCaption_);
  identity->addWidget(modelLabel_);
  identity->addSpacing(24);
  identity->addWidget(serialNumberCaption_);
  identity->addWidget(serialNumberEdit_);
  identity->addStretch(1);
  identity->addWidget(englishCheck_);

  auto* left = new QVBoxLayout;
  left->addWidget(portGroup_);
  left->addWidget(thermocoupleTypeGroup_);
  auto* rangesAndSupply = new QHBoxLayout;
  rangesAndSupply->addWidget(rangeGroup_, 1);
  auto* supplyColumn = new QVBoxLayout;
  supplyColumn->addWidget(supplyVoltageGroup_);
  supplyColumn->addWidget(intervalGroup_);
  rangesAndSupply->addLayout(supplyColumn, 1);
  left->addLayout(rangesAndSupply);
  left->addWidget(conversionGroup_);
  left->addWidget(correctionGroup_);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  right->addWidget(alarmGroup_);
  right->addWidget(channelTitleGroup_);
  right->addWidget(relayGroup_);
  right->addWidget(coldJunctionGroup_);
  right->addStretch(1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 3);
  columns->addSpacing(8);
  columns->addLayout(right, 2);

  auto* footer = new QHBoxLayout;
  footer->addWidget(restartNoteLabel_, 1);
  footer->addWidget(okButton_);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(10, 8, 10, 8);
  page->addLayout(identity);
  page->addLayout(columns, 1);
  page->addLayout(footer);
}

}  // namespace qelvo
