#pragma once
// The link indicator beside Start and Stop: four lamps stacked on one spot, a red pair and a
// green pair, each a lit and a dark image. While a recording runs, each accepted line flips
// the current pair between its two images; the alarm check makes the green pair current
// during an alarm and the red one after it. No recording: every lamp is hidden.

#include <QWidget>

#include <array>

class QLabel;

namespace qelvo {

class LinkIndicator : public QWidget {
  Q_OBJECT

 public:
  enum class Pair { Red, Green };

  explicit LinkIndicator(QWidget* parent = nullptr);

  // Every lamp hidden, the red pair current: no recording runs.
  void Reset();
  // Hides all four lamps; the current pair stays.
  void HideAll();
  // Shows the red pair's lit lamp (Start, before the port opens) or hides it again.
  void SetRedLitVisible(bool visible);
  // Hides both lamps of the current pair and makes `pair` current, its lit lamp next.
  void MakeCurrent(Pair pair);
  // A line was accepted: the current pair shows its other lamp.
  void Flip();
  Pair Current() const { return current_; }

 private:
  std::array<QLabel*, 2> Lamps(Pair pair) const;

  QLabel* redLit_;
  QLabel* redDark_;
  QLabel* greenLit_;
  QLabel* greenDark_;
  Pair current_ = Pair::Red;
  bool litShown_ = false;  // the current pair shows its lit lamp
};

}  // namespace qelvo
