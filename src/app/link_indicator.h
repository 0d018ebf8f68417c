#pragma once
// The link indicator beside Start and Stop: four lamps stacked on one spot, a red pair and a
// green pair, each a lit and a dark image. While a recording runs, each accepted line flips
// the current pair between its two images; the alarm check makes the green pair current
// during an alarm and the red one after it. No recording: every lamp is hidden.
//
// Beside the lamps a label shows the logger's D/O relay as it was last commanded ("Relay on",
// "Relay off"), as the recording engine reports it; empty until a command has gone out. It
// stays after Stop, since the logger keeps its relay as it was told.

#include <QWidget>

#include <array>

#include "record/alarm/alarm_monitor.h"  // IndicatorPair: the pair the alarm check makes current
#include "record/recording_listener.h"

class QLabel;

namespace qelvo {

class LinkIndicator : public QWidget {
  Q_OBJECT

 public:
  explicit LinkIndicator(QWidget* parent = nullptr);

  // Every lamp hidden, the red pair current: no recording runs.
  void Reset();
  // Hides all four lamps; the current pair stays.
  void HideAll();
  // Shows the red pair's lit lamp (Start, before the port opens) or hides it again.
  void SetRedLitVisible(bool visible);
  // Hides both lamps of the current pair and makes `pair` current, its lit lamp next.
  void MakeCurrent(IndicatorPair pair);
  // A line was accepted: the current pair shows its other lamp.
  void Flip();
  IndicatorPair Current() const { return current_; }

  // The relay's state as the engine last commanded it.
  void ShowRelay(RelayState state);
  void SetKorean(bool korean);

 private:
  std::array<QLabel*, 2> Lamps(IndicatorPair pair) const;
  void ShowRelayText();

  QWidget* lampSpot_;
  QLabel* redLit_;
  QLabel* redDark_;
  QLabel* greenLit_;
  QLabel* greenDark_;
  QLabel* relayLabel_;
  IndicatorPair current_ = IndicatorPair::kRed;
  bool litShown_ = false;  // the current pair shows its lit lamp
  RelayState relay_ = RelayState::kUnknown;
  bool korean_ = false;
};

}  // namespace qelvo
