#pragma once
// The Configuration page's per-channel tables, one group box each, side by side with their
// rows lined up: the input ranges, the conversion parameters (T1, T0 and the type of each
// channel), the alarm limits with the Alarm and Relay choices, and the channel titles with
// the Show choice. Each has a row for channels 1..6. They show their part of a
// ConfigurationValues (the choices: of the Preferences) and read it back for the save.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "app/configuration_values.h"
#include "app/page_controls.h"
#include "core/guarded_connect.h"
#include "core/preferences.h"

namespace qelvo {

class RangeGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit RangeGroup(QWidget* parent);

  void Show(const ConfigurationValues& values);
  void ReadInto(ConfigurationValues& values) const;
  // The ranges of a readout's reply, R0 among them.
  void ShowReply(const LoggerSettings& record);
  // The ranges no logger can have in error (R0 among them), the others clear.
  void ShowImpossible(const ImpossibleFields& fields, bool korean);

 private:
  QLabel* range0Label_;
  ChannelControls<QComboBox> rangeCombos_{};
};

class ConversionGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit ConversionGroup(QWidget* parent);

  void Show(const ConfigurationValues& values);
  void ReadInto(ConfigurationValues& values) const;
  void ShowReply(const LoggerSettings& record);
  // The type combos after the logger-wide type changed to `tcType`.
  void ApplyTypeCombos(int tcType);

  // The user chose a channel's type (the combos are enabled for "H" only).
  template <typename Receiver, typename Slot>
  void OnChannelTypeChosen(Receiver* receiver, Slot slot) {
    for (std::size_t n = 1; n < kChannelCount; ++n) {
      ConnectGuarded(channelTypeCombos_[n], &QComboBox::activated, receiver, slot);
    }
  }

 private:
  ChannelControls<QLineEdit> t1Edits_{};
  ChannelControls<QLineEdit> t0Edits_{};
  ChannelControls<QComboBox> channelTypeCombos_{};
};

class AlarmLimitGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit AlarmLimitGroup(QWidget* parent);

  void Show(const ConfigurationValues& values);
  void ReadInto(ConfigurationValues& values) const;

  QString HighLimitText(int channel) const { return Edit(highLimitEdits_, channel)->text(); }
  QString LowLimitText(int channel) const { return Edit(lowLimitEdits_, channel)->text(); }
  void SetHighLimitText(int channel, const QString& text) {
    Edit(highLimitEdits_, channel)->setText(text);
  }
  void SetLowLimitText(int channel, const QString& text) {
    Edit(lowLimitEdits_, channel)->setText(text);
  }

  // The Alarm and Relay boxes of each channel; a Relay box is enabled while its Alarm box is
  // checked.
  void ShowChoices(const Preferences& preferences);
  QCheckBox* AlarmCheck(int channel) const { return alarmChecks_[Index(channel)]; }
  QCheckBox* RelayCheck(int channel) const { return relayChecks_[Index(channel)]; }
  void ApplyKoreanCaptions();

  // A limit edit's text changed (typed, or put back by the window).
  template <typename Receiver, typename Slot>
  void OnHighLimitEdited(int channel, Receiver* receiver, Slot slot) {
    ConnectGuarded(Edit(highLimitEdits_, channel), &QLineEdit::textChanged, receiver, slot);
  }
  template <typename Receiver, typename Slot>
  void OnLowLimitEdited(int channel, Receiver* receiver, Slot slot) {
    ConnectGuarded(Edit(lowLimitEdits_, channel), &QLineEdit::textChanged, receiver, slot);
  }

 private:
  static std::size_t Index(int channel) { return static_cast<std::size_t>(channel); }
  static QLineEdit* Edit(const ChannelControls<QLineEdit>& edits, int channel) {
    return edits[Index(channel)];
  }
  void EnableRelayChecks();
  void ApplyCaptions(bool korean);

  QLabel* alarmCaption_;
  QLabel* relayCaption_;
  ChannelControls<QLineEdit> highLimitEdits_{};
  ChannelControls<QLineEdit> lowLimitEdits_{};
  ChannelControls<QCheckBox> alarmChecks_{};
  ChannelControls<QCheckBox> relayChecks_{};
};

class ChannelTitleGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit ChannelTitleGroup(QWidget* parent);

  void Show(const ConfigurationValues& values);
  QString Title(int channel) const { return titleEdits_[Index(channel)]->text(); }
  void ShowChoices(const Preferences& preferences);
  QCheckBox* ShowCheck(int channel) const { return showChecks_[Index(channel)]; }
  void ApplyKoreanCaptions();

  template <typename Receiver, typename Slot>
  void OnTitleEdited(int channel, Receiver* receiver, Slot slot) {
    ConnectGuarded(titleEdits_[Index(channel)], &QLineEdit::textChanged, receiver, slot);
  }

 private:
  static std::size_t Index(int channel) { return static_cast<std::size_t>(channel); }
  void ApplyCaptions(bool korean);

  QLabel* showCaption_;
  ChannelControls<QLineEdit> titleEdits_{};
  ChannelControls<QCheckBox> showChecks_{};
};

}  // namespace qelvo
