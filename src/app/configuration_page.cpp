#include "app/configuration_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "core/numbers.h"
#include "core/texts.h"

namespace qelvo {
namespace {
// The serial number edit after a stored reply: the colour of an inactive window caption.
const QColor kInactiveCaption(191, 205, 219);
}  // namespace

ConfigurationPage::ConfigurationPage(QWidget* parent) : QWidget(parent) {
  BuildControls();
  LayOut();
}

void ConfigurationPage::ShowValues(const ConfigPageValues& v) {
  modelLabel_->setText(v.ModelName);
  serialNumberEdit_->setText(v.SerialNumber);
  portCombo_->setCurrentIndex(PortIndexOrNone(v.PortIndex) == v.PortIndex ? v.PortIndex : -1);
  thermocoupleTypeGroup_->SetItemIndex(v.TcType);
  for (int n = 1; n < kChannelCount; ++n) {
    channelTypeCombos_[n]->setCurrentIndex(v.ChannelType[n]);
    channelTypeCombos_[n]->setEnabled(v.TypeCombosEnabled);
  }
  correctionA1Edit_->setText(v.A1Text);
  correctionA0Edit_->setText(v.A0Text);
  supplyVoltageEdit_->setText(v.SupplyText);
  intervalBox_->setValue(v.SampleIntervalMin);
  for (int n = 1; n < kChannelCount; ++n) {
    rangeCombos_[n]->setCurrentIndex(v.RangeIndex[n]);
    t1Edits_[n]->setText(v.T1Text[n]);
    t0Edits_[n]->setText(v.T0Text[n]);
  }
  smoothingCheck_->setChecked(v.Smoothing);
  for (int n = 1; n < kChannelCount; ++n) {
    highLimitEdits_[n]->setText(v.HighText[n]);
    lowLimitEdits_[n]->setText(v.LowText[n]);
  }
  channelTitle1Edit_->setText(v.Title1);
  channelTitle2Edit_->setText(v.Title2);
}

void ConfigurationPage::ShowRelayDelay(int minutes) { relayDelayBox_->setValue(minutes); }

void ConfigurationPage::ShowEnglish(bool english) { englishCheck_->setChecked(english); }

ConfigPageValues ConfigurationPage::Values() const {
  ConfigPageValues page;
  page.PortIndex = ChosenPortIndex();
  page.TcType = thermocoupleTypeGroup_->ItemIndex();
  for (int n = 1; n < kChannelCount; ++n) {
    page.ChannelType[n] = channelTypeCombos_[n]->currentIndex();
    page.RangeIndex[n] = rangeCombos_[n]->currentIndex();
    page.T1Text[n] = t1Edits_[n]->text();
    page.T0Text[n] = t0Edits_[n]->text();
    page.HighText[n] = highLimitEdits_[n]->text();
    page.LowText[n] = lowLimitEdits_[n]->text();
  }
  page.Smoothing = smoothingCheck_->isChecked();
  page.English = englishCheck_->isChecked();
  page.SampleIntervalMin = intervalBox_->value();
  page.SupplyText = supplyVoltageEdit_->text();
  page.A1Text = correctionA1Edit_->text();
  page.A0Text = correctionA0Edit_->text();
  page.RelayDelayMin = relayDelayBox_->value();
  return page;
}

void ConfigurationPage::ShowReply(const LoggerSettings& r) {
  modelLabel_->setText(GetText(r.ModelName));
  serialNumberEdit_->setText(GetText(r.SerialNumber));
  thermocoupleTypeGroup_->SetItemIndex(IsTypeIndex(r.TcType) ? r.TcType : -1);
  for (int n = 1; n < kChannelCount; ++n) {
    const int type = r.TcType < kTypeMixed ? r.TcType : r.ChannelType[n];
    channelTypeCombos_[n]->setCurrentIndex(IsChannelTypeIndex(type) ? type : -1);
    channelTypeCombos_[n]->setEnabled(r.TcType >= kTypeMixed);
    t1Edits_[n]->setText(QFormatC("%.5f", r.ConvT1[n]));
    t0Edits_[n]->setText(QFormatC("%.5f", r.ConvT0[n]));
  }
  correctionA1Edit_->setText(QFormatC("%f", r.CorrA1));
  correctionA0Edit_->setText(QFormatC("%f", r.CorrA0));
  supplyVoltageEdit_->setText(QFormatC("%f", r.SupplyVoltage));
  range0Label_->setText(QFormatC("%f", r.RangeMv[0]));
  for (int n = 1; n < kChannelCount; ++n) {
    rangeCombos_[n]->setCurrentIndex(RangeIndexOf(r.RangeMv[n]));
  }
}

void ConfigurationPage::KeepReadLogger() {
  getConfigurationButton_->setEnabled(false);
  portCombo_->setEnabled(false);
  QPalette palette = serialNumberEdit_->palette();
  palette.setColor(QPalette::Base, kInactiveCaption);
  palette.setColor(QPalette::Disabled, QPalette::Base, kInactiveCaption);
  serialNumberEdit_->setPalette(palette);
}

void ConfigurationPage::SetReadoutRunning(bool running) {
  getConfigurationButton_->setEnabled(!running);
}

void ConfigurationPage::ApplyTypeCombos(int tcType) {
  const TypeComboState state = TypeCombosFor(tcType);
  for (int n = 1; n < kChannelCount; ++n) {
    if (state.Selection) {
      channelTypeCombos_[n]->setCurrentIndex(*state.Selection);
    }
    channelTypeCombos_[n]->setEnabled(state.Enabled);
  }
}

int ConfigurationPage::ThermocoupleType() const { return thermocoupleTypeGroup_->ItemIndex(); }

int ConfigurationPage::SampleIntervalMinutes() const { return intervalBox_->value(); }

int ConfigurationPage::ChosenPortIndex() const {
  const QString text = portCombo_->currentText().trimmed();
  // The box's current item is not what it shows once other text has been typed over it.
  const int index = portCombo_->findText(text, Qt::MatchFixedString);
  if (index >= 0) {
    return index;
  }
  return text.isEmpty() && portCombo_->currentIndex() < 0 ? -1 : 0;
}

bool ConfigurationPage::Interlock() const { return relayInterlockCheck_->isChecked(); }

int ConfigurationPage::RelayDelay() const { return relayDelayBox_->value(); }

QString ConfigurationPage::HighLimitText(int channel) const {
  return highLimitEdits_[static_cast<std::size_t>(channel)]->text();
}

QString ConfigurationPage::LowLimitText(int channel) const {
  return lowLimitEdits_[static_cast<std::size_t>(channel)]->text();
}

void ConfigurationPage::SetHighLimitText(int channel, const QString& text) {
  highLimitEdits_[static_cast<std::size_t>(channel)]->setText(text);
}

void ConfigurationPage::SetLowLimitText(int channel, const QString& text) {
  lowLimitEdits_[static_cast<std::size_t>(channel)]->setText(text);
}

QString ConfigurationPage::ChannelTitle(int channel) const {
  return (channel == 1 ? channelTitle1Edit_ : channelTitle2Edit_)->text();
}

bool ConfigurationPage::ColdJunctionUsed() const { return coldJunctionCheck_->isChecked(); }

QString ConfigurationPage::ColdJunctionText() const { return coldJunctionEdit_->text(); }

bool ConfigurationPage::Smoothing() const { return smoothingCheck_->isChecked(); }

void ConfigurationPage::ApplyKoreanCaptions() {
  const auto korean = [](const TextPair& text) { return Pick(text, true); };
  restartNoteLabel_->setText(korean(texts::kCapRestartNote));
  modelCaption_->setText(korean(texts::kCapModel));
  serialNumberCaption_->setText(korean(texts::kCapSerialNumber));
  portGroup_->setTitle(korean(texts::kCapCommPort));
  thermocoupleTypeGroup_->setTitle(korean(texts::kCapTcType));
  correctionGroup_->setTitle(korean(texts::kCapVoltageCorrection));
  supplyVoltageGroup_->setTitle(korean(texts::kCapSupplyVoltage));
  intervalGroup_->setTitle(korean(texts::kCapSamplingInterval));
  channelTitleGroup_->setTitle(korean(texts::kCapChannelTitle));
  smoothingCheck_->setText(korean(texts::kCapSmoothing));
  englishCheck_->setText(korean(texts::kCapEnglish));
  rangeGroup_->setTitle(korean(texts::kCapRangeParameters));
  conversionGroup_->setTitle(korean(texts::kCapConversionParameter));
  relayGroup_->setTitle(korean(texts::kCapDoRelay));
  relayInterlockCheck_->setText(korean(texts::kCapInterlock));
  getConfigurationButton_->setText(korean(texts::kCapGetConfigure));
  coldJunctionGroup_->setTitle(korean(texts::kCapColdJunction));
  okButton_->setText(korean(texts::kCapOk));
  alarmGroup_->setTitle(korean(texts::kCapAlarmSet));
  relayDelayLabel_->setText(korean(texts::kCapRelayTime));
}

}  // namespace qelvo
