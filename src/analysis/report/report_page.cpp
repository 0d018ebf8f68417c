#include "analysis/report/report_page.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/time_axis/time_ticks.h"
#include "core/channel_palette.h"
#include "core/datetime.h"
#include "core/figures.h"
#include "core/texts.h"

namespace qelvo {
namespace {

constexpr double kMargin = 36;  // half an inch
constexpr double kChartHeight = 290;
constexpr double kValueLabelWidth = 44;
constexpr double kTimeLabelHeight = 16;

// The channels' colours are the window's chart's (core/channel_palette.h).
QColor ColourOf(const PaletteColor& c) { return {c.red, c.green, c.blue}; }
const QColor kHighLimitColour = ColourOf(kHighLimitColor);
const QColor kGrey(0x60, 0x60, 0x60);

// A font that carries Hangul, at `points`. Unshaped: HarfBuzz gives the digits of a Latin
// run glyphs that the PDF's text map does not name, so a reader of the PDF would lose them.
QFont PageFont(double points, bool bold = false) {
  QFont font;
  const QStringList families = QFontDatabase::families();
  for (const char* name : {"Noto Sans CJK KR", "Noto Sans KR", "NanumGothic"}) {
    if (families.contains(QString::fromLatin1(name))) {
      font.setFamily(QString::fromLatin1(name));
      break;
    }
  }
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

QString T(const TextPair& text, const ReportContent& c) { return Pick(text, c.korean); }

QString TimeText(double dateTimeValue) { return DateTimeText(dateTimeValue); }

QString RangeText(const RecordWindow& window) {
  const auto text = [](double v) {
    return FromDateTimeValue(v).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  };
  return text(window.from) + QStringLiteral(" ~ ") + text(window.to);
}

// A reading, a mean or a limit at its resolution (core/figures.h).
QString FigureString(double value, Figure figure) {
  return QString::fromStdString(FigureText(value, figure));
}

QString DurationText(double seconds) {
  const auto whole = static_cast<long long>(std::llround(seconds));
  return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

// The chart's key of a date-time value: wall-clock seconds since 1970, as the time axis
// counts.
std::optional<double> KeyOf(double dateTimeValue) {
  const std::optional<std::int64_t> ms = WallClockMsSince1970(dateTimeValue);
  return ms ? std::optional<double>(static_cast<double>(*ms) / 1000.0) : std::nullopt;
}

// Round value ticks, about `wanted` of them over [low, high].
std::vector<double> ValueTicks(double low, double high, int wanted) {
  const double raw = (high - low) / std::max(wanted, 1);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    step = factor * magnitude;
    if (step >= raw) {
      break;
    }
  }
  std::vector<double> ticks;
  for (double v = std::ceil(low / step) * step; v <= high + step * 1e-9; v += step) {
    ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
  }
  return ticks;
}

// A shown channel's line: its colour, and channel 2 dashed, as the window's chart draws them.
QPen ChannelPen(int channel) {
  return QPen(ColourOf(ChannelColor(channel)), 1.4, channel == 2 ? Qt::DashLine : Qt::SolidLine);
}

// The legend's name of a channel's line: its title, or "CHn" without one.
QString SeriesName(const ReportSeries& series) {
  return series.title.isEmpty() ? QStringLiteral("CH%1").arg(series.channel) : series.title;
}

// The value range of the shown channels' readings, a little wider; none without a reading.
std::optional<std::pair<double, double>> ValueRange(const ReportContent& c) {
  std::optional<std::pair<double, double>> range;
  for (const ReportSeries& series : c.series) {
    for (const SeriesPoint& p : series.points) {
      if (IsNoReadingValue(p.value) || p.time < c.window.from || p.time > c.window.to) {
        continue;
      }
      range =
          range ? std::make_pair(std::min(range->first, p.value), std::max(range->second, p.value))
                : std::make_pair(p.value, p.value);
    }
  }
  if (range) {
    const double pad = std::max((range->second - range->first) * 0.05, 0.5);
    range->first -= pad;
    range->second += pad;
  }
  return range;
}

class PagePainter {
 public:
  PagePainter(QPainter& painter, const QRectF& page, const ReportContent& content)
      : p_(painter),
        c_(content),
        left_(page.left() + kMargin),
        right_(page.right() - kMargin),
        bottom_(page.bottom() - kMargin),
        top_(page.top() + kMargin),
        y_(top_),
        fontScale_(72.0 / painter.device()->logicalDpiY()) {}

  void Paint() {
    p_.save();
    Heading();
    Chart();
    Statistics();
    Source();
    AlarmEvents();
    Audit();
    p_.restore();
  }

 private:
  double Width() const { return right_ - left_; }
  // A font of `points` typographic points on this page. A font's point size counts in the
  // device's resolution, before the painter's scale: on a printer of 1200 dots per inch,
  // whose painter is scaled to points, a font of 10 points would come out 16.7 times as
  // large. The PDF writer's 72 dots per inch are points already.
  QFont Font(double points, bool bold = false) const { return PageFont(points * fontScale_, bold); }
  // Measured on the page's own device, in the painter's units (a font of Font()).
  QFontMetricsF Metrics(const QFont& font) const { return QFontMetricsF(font, p_.device()); }

  // One line of text at the current position; returns its height.
  void Line(const QString& text, const QFont& font, const QColor& colour = Qt::black) {
    p_.setFont(font);
    p_.setPen(colour);
    const QFontMetricsF metrics = Metrics(font);
    p_.drawText(QRectF(left_, y_, Width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(text, Qt::ElideRight, Width()));
    y_ += metrics.height();
  }

  // An event log entry; one that was cut says so at its end, which is never elided.
  void EventLine(const EventLogEntry& entry, const QFont& font) {
    if (entry.cutFrom == 0) {
      Line(entry.text, font);
      return;
    }
    const QString note = T(texts::kReportEntryCut, c_)
                             .arg(QString::number(entry.cutFrom),
                                  QString::number(static_cast<qulonglong>(kEventLogEntryLimit)));
    const QFontMetricsF metrics = Metrics(font);
    const double noteWidth = std::min(metrics.horizontalAdvance(note), Width());
    p_.setFont(font);
    p_.setPen(Qt::black);
    p_.drawText(QRectF(left_, y_, Width() - noteWidth, metrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(entry.text, Qt::ElideRight, Width() - noteWidth));
    p_.setPen(kGrey);
    p_.drawText(QRectF(right_ - noteWidth, y_, noteWidth, metrics.height()),
                Qt::AlignRight | Qt::AlignVCenter,
                metrics.elidedText(note, Qt::ElideRight, noteWidth));
    y_ += metrics.height();
  }

  void Heading() {
    Line(T(texts::kReportHeading, c_), Font(9), kGrey);
    Line(c_.jobTitle, Font(17, true));
    y_ += 4;
    const QFont info = Font(9.5);
    Line(T(texts::kReportLogger, c_) + QStringLiteral(": ") + c_.modelName +
             QStringLiteral("    ") + T(texts::kReportSerialNumber, c_) + QStringLiteral(": ") +
             c_.serialNumber,
         info);
    Line(T(texts::kReportRange, c_) + QStringLiteral(": ") + RangeText(c_.window), info);
    Line(T(texts::kReportRecords, c_) + QStringLiteral(": ") + QString::number(c_.records), info);
    y_ += 8;
  }

  void Chart() {
    const QFont titleFont = Font(10.5, true);
    Line(c_.chartTitle, titleFont, Qt::blue);
    const QFont labelFont = Font(7.5);
    const QFontMetricsF metrics = Metrics(labelFont);
    const QRectF plot(left_ + kValueLabelWidth, y_ + 4, Width() - kValueLabelWidth,
                      kChartHeight - kTimeLabelHeight - 4);
    p_.setFont(labelFont);

    const std::optional<std::pair<double, double>> values = ValueRange(c_);
    const double low = values ? values->first : 0;
    const double high = values ? values->second : 100;
    const double keyFrom = KeyOf(c_.window.from).value_or(0);
    const double keyTo = KeyOf(c_.window.to).value_or(keyFrom + 1);
    const auto x = [&](double key) {
      return plot.left() + (key - keyFrom) / std::max(keyTo - keyFrom, 1e-3) * plot.width();
    };
    const auto y = [&](double value) {
      return plot.bottom() - (value - low) / (high - low) * plot.height();
    };

    // Grid and labels.
    p_.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 0.5));
    const std::vector<double> valueTicks = ValueTicks(low, high, 6);
    for (const double v : valueTicks) {
      p_.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 0.5));
      p_.drawLine(QPointF(plot.left(), y(v)), QPointF(plot.right(), y(v)));
      p_.setPen(Qt::black);
      p_.drawText(
          QRectF(left_, y(v) - metrics.height() / 2, kValueLabelWidth - 4, metrics.height()),
          Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'g', 6));
    }
    const TimeTicks timeTicks = ChooseTimeTicks(
        keyFrom, keyTo, {plot.width(), metrics.horizontalAdvance(QLatin1Char('0'))});
    for (const TimeTick& tick : timeTicks.ticks) {
      p_.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 0.5));
      p_.drawLine(QPointF(x(tick.key), plot.top()), QPointF(x(tick.key), plot.bottom()));
      p_.setPen(Qt::black);
      const double w = metrics.horizontalAdvance(tick.label);
      p_.drawText(QRectF(x(tick.key) - w / 2, plot.bottom() + 2, w, metrics.height()),
                  Qt::AlignCenter, tick.label);
    }
    // The value axis title, turned.
    p_.save();
    p_.translate(left_ - 2, plot.center().y());
    p_.rotate(-90);
    p_.drawText(QRectF(-plot.height() / 2, -metrics.height(), plot.height(), metrics.height()),
                Qt::AlignCenter, c_.valueAxisTitle);
    p_.restore();

    // Lines, clipped to the plot; a point without a reading breaks its line.
    p_.save();
    p_.setClipRect(plot);
    p_.setRenderHint(QPainter::Antialiasing);
    const auto drawSeries = [&](const std::vector<SeriesPoint>& points, const QPen& pen) {
      p_.setPen(pen);
      QPolygonF run;
      const auto flush = [&] {
        if (run.size() >= 2) {
          p_.drawPolyline(run);
        } else if (run.size() == 1) {
          p_.drawPoint(run.front());
        }
        run.clear();
      };
      for (const SeriesPoint& point : points) {
        const std::optional<double> key = KeyOf(point.time);
        if (!key || IsNoReadingValue(point.value)) {
          flush();
          continue;
        }
        run << QPointF(x(*key), y(point.value));
      }
      flush();
    };
    drawSeries(c_.highLimit, QPen(kHighLimitColour, 0.8));
    for (const ReportSeries& series : c_.series) {
      drawSeries(series.points, ChannelPen(series.channel));
    }
    p_.restore();
    p_.setPen(QPen(Qt::black, 0.8));
    p_.drawRect(plot);
    if (!values) {
      p_.setFont(Font(11));
      p_.setPen(kGrey);
      p_.drawText(plot, Qt::AlignCenter, T(texts::kReportNoData, c_));
    }
    y_ = plot.bottom() + kTimeLabelHeight + 4;

    // Legend: every shown channel and the high limit, on as many lines as they take.
    p_.setFont(labelFont);
    double lx = plot.left();
    const auto legend = [&](const QString& title, const QPen& pen) {
      const double w = metrics.horizontalAdvance(title);
      if (lx > plot.left() && lx + 28 + w > right_) {
        lx = plot.left();
        y_ += metrics.height() + 2;
      }
      p_.setPen(pen);
      p_.drawLine(QPointF(lx, y_ + metrics.height() / 2),
                  QPointF(lx + 24, y_ + metrics.height() / 2));
      p_.setPen(Qt::black);
      p_.drawText(QRectF(lx + 28, y_, w + 2, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                  title);
      lx += 28 + w + 18;
    };
    for (const ReportSeries& series : c_.series) {
      legend(SeriesName(series), ChannelPen(series.channel));
    }
    legend(T(texts::kReportHighLimit, c_), QPen(kHighLimitColour, 0.8));
    y_ += metrics.height() + 12;
  }

  void Statistics() {
    Line(T(texts::kReportStatistics, c_), Font(10.5, true));
    y_ += 2;
    const QFont font = Font(7.5);
    const QFont bold = Font(7.5, true);
    const QFontMetricsF metrics = Metrics(font);
    const double rowHeight = metrics.height() * 2 + 4;
    const double widths[] = {84, 84, 84, 50, 44, 54, 62, 62};
    const QString header[] = {T(texts::kReportChannel, c_),   T(texts::kReportMinimum, c_),
                              T(texts::kReportMaximum, c_),   T(texts::kReportMean, c_),
                              T(texts::kReportSamples, c_),   T(texts::kReportNoReading, c_),
                              T(texts::kReportAboveHigh, c_), T(texts::kReportBelowLow, c_)};
    const auto row = [&](const QString(&cells)[8], const QFont& f, bool shaded) {
      double cx = left_;
      const double scale = Width() / 524.0;
      if (shaded) {
        p_.fillRect(QRectF(left_, y_, Width(), rowHeight), QColor(0xEE, 0xF1, 0xF8));
      }
      p_.setFont(f);
      p_.setPen(Qt::black);
      for (int i = 0; i < 8; ++i) {
        const double w = widths[i] * scale;
        p_.drawText(QRectF(cx + 3, y_ + 2, w - 6, rowHeight - 4),
                    (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[i]);
        cx += w;
      }
      y_ += rowHeight;
      p_.setPen(QPen(QColor(0xBB, 0xBB, 0xBB), 0.5));
      p_.drawLine(QPointF(left_, y_), QPointF(right_, y_));
    };
    row(header, bold, true);
    const QString none = QStringLiteral("-");
    for (const ReportChannel& channel : c_.statistics) {
      const ChannelStatistics& s = channel.statistics;
      const ChannelLimits& limits = channel.limits;
      // A channel without its alarm says so beside its times at the limits, which are then
      // no alarm's.
      const QString notAlarmed =
          channel.alarmed ? QString() : QLatin1Char('\n') + T(texts::kReportNotAlarmed, c_);
      const auto reading = [&](const std::optional<ReadingAt>& r) {
        return r ? FigureString(r->value, Figure::kChannelValue) + QLatin1Char('\n') +
                       TimeText(r->time)
                 : none;
      };
      const QString cells[8] = {
          QStringLiteral("CH%1 ").arg(channel.channel) + channel.title + notAlarmed,
          reading(s.minimum),
          reading(s.maximum),
          s.mean ? FigureString(*s.mean, Figure::kChannelMean) : none,
          QString::number(s.samples),
          QString::number(s.noReading),
          limits.high ? DurationText(s.secondsAtHigh) + QLatin1Char('\n') +
                            FigureString(*limits.high, Figure::kLimit)
                      : none,
          limits.low ? DurationText(s.secondsAtLow) + QLatin1Char('\n') +
                           FigureString(*limits.low, Figure::kLimit)
                     : none,
      };
      row(cells, font, false);
    }
    y_ += 12;
  }

  // Whether the range's files are as sealed, and the digest of the records shown; an altered
  // range in red.
  void Source() {
    const ReportSource& s = c_.source;
    Line(T(texts::kReportSource, c_), Font(10.5, true));
    y_ += 2;
    const QFont font = Font(7.5);
    QString files = s.intact == s.files
                        ? T(texts::kReportSourceAllIntact, c_).arg(s.files)
                        : T(texts::kReportSourceFiles, c_).arg(s.files).arg(s.intact);
    if (s.open > 0) {
      files += T(texts::kReportSourceOpen, c_).arg(s.open).arg(s.openRecords);
    }
    if (s.unsealed > 0) {
      files += T(texts::kReportSourceUnsealed, c_).arg(s.unsealed);
    }
    Line(files, font);
    const QColor red(0xC0, 0x00, 0x00);
    if (!s.altered.empty()) {
      QStringList names;
      for (const QString& name : s.altered) {
        names << name;
      }
      Line(T(texts::kReportSourceAltered, c_) + names.join(QStringLiteral(", ")), Font(7.5, true),
           red);
    }
    if (!s.chainHolds) {
      Line(T(texts::kReportSourceChainBroken, c_), Font(7.5, true), red);
    }
    Line(T(texts::kReportRecordsSha256, c_).arg(s.digestRecords) +
             QString::fromStdString(s.recordsSha256),
         font);
    y_ += 12;
  }

  void AlarmEvents() {
    Line(T(texts::kReportAlarmEvents, c_), Font(10.5, true));
    y_ += 2;
    const QFont font = Font(7.5);
    const double lineHeight = Metrics(font).height();
    if (c_.alarmEventCount == 0) {
      Line(T(texts::kReportNoAlarmEvents, c_), font, kGrey);
      return;
    }
    // Room for the lines that fit, the last one kept for "... and N more" when needed.
    const auto room = static_cast<std::int64_t>(std::floor((bottom_ - y_) / lineHeight));
    const std::int64_t total = c_.alarmEventCount;
    const std::int64_t shown = std::min<std::int64_t>(
        {total <= room ? total : room - 1, static_cast<std::int64_t>(c_.alarmEvents.size())});
    for (std::int64_t i = 0; i < shown; ++i) {
      EventLine(c_.alarmEvents[static_cast<std::size_t>(i)], font);
    }
    if (shown < total) {
      Line(T(texts::kReportMoreAlarmEvents, c_).arg(total - shown), font, kGrey);
    }
  }

  // The audit entries of the range, as many as there is room for (the rest counted), then whether
  // the trail's chain holds, in red when it does not. Without room for its heading, a few
  // entries and the chain's line below the alarm events it goes on a page of its own (on a
  // printer or a PDF; on one sheet only it takes the room there is).
  void Audit() {
    const ReportAudit& a = c_.audit;
    const QFont font = Font(7.5);
    const double lineHeight = Metrics(font).height();
    const double headingHeight = Metrics(Font(10.5, true)).height() + 2;
    y_ += 12;
    const double wanted =
        headingHeight + lineHeight * static_cast<double>(2 + std::min<std::int64_t>(a.count, 3));
    if (y_ + wanted > bottom_) {
      auto* paged = dynamic_cast<QPagedPaintDevice*>(p_.device());
      if (paged != nullptr && paged->newPage()) {
        y_ = top_;
      }
    }
    Line(T(texts::kAuditTrailTitle, c_), Font(10.5, true));
    y_ += 2;
    // Room for the entries, the chain's line and "... and N more" when needed.
    const auto room = static_cast<std::int64_t>(std::floor((bottom_ - y_) / lineHeight)) - 1;
    if (a.count == 0) {
      Line(T(texts::kReportNoAuditEntries, c_), font, kGrey);
    } else {
      const std::int64_t shown = std::max<std::int64_t>(
          0, std::min<std::int64_t>({a.count <= room ? a.count : room - 1,
                                     static_cast<std::int64_t>(a.entries.size())}));
      for (std::int64_t i = 0; i < shown; ++i) {
        const AuditEntry& e = a.entries[static_cast<std::size_t>(i)];
        Line(AuditTimeText(e.time) + QStringLiteral("  ") + e.user + QStringLiteral("  ") +
                 AuditEventName(e.event, c_.korean) + QStringLiteral("  ") + e.details.simplified(),
             font);  // on one line, cut at the page's edge
      }
      if (shown < a.count) {
        Line(T(texts::kReportMoreAlarmEvents, c_).arg(a.count - shown), font, kGrey);
      }
    }
    const bool holds = a.check.intact;
    Line(holds && a.check.exists ? T(texts::kReportAuditChainIntact, c_)
                                 : AuditChainText(a.check, c_.korean),
         holds ? font : Font(7.5, true), holds ? QColor(Qt::black) : QColor(0xC0, 0x00, 0x00));
  }

  QPainter& p_;
  const ReportContent& c_;
  double left_;
  double right_;
  double bottom_;
  double top_;
  double y_;
  double fontScale_;
};

}  // namespace

void PaintReportPage(QPainter& painter, const QRectF& page, const ReportContent& content) {
  PagePainter(painter, page, content).Paint();
}

std::optional<QString> WriteReportPdf(const QString& path, const ReportContent& content) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setResolution(72);  // painter units are points
  writer.setTitle(content.jobTitle);
  writer.setCreator(QStringLiteral("Qelvo"));
  QPainter painter;
  if (!painter.begin(&writer)) {
    return QStringLiteral("cannot write ") + path;
  }
  const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
  PaintReportPage(painter, page, content);
  if (!painter.end() || QFileInfo(path).size() == 0) {
    return QStringLiteral("cannot write ") + path;
  }
  return std::nullopt;
}

}  // namespace qelvo
