#pragma once
// The Configuration page: the logger's settings (record 0) in controls. It shows a
// ConfigurationValues (start-up) or a readout's reply, and gives its controls back as a
// ConfigurationValues for the save. What the user does on it reaches the window through the
// On... methods, each a guarded connection to the control (an exception in the window's
// handler is logged with that control, as for any other handler).
//
// The port, the relay and the per-channel tables are groups of their own; the window
// reaches the ones it works with through Port(), Relay() and AlarmLimits(). Beside record 0
// the page shows the per-channel choices of the preferences (Show, Alarm, Relay).

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "app/channel_groups.h"
#include "app/configuration_values.h"
#include "app/port_group.h"
#include "app/relay_group.h"
#include "core/guarded_connect.h"
#include "core/preferences.h"
#include "core/settings.h"
#include "ui/widgets.h"

class QGroupBox;
class QLabel;

namespace qelvo {

class ConfigurationPage : public QWidget {
  Q_OBJECT

 public:
  explicit ConfigurationPage(QWidget* parent = nullptr);

  // Record 0 as start-up shows it; the relay delay and the language are set apart.
  void ShowValues(const ConfigurationValues& values);
  void ShowEnglish(bool english);
  // The controls as the save reads them (the port as ChosenPortIndex, the titles apart).
  ConfigurationValues Values() const;
  // The record after a readout stored the logger's reply into it.
  void ShowReply(const LoggerSettings& record);
  // Both show a supply voltage or an input range that no logger can have in error (the
  // conversion gives no reading for it), and clear the mark of a field that is possible again.
  // The readout's reply was stored: the logger stays chosen for this run.
  void KeepReadLogger();

  // The type combos after the logger-wide type changed to `tcType`.
  void ApplyTypeCombos(int tcType) { conversionGroup_->ApplyTypeCombos(tcType); }
  int ThermocoupleType() const { return thermocoupleTypeGroup_->ItemIndex(); }
  int SampleIntervalMinutes() const { return intervalBox_->value(); }
  // The channel titles (1..6); the cold junction and smoothing inputs of the conversion.
  QString ChannelTitle(int channel) const { return channelTitleGroup_->Title(channel); }
  bool ColdJunctionUsed() const;
  QString ColdJunctionText() const;
  bool Smoothing() const;

  PortGroup& Port() { return *portGroup_; }
  const PortGroup& Port() const { return *portGroup_; }
  RelayGroup& Relay() { return *relayGroup_; }
  const RelayGroup& Relay() const { return *relayGroup_; }
  AlarmLimitGroup& AlarmLimits() { return *alarmGroup_; }

  // The Show, Alarm and Relay boxes of every channel as `preferences` holds them.
  void ShowChoices(const Preferences& preferences);
  QCheckBox* ChoiceCheck(int channel, ChannelChoice choice) const;

  void ApplyKoreanCaptions();

  // ---- what the user does ----
  template <typename Receiver, typename Slot>
  void OnOkClicked(Receiver* receiver, Slot slot) {
    ConnectGuarded(okButton_, &QPushButton::clicked, receiver, slot);
  }
  template <typename Receiver, typename Slot>
  void OnThermocoupleTypeClicked(Receiver* receiver, Slot slot) {
    ConnectGuarded(thermocoupleTypeGroup_, &RadioGroup::ItemClicked, receiver, slot);
  }
  // A channel's type combo chosen (with "H").
  template <typename Receiver, typename Slot>
  void OnChannelTypeChosen(Receiver* receiver, Slot slot) {
    conversionGroup_->OnChannelTypeChosen(receiver, slot);
  }
  // The interval's arrows (typing stores nothing until the save).
  template <typename Receiver, typename Slot>
  void OnIntervalStepped(Receiver* receiver, Slot slot) {
    ConnectGuarded(intervalBox_, &StepSpinBox::Stepped, receiver, slot);
  }
  // The title edit of a channel (1..6) changed.
  template <typename Receiver, typename Slot>
  void OnChannelTitleEdited(int channel, Receiver* receiver, Slot slot) {
    channelTitleGroup_->OnTitleEdited(channel, receiver, slot);
  }
  // The user clicked a choice box: slot(channel, choice, checked).
  template <typename Receiver, typename Slot>
  void OnChannelChoiceClicked(Receiver* receiver, Slot slot) {
    for (int n = kFirstMeasuringChannel; n <= kLastMeasuringChannel; ++n) {
      for (const ChannelChoice choice :
           {ChannelChoice::Shown, ChannelChoice::Alarmed, ChannelChoice::DrivesRelay}) {
        ConnectGuarded(ChoiceCheck(n, choice), &QCheckBox::clicked, receiver,
                       [slot, n, choice](bool checked) mutable { slot(n, choice, checked); });
      }
    }
  }

 private:
  void BuildControls();  // configuration_page_build.cpp
  void LayOut();
  // Marks the fields of impossible_ in error, in the page's language, and clears the others.
  void ShowImpossibleFields();

  ImpossibleFields impossible_;
  bool korean_ = false;

  QLabel* modelCaption_ = nullptr;
  QLabel* modelLabel_ = nullptr;
  QLabel* serialNumberCaption_ = nullptr;
  QLineEdit* serialNumberEdit_ = nullptr;
  QCheckBox* englishCheck_ = nullptr;
  PortGroup* portGroup_ = nullptr;
  QGroupBox* supplyVoltageGroup_ = nullptr;
  QLineEdit* supplyVoltageEdit_ = nullptr;
  RadioGroup* thermocoupleTypeGroup_ = nullptr;
  RangeGroup* rangeGroup_ = nullptr;
  ConversionGroup* conversionGroup_ = nullptr;
  AlarmLimitGroup* alarmGroup_ = nullptr;
  QGroupBox* correctionGroup_ = nullptr;
  QLineEdit* correctionA1Edit_ = nullptr;
  QLineEdit* correctionA0Edit_ = nullptr;
  ChannelTitleGroup* channelTitleGroup_ = nullptr;
  RelayGroup* relayGroup_ = nullptr;
  QGroupBox* coldJunctionGroup_ = nullptr;
  QCheckBox* coldJunctionCheck_ = nullptr;
  QLineEdit* coldJunctionEdit_ = nullptr;
  QGroupBox* intervalGroup_ = nullptr;
  StepSpinBox* intervalBox_ = nullptr;
  QCheckBox* smoothingCheck_ = nullptr;
  QLabel* restartNoteLabel_ = nullptr;
  QLabel* atOnceNoteLabel_ = nullptr;
  QPushButton* okButton_ = nullptr;
};

}  // namespace qelvo
