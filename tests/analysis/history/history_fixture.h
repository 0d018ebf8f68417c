#pragma once
// Hour log files for history tests, written by the log store into a temporary data folder.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "core/datetime.h"
#include "core/settings.h"
#include "record/log_format.h"
#include "record/log_store.h"

namespace qelvo::testing {

inline double At(const QDate& date, int h, int m, int s = 0, int ms = 0) {
  return ToDateTimeValue(QDateTime(date, QTime(h, m, s, ms)));
}

inline LogHeader Titles(const QString& job, const QString& channel1, const QString& channel2) {
  LogHeader header;
  SetText(header.JobTitle, job);
  SetText(header.ChartTitle, job + QStringLiteral(" chart"));
  SetText(header.XAxisTitle, QStringLiteral("Time of ") + job);
  SetText(header.YAxisTitle, QStringLiteral("온도(C)"));
  SetText(header.ChannelTitle[1], channel1);
  SetText(header.ChannelTitle[2], channel2);
  return header;
}

class HistoryFolder {
 public:
  QString Path() const { return dir_.path(); }

  // The hour file's path ("<data>/20240131/14.TLG"), its folder made.
  QString HourFile(const QDate& date, int hour, const QString& name = {}) const {
    const QString folder = DayFolderPath(dir_.path(), date);
    QDir().mkpath(folder);
    return folder + (name.isEmpty() ? QString::asprintf("%02d.TLG", hour) : name);
  }

  // A header followed by one record per time stamp, in the older two-channel layout;
  // channel 1 holds `value`, then value + 1, ...; channel 2 the negated value; the high
  // limit 100.
  QString Write(const QDate& date, int hour, const LogHeader& header,
                const std::vector<double>& times, double value = 1.0) const {
    const QString path = HourFile(date, hour);
    WriteLogHeader(path, header);
    for (const double t : times) {
      const LogRecordBytes bytes = EncodeLogRecord(
          TwoChannelLogRecord(t, 100.0, value, -value, 24.5), LogRecordLayout::kTwoChannels);
      AppendBytes(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
      value += 1.0;
    }
    return path;
  }

  // Appends raw bytes (a torn record, garbage).
  static void AppendBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::Append);
    file.write(bytes);
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace qelvo::testing
