#pragma once
// The Configuration page's per-channel tables, one group box each: the input ranges, the
// conversion parameters (T1, T0 and the type of each channel) and the alarm limits. Each
// has a row for channels 1..6; rows 3 to 6 are built but hidden. They show their part of a
// ConfigurationValues and read it back for the save.

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "app/configuration_values.h"
#include "app/page_controls.h"
#include "core/guarded_connect.h"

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
  static QLineEdit* Edit(const ChannelControls<QLineEdit>& edits, int channel) {
    return edits[static_cast<std::size_t>(channel)];
  }

  ChannelControls<QLineEdit> highLimitEdits_{};
  ChannelControls<QLineEdit> lowLimitEdits_{};
};

}  // namespace qelvo
