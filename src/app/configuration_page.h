#pragma once
// The Configuration page: the logger's settings (record 0) in controls. It shows a
// ConfigPageValues (start-up) or a readout's reply, and gives its controls back as a
// ConfigPageValues for the save. What the user does on it reaches the window through the
// On... methods, each a guarded connection to the control (an exception in the window's
// handler is logged with that control, as for any other handler).
//
// Channels 3 to 6 have their rows built but hidden: their values travel from the record
// through the page back into it.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>

#include "app/config_page.h"
#include "core/guarded_connect.h"
#include "core/settings.h"
#include "ui/widgets.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace qelvo {

class ConfigurationPage : public QWidget {
  Q_OBJECT

 public:
  explicit ConfigurationPage(QWidget* parent = nullptr);

  // Record 0 as start-up shows it; the relay delay and the language are set apart.
  void ShowValues(const ConfigPageValues& values);
  void ShowRelayDelay(int minutes);
  void ShowEnglish(bool english);
  // The controls as the save reads them (the port as ChosenPortIndex, the titles apart).
  ConfigPageValues Values() const;
  // The record after a readout stored the logger's reply into it.
  void ShowReply(const LoggerSettings& record);
  // The readout's reply was stored: the logger stays chosen for this run.
  void KeepReadLogger();
  // Get Configure is disabled while a readout runs.
  void SetReadoutRunning(bool running);

  // The type combos after the logger-wide type changed to `tcType`.
  void ApplyTypeCombos(int tcType);
  int ThermocoupleType() const;
  int SampleIntervalMinutes() const;
  // The port item that the port box's text names: typed text that names no item is item 0,
  // no port. An empty box that was never set to an item (a damaged stored index) is -1.
  int ChosenPortIndex() const;

  // Alarm side: the interlock, the relay delay and the limit edits of channels 1..6.
  bool Interlock() const;
  int RelayDelay() const;
  QString HighLimitText(int channel) const;
  QString LowLimitText(int channel) const;
  void SetHighLimitText(int channel, const QString& text);
  void SetLowLimitText(int channel, const QString& text);
  // Channel titles 1 and 2; the cold junction and smoothing inputs of the conversion.
  QString ChannelTitle(int channel) const;
  bool ColdJunctionUsed() const;
  QString ColdJunctionText() const;
  bool Smoothing() const;

  void ApplyKoreanCaptions();

  // ---- what the user does ----
  template <typename Receiver, typename Slot>
  void OnOkClicked(Receiver* receiver, Slot slot) {
    ConnectGuarded(okButton_, &QPushButton::clicked, receiver, slot);
  }
  template <typename Receiver, typename Slot>
  void OnGetConfigurationClicked(Receiver* receiver, Slot slot) {
    ConnectGuarded(getConfigurationButton_, &QPushButton::clicked, receiver, slot);
  }
  template <typename Receiver, typename Slot>
  void OnThermocoupleTypeClicked(Receiver* receiver, Slot slot) {
    ConnectGuarded(thermocoupleTypeGroup_, &RadioGroup::ItemClicked, receiver, slot);
  }
  // The interval's arrows (typing stores nothing until the save).
  template <typename Receiver, typename Slot>
  void OnIntervalStepped(Receiver* receiver, Slot slot) {
    ConnectGuarded(intervalBox_, &StepSpinBox::Stepped, receiver, slot);
  }
  template <typename Receiver, typename Slot>
  void OnRelayInterlockClicked(Receiver* receiver, Slot slot) {
    ConnectGuarded(relayInterlockCheck_, &QCheckBox::clicked, receiver, slot);
  }
  // The title edit of channel 1 or 2 changed.
  template <typename Receiver, typename Slot>
  void OnChannelTitleEdited(int channel, Receiver* receiver, Slot slot) {
    ConnectGuarded(channel == 1 ? channelTitle1Edit_ : channelTitle2Edit_, &QLineEdit::textChanged,
                   receiver, slot);
  }
  template <typename Receiver, typename Slot>
  void OnHighLimitEdited(int channel, Receiver* receiver, Slot slot) {
    ConnectGuarded(highLimitEdits_[static_cast<std::size_t>(channel)], &QLineEdit::textChanged,
                   receiver, slot);
  }
  template <typename Receiver, typename Slot>
  void OnLowLimitEdited(int channel, Receiver* receiver, Slot slot) {
    ConnectGuarded(lowLimitEdits_[static_cast<std::size_t>(channel)], &QLineEdit::textChanged,
                   receiver, slot);
  }

 private:
  // Controls of one kind for channels 1..6; entry 0 is unused.
  template <typename T>
  using ChannelControls = std::array<T*, kChannelCount>;

  void BuildControls();  // configuration_page_build.cpp
  void LayOut();

  QLabel* modelCaption_ = nullptr;
  QLabel* modelLabel_ = nullptr;
  QLabel* serialNumberCaption_ = nullptr;
  QLineEdit* serialNumberEdit_ = nullptr;
  QCheckBox* englishCheck_ = nullptr;
  QGroupBox* portGroup_ = nullptr;
  QComboBox* portCombo_ = nullptr;
  QPushButton* getConfigurationButton_ = nullptr;
  QGroupBox* supplyVoltageGroup_ = nullptr;
  QLineEdit* supplyVoltageEdit_ = nullptr;
  RadioGroup* thermocoupleTypeGroup_ = nullptr;
  QGroupBox* rangeGroup_ = nullptr;
  QLabel* range0Label_ = nullptr;
  QGroupBox* conversionGroup_ = nullptr;
  QGroupBox* alarmGroup_ = nullptr;
  QGroupBox* correctionGroup_ = nullptr;
  QLineEdit* correctionA1Edit_ = nullptr;
  QLineEdit* correctionA0Edit_ = nullptr;
  QGroupBox* channelTitleGroup_ = nullptr;
  QLineEdit* channelTitle1Edit_ = nullptr;
  QLineEdit* channelTitle2Edit_ = nullptr;
  QGroupBox* relayGroup_ = nullptr;
  QCheckBox* relayInterlockCheck_ = nullptr;
  QLabel* relayDelayLabel_ = nullptr;
  StepSpinBox* relayDelayBox_ = nullptr;
  QGroupBox* coldJunctionGroup_ = nullptr;
  QCheckBox* coldJunctionCheck_ = nullptr;
  QLineEdit* coldJunctionEdit_ = nullptr;
  QGroupBox* intervalGroup_ = nullptr;
  StepSpinBox* intervalBox_ = nullptr;
  QCheckBox* smoothingCheck_ = nullptr;
  QLabel* restartNoteLabel_ = nullptr;
  QPushButton* okButton_ = nullptr;

  // Control tables, by channel 1..6.
  ChannelControls<QComboBox> rangeCombos_{};
  ChannelControls<QLineEdit> t1Edits_{};
  ChannelControls<QLineEdit> t0Edits_{};
  ChannelControls<QComboBox> channelTypeCombos_{};
  ChannelControls<QLineEdit> highLimitEdits_{};
  ChannelControls<QLineEdit> lowLimitEdits_{};
};

}  // namespace qelvo
