#pragma once
// The Configuration page's D/O relay: the interlock (the logger's relay follows channel 1's
// alarm) and the relay delay in minutes.

#include <QCheckBox>
#include <QGroupBox>

#include "core/guarded_connect.h"

class QLabel;

namespace qelvo {

class StepSpinBox;

class RelayGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit RelayGroup(QWidget* parent);

  bool Interlock() const { return interlockCheck_->isChecked(); }
  int RelayDelay() const;
  void ShowRelayDelay(int minutes);
  void ApplyKoreanCaptions();

  template <typename Receiver, typename Slot>
  void OnInterlockClicked(Receiver* receiver, Slot slot) {
    ConnectGuarded(interlockCheck_, &QCheckBox::clicked, receiver, slot);
  }

 private:
  QCheckBox* interlockCheck_;
  QLabel* delayLabel_;
  StepSpinBox* delayBox_;
};

}  // namespace qelvo
