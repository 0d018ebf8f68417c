#pragma once
// The Configuration page's communication port: the port box ("None", COM1 to COM10, or a
// typed name) and Get Configure, which reads the logger's configuration on that port.

#include <QGroupBox>
#include <QPushButton>

#include "core/guarded_connect.h"

class QComboBox;

namespace qelvo {

class PortGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit PortGroup(QWidget* parent);

  // Shows a stored port index; one outside the list leaves the box empty.
  void ShowPortIndex(int index);
  // The port item that the port box's text names: typed text that names no item is item 0,
  // no port. An empty box that was never set to an item (a damaged stored index) is -1.
  int ChosenPortIndex() const;
  // Get Configure is disabled while a readout runs.
  void SetReadoutRunning(bool running);
  // The readout's reply was stored: the port and Get Configure are locked for this run.
  void KeepChosenPort();
  void ApplyKoreanCaptions();

  template <typename Receiver, typename Slot>
  void OnGetConfigurationClicked(Receiver* receiver, Slot slot) {
    ConnectGuarded(getConfigurationButton_, &QPushButton::clicked, receiver, slot);
  }

 private:
  QComboBox* portCombo_;
  QPushButton* getConfigurationButton_;
};

}  // namespace qelvo
