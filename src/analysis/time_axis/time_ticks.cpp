#include "analysis/time_axis/time_ticks.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace qelvo {
namespace {

constexpr double kSecondsPerDay = 86'400;
constexpr double kSecondsPerMonth = 30 * kSecondsPerDay;  // only to order and count steps
// Keys beyond the years 1 to 9999 carry no date.
constexpr double kMaxKeyMagnitude = 3e11;
// Between two labels: this many characters of blank.
constexpr int kGapChars = 3;
// However small the labels' characters are said to be, no more ticks than this.
constexpr double kMaxTicks = 100;

// Steps of whole seconds or less: ticks at whole multiples of the step.
constexpr double kClockSteps[] = {0.001, 0.002, 0.005, 0.01,   0.02,   0.05,   0.1,  0.2,
                                  0.5,   1,     2,     5,      10,     15,     30,   60,
                                  120,   300,   600,   900,    1800,   3600,   7200, 10800,
                                  21600, 43200, 86400, 172800, 604800, 1209600};
// Longer steps in whole months: on the first of the month, at multiples counted from year 0.
constexpr int kMonthSteps[] = {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200, 2400};

QDateTime WallClockOf(double key) {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(key * 1000.0)),
                                        QTimeZone::utc());
}

double KeyOf(const QDate& date) {
  return static_cast<double>(QDateTime(date, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch());
}

bool IsMidnight(double key) { return std::fmod(key, kSecondsPerDay) == 0; }

// A format that shows hours and minutes and nothing finer or coarser.
bool IsHourMinuteFormat(const QString& format) {
  const auto has = [&](char letter) { return format.contains(QLatin1Char(letter)); };
  return (has('h') || has('H')) && has('m') && !has('s') && !has('z') && !has('d') && !has('M') &&
         !has('y') && !has('a') && !has('A');
}

// How the ticks of one step are labelled.
struct LabelStyle {
  QString format;      // every tick but midnight
  QString dateFormat;  // a midnight tick, when it is labelled by its date alone
  bool dateAtMidnight = false;

  int Chars() const {
    return static_cast<int>(std::max(format.size(), dateAtMidnight ? dateFormat.size() : 0));
  }
  QString Label(double key) const {
    const QDateTime t = WallClockOf(key);
    return dateAtMidnight && IsMidnight(key) ? t.toString(dateFormat) : t.toString(format);
  }
};

LabelStyle StyleOf(double step, double lower, double upper, const QString& timeOfDayFormat) {
  const QDateTime first = WallClockOf(lower);
  const QDateTime last = WallClockOf(upper);
  const bool acrossYears = first.date().year() != last.date().year();
  const QString date = acrossYears ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("MM-dd");
  LabelStyle style;
  if (step >= kSecondsPerMonth) {
    style.format =
        step >= 12 * kSecondsPerMonth ? QStringLiteral("yyyy") : QStringLiteral("yyyy-MM");
    return style;
  }
  if (step >= kSecondsPerDay) {
    style.format = date;
    return style;
  }
  QString time;
  if (step < 1) {
    time = QStringLiteral("hh:mm:ss.zzz");
  } else if (step < 60) {
    time = QStringLiteral("hh:mm:ss");
  } else {
    time = IsHourMinuteFormat(timeOfDayFormat) ? timeOfDayFormat : QStringLiteral("hh:mm");
  }
  style.dateFormat = date;
  style.dateAtMidnight = first.date() != last.date();
  // Over a day or more a time of day comes back: the date tells the ticks apart.
  style.format = upper - lower >= kSecondsPerDay ? date + QLatin1Char(' ') + time : time;
  return style;
}

std::vector<double> ClockTicks(double step, double lower, double upper) {
  std::vector<double> keys;
  const double first = std::ceil(lower / step - 1e-9);
  const double last = std::floor(upper / step + 1e-9);
  for (double k = first; k <= last; ++k) {
    // Sub-second steps: the key rounded to the millisecond, as labels show it.
    keys.push_back(step < 1 ? std::round(k * step * 1000.0) / 1000.0 : k * step);
  }
  return keys;
}

std::vector<double> MonthTicks(int months, double lower, double upper) {
  std::vector<double> keys;
  const QDate start = WallClockOf(lower).date();
  int index = start.year() * 12 + start.month() - 1;
  index -= index % months;
  for (;; index += months) {
    if (index < 12) {
      continue;  // before the year 1
    }
    const double key = KeyOf(QDate(index / 12, index % 12 + 1, 1));
    if (key > upper) {
      break;
    }
    if (key >= lower) {
      keys.push_back(key);
    }
  }
  return keys;
}

// An estimate of the tick count of a step without making the ticks.
double TickCountOf(double step, double lower, double upper) {
  return std::floor((upper - lower) / step) + 1;
}

}  // namespace

TimeTicks ChooseTimeTicks(double lower, double upper, const TimeLabelRoom& room,
                          const QString& timeOfDayFormat) {
  TimeTicks result;
  if (!std::isfinite(lower) || !std::isfinite(upper) || std::fabs(lower) > kMaxKeyMagnitude ||
      std::fabs(upper) > kMaxKeyMagnitude) {
    return result;
  }
  if (upper < lower) {
    std::swap(lower, upper);
  }
  // Without a measured room, labels of about a dozen characters on a 600-pixel axis.
  const double axisPixels = room.axisPixels > 0 ? room.axisPixels : 600;
  const double charPixels = room.charPixels > 0 ? room.charPixels : 7;
  const auto fits = [&](double step, const LabelStyle& style) {
    const double count = TickCountOf(step, lower, upper);
    return count <= kMaxTicks && count * (style.Chars() + kGapChars) * charPixels <= axisPixels;
  };

  std::vector<double> keys;
  LabelStyle style;
  bool chosen = false;
  for (const double step : kClockSteps) {
    style = StyleOf(step, lower, upper, timeOfDayFormat);
    if (fits(step, style)) {
      result.step = step;
      keys = ClockTicks(step, lower, upper);
      chosen = true;
      break;
    }
  }
  if (!chosen) {
    for (const int months : kMonthSteps) {
      const double step = months * kSecondsPerMonth;
      style = StyleOf(step, lower, upper, timeOfDayFormat);
      // The longest step is taken when none fits.
      if (fits(step, style) || months == kMonthSteps[std::size(kMonthSteps) - 1]) {
        result.step = step;
        keys = MonthTicks(months, lower, upper);
        break;
      }
    }
  }
  if (keys.empty()) {
    // A range narrower than the finest step, or an axis too short for any: one label.
    result.step = std::max(upper - lower, 0.001);
    style = StyleOf(result.step, lower, upper, timeOfDayFormat);
    keys.push_back(std::round((lower + upper) / 2 * 1000.0) / 1000.0);
  }
  result.ticks.reserve(keys.size());
  for (const double key : keys) {
    result.ticks.push_back({key, style.Label(key)});
  }
  return result;
}

}  // namespace qelvo
