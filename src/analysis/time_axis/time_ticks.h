#pragma once
// The ticks of a time axis and their labels, chosen from the range shown and the room the
// labels have. Keys are seconds since 1970-01-01 00:00 of the wall clock, read as UTC (the
// chart's keys): a whole day is a multiple of 86,400, whatever the clock did that day.
//
// Labels are never empty and never repeat within a choice: steps under a minute show
// seconds (under a second, milliseconds); a range of a day or more shows the date
// ("MM-dd hh:mm", and the date alone at midnight); a range under a day shows the time of
// day in the chart's own format ("hh:mm"), and the date alone at a midnight inside it.

#include <QString>

#include <vector>

namespace qelvo {

struct TimeTick {
  double key = 0;
  QString label;

  bool operator==(const TimeTick&) const = default;
};

struct TimeTicks {
  double step = 0;  // seconds between ticks (a month step counts 30 days)
  std::vector<TimeTick> ticks;
};

// The room along the axis: its length and the width of one label character (digits, '-',
// ':' and the blank are about as wide as each other in the label fonts).
struct TimeLabelRoom {
  double axisPixels = 0;
  double charPixels = 0;
};

// The finest step whose labels fit side by side (with a gap of a few characters), its
// ticks at whole multiples of the step within [lower, upper]: seconds and minutes at whole
// ones, days at midnight, months on the first, years on the first of January.
// `timeOfDayFormat` is the chart's label format (QDateTime's letters, as "hh:mm"); it
// labels minute and hour steps of a range under a day when it shows hours and minutes and
// nothing finer or coarser. A range too small for any step gets one tick in its middle.
TimeTicks ChooseTimeTicks(double lower, double upper, const TimeLabelRoom& room,
                          const QString& timeOfDayFormat = QStringLiteral("hh:mm"));

}  // namespace qelvo
