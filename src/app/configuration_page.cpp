/*
 * Moves the logger's settings between the page's controls and the two forms they arrive in: a
 * ConfigurationValues, or a LoggerSettings after a readout. Both ways in end by replacing
 * impossible_ and calling ShowImpossibleFields, which draws the error marks from impossible_ and
 * korean_ alone. Values goes the other way and collects the controls for the save. The per-channel
 * tables, the port and the relay are handed on to their groups.
 */
#include "app/configuration_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include "core/numbers.h"
#include "core/texts.h"

namespace qelvo {
namespace {
// The serial number edit after a stored reply: the colour of an inactive window caption, with
// black digits (contrast about 12:1; the disabled grey text would be under 4.5:1).
const QColor kInactiveCaption(191, 205, 219);
const QColor kSerialNumberText(Qt::black);
}  // namespace

// The control pointers are null until BuildControls has run, so it has to come before LayOut.
ConfigurationPage::ConfigurationPage(QWidget* parent) : QWidget(parent) {
  BuildControls();
  LayOut();
}

void ConfigurationPage::ShowValues(const ConfigurationValues& v) {
  modelLabel_->setText(v.ModelName);
  serialNumberEdit_->setText(v.SerialNumber);
  portGroup_->ShowPortIndex(v.PortIndex);
  thermocoupleTypeGroup_->SetItemIndex(v.TcType);
  conversionGroup_->Show(v);
  correctionA1Edit_->setText(v.A1Text);
  correctionA0Edit_->setText(v.A0Text);
  supplyVoltageEdit_->setText(v.SupplyText);
  intervalBox_->setValue(v.SampleIntervalMin);
  rangeGroup_->Show(v);
  smoothingCheck_->setChecked(v.Smoothing);
  alarmGroup_->Show(v);
  channelTitleGroup_->Show(v);
  impossible_ = v.Impossible;
  ShowImpossibleFields();
}

void ConfigurationPage::ShowEnglish(bool english) { englishCheck_->setChecked(english); }

// The supply voltage and correction texts are handed over as typed, neither parsed nor checked
// here. The relay delay is read although ShowValues does not set it.
ConfigurationValues ConfigurationPage::Values() const {
  ConfigurationValues page;
  page.PortIndex = portGroup_->ChosenPortIndex();
  page.TcType = thermocoupleTypeGroup_->ItemIndex();
  conversionGroup_->ReadInto(page);
  rangeGroup_->ReadInto(page);
  alarmGroup_->ReadInto(page);
  page.Smoothing = smoothingCheck_->isChecked();
  page.English = englishCheck_->isChecked();
  page.SampleIntervalMin = intervalBox_->value();
  page.SupplyText = supplyVoltageEdit_->text();
  page.A1Text = correctionA1Edit_->text();
  page.A0Text = correctionA0Edit_->text();
  page.RelayDelayMin = relayGroup_->RelayDelay();
  return page;
}

// Writes only part of the page: the port, sampling interval, smoothing, alarm limits and channel
// titles are not set from the reply here.
void ConfigurationPage::ShowReply(const LoggerSettings& r) {
  modelLabel_->setText(GetText(r.ModelName));
  serialNumberEdit_->setText(GetText(r.SerialNumber));
  // A type for which IsTypeIndex is false is passed on as -1 and not as the raw number from the
  // logger.
  thermocoupleTypeGroup_->SetItemIndex(IsTypeIndex(r.TcType) ? r.TcType : -1);
  conversionGroup_->ShowReply(r);
  // "%f" writes six decimals, so a correction of 1.5 appears as 1.500000.
  correctionA1Edit_->setText(QFormatC("%f", r.CorrA1));
  correctionA0Edit_->setText(QFormatC("%f", r.CorrA0));
  supplyVoltageEdit_->setText(QFormatC("%f", r.SupplyVoltage));
  rangeGroup_->ShowReply(r);
  // Replaces all the flags at once, so a mark left from earlier values goes when the reply's field
  // is possible.
  impossible_ = ImpossibleFieldsOf(r);
  ShowImpossibleFields();
}

void ConfigurationPage::ShowImpossibleFields() {
  // The empty string takes the mark away, so this can be called again at any time, whether or not
  // a mark is showing.
  ShowFieldError(supplyVoltageEdit_,
                 impossible_.Supply ? Pick(texts::kSupplyVoltageImpossible, korean_) : QString());
  rangeGroup_->ShowImpossible(impossible_, korean_);
}

void ConfigurationPage::KeepReadLogger() {
  portGroup_->KeepChosenPort();
  QPalette palette = serialNumberEdit_->palette();
  palette.setColor(QPalette::Base, kInactiveCaption);
  // A disabled edit is painted with the colours of the Disabled group, so the new colours have to
  // reach that group too.
  palette.setColor(QPalette::Disabled, QPalette::Base, kInactiveCaption);
  palette.setColor(QPalette::Text, kSerialNumberText);
  palette.setColor(QPalette::Disabled, QPalette::Text, kSerialNumberText);
  serialNumberEdit_->setPalette(palette);
}

void ConfigurationPage::ShowChoices(const Preferences& preferences) {
  channelTitleGroup_->ShowChoices(preferences);
  alarmGroup_->ShowChoices(preferences);
}

// `channel` has to be 1..6, as it indexes the group's table directly. DrivesRelay leaves the
// switch for the return below it, which gives every path a result: (3, Alarmed) is channel 3's
// Alarm box, (3, DrivesRelay) its Relay box.
QCheckBox* ConfigurationPage::ChoiceCheck(int channel, ChannelChoice choice) const {
  switch (choice) {
    case ChannelChoice::Shown:
      return channelTitleGroup_->ShowCheck(channel);
    case ChannelChoice::Alarmed:
      return alarmGroup_->AlarmCheck(channel);
    case ChannelChoice::DrivesRelay:
      break;
  }
  return alarmGroup_->RelayCheck(channel);
}

bool ConfigurationPage::ColdJunctionUsed() const { return coldJunctionCheck_->isChecked(); }

// Gives the text whether or not the box is checked, so a caller has to ask ColdJunctionUsed as
// well.
QString ConfigurationPage::ColdJunctionText() const { return coldJunctionEdit_->text(); }

bool ConfigurationPage::Smoothing() const { return smoothingCheck_->isChecked(); }

void ConfigurationPage::ApplyKoreanCaptions() {
  const auto korean = [](const TextPair& text) { return Pick(text, true); };
  restartNoteLabel_->setText(korean(texts::kCapRestartNote));
  modelCaption_->setText(korean(texts::kCapModel));
  serialNumberCaption_->setText(korean(texts::kCapSerialNumber));
  portGroup_->ApplyKoreanCaptions();
  thermocoupleTypeGroup_->setTitle(korean(texts::kCapTcType));
  correctionGroup_->setTitle(korean(texts::kCapVoltageCorrection));
  supplyVoltageGroup_->setTitle(korean(texts::kCapSupplyVoltage));
  intervalGroup_->setTitle(korean(texts::kCapSamplingInterval));
  channelTitleGroup_->ApplyKoreanCaptions();
  smoothingCheck_->setText(korean(texts::kCapSmoothing));
  englishCheck_->setText(korean(texts::kCapEnglish));
  rangeGroup_->setTitle(korean(texts::kCapRangeParameters));
  conversionGroup_->setTitle(korean(texts::kCapConversionParameter));
  relayGroup_->ApplyKoreanCaptions();
  coldJunctionGroup_->setTitle(korean(texts::kCapColdJunction));
  okButton_->setText(korean(texts::kCapOk));
  alarmGroup_->ApplyKoreanCaptions();
  atOnceNoteLabel_->setText(korean(texts::kCapAtOnceNote));
  // Has to be set before the marks are drawn again, since their text is picked by korean_;
  // otherwise an error already showing would stay in English.
  korean_ = true;
  ShowImpossibleFields();
}

}  // namespace qelvo
