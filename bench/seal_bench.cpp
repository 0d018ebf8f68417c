// bench_seal: what sealing costs a sample, and what verifying a week costs.
//
//  1. Sealing, as the recording engine does it for each sample: the record's bytes (encoded
//     again, as the engine does) added to the hour file's digest, the minute's due check and,
//     every 60th sample, the seal written into the day's ledger and forced to the disk. Three
//     hours of one-second samples into real hour files in a temporary folder; the median and
//     the mean per sample, and the median of the samples that wrote a seal.
//  2. A week of six-channel records (604,800 in 168 hour files, 38 MB) with a seal a minute
//     (10,248 entries across eight day ledgers), verified in this process (VerifyDataFolder)
//     and by the whole `qelvo-cli verify` process, warm cache; medians of five runs.
// Prints the load average before and after.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/hash_chain.h"
#include "median_time.h"
#include "record/log_format.h"
#include "record/log_store.h"
#include "record/seal_ledger.h"
#include "record/seal_verify.h"

namespace qelvo {
namespace {

std::string LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toStdString() : "?";
}

LogRecord SixChannelRecord(double time, int i) {
  LogRecord r;
  r.Time = time;
  r.HighAlarm = 150;
  r.Reference = 25.0 + 0.001 * (i % 100);
  for (int n = 1; n <= kStoredChannelCount; ++n) {
    r.Channels[static_cast<std::size_t>(n - 1)] =
        StoredReading{100.0 + n + 0.1 * (i % 50), true, ReadingUnit::kCelsius};
  }
  return r;
}

void BenchSealing() {
  QTemporaryDir dir;
  const QString data = dir.path();
  HourFileSealer sealer;
  sealer.SetDataFolder(data);
  std::vector<double> perSample;
  std::vector<double> sealing;
  const QDateTime start(QDate(2024, 1, 31), QTime(10, 0, 0));
  constexpr int kSamples = 3 * 3600;
  QString path;
  for (int i = 0; i < kSamples; ++i) {
    const QDateTime now = start.addSecs(i);
    if (i % 3600 == 0) {
      sealer.SealNow(now);
      path = BuildLogFileStem(data, now).stem + QLatin1String(kLogFileExtension);
      if (!WriteLogHeader(path, LogHeader{}) || !sealer.HeaderWritten(path, now)) {
        std::abort();
      }
    }
    const LogRecord record = SixChannelRecord(ToDateTimeValue(now), i);
    if (!AppendLogRecord(path, record)) {
      std::abort();
    }
    QElapsedTimer timer;
    timer.start();
    const LogRecordBytes bytes = EncodeLogRecord(record);
    sealer.RecordAppended(bytes.data(), bytes.size());
    const bool due = sealer.Due(now);
    if (due && !sealer.SealNow(now)) {
      std::abort();
    }
    const double us = static_cast<double>(timer.nsecsElapsed()) / 1e3;
    perSample.push_back(us);
    if (due) {
      sealing.push_back(us);
    }
  }
  double sum = 0;
  for (const double us : perSample) {
    sum += us;
  }
  std::printf("sealing, per sample over %d samples (3 hour files, %zu seals written):\n", kSamples,
              sealing.size());
  std::printf(
      "  median %.2f us, mean %.2f us; a sample that wrote its minute's seal: median %.0f us\n",
      bench::Median(perSample), sum / static_cast<double>(perSample.size()),
      bench::Median(sealing));
}

void WriteSealedWeek(const QString& data) {
  const LogHeaderBytes header = EncodeLogHeader(LogHeader{});
  const std::string headerDigest = Sha256Hex(std::string_view(header.data(), header.size()));
  std::string head(kChainStart);
  std::map<QDate, std::string> ledgers;
  const QDateTime first(QDate(2024, 1, 31), QTime(10, 0));
  for (int hour = 0; hour < 168; ++hour) {
    const QDateTime start = first.addSecs(static_cast<qint64>(hour) * 3600);
    const QString path = BuildLogFileStem(data, start).stem + QLatin1String(kLogFileExtension);
    QByteArray bytes(header.data(), static_cast<qsizetype>(header.size()));
    RecordDigest digest;
    std::string& ledger = ledgers[start.date()];
    if (ledger.empty()) {
      ledger = SealLedgerStartLine(head);
    }
    const auto seal = [&](int records, const QDateTime& at) {
      Seal s{SealTimeText(at), SealFileName(path), records, digest.Hex(), headerDigest, ""};
      s.chain = ChainDigest(head, s.EntryText());
      head = s.chain;
      ledger += s.Line();
    };
    seal(0, start);
    for (int i = 0; i < 3600; ++i) {
      const LogRecordBytes b = EncodeLogRecord(SixChannelRecord(45000.0 + hour / 24.0, i));
      bytes.append(b.data(), static_cast<qsizetype>(b.size()));
      digest.Add(b.data(), b.size());
      if ((i + 1) % 60 == 0) {
        seal(i + 1, start.addSecs(i + 1));
      }
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      std::abort();
    }
  }
  for (const auto& [day, text] : ledgers) {
    QFile file(SealLedgerPath(data, day));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
      std::abort();
    }
  }
}

void BenchVerify() {
  QTemporaryDir dir;
  WriteSealedWeek(dir.path());
  VerifyResult result;
  const double inProcess = bench::MedianMs([&] { result = VerifyDataFolder(dir.path(), {}); }, 5);
  std::int64_t records = 0;
  for (const HourFileCheck& f : result.files) {
    if (f.state != SealState::kIntact) {
      std::fprintf(stderr, "%s is not intact\n", f.file.c_str());
      std::abort();
    }
    records += f.records;
  }
  const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/qelvo-cli");
  int exitCode = -1;
  const double whole = bench::MedianMs(
      [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(cli, {QStringLiteral("verify"), QStringLiteral("--data"), dir.path(),
                      QStringLiteral("--settings"), dir.path() + QStringLiteral("/none.DAT")});
        p.waitForFinished(60000);
        exitCode = p.exitCode();
      },
      5);
  std::printf("verify a week: %lld records in %zu hour files, %lld seals\n",
              static_cast<long long>(records), result.files.size(),
              static_cast<long long>(result.seals));
  std::printf(
      "  VerifyDataFolder median %.0f ms; qelvo-cli verify (whole process, exit %d) median %.0f "
      "ms\n",
      inProcess, exitCode, whole);
}

}  // namespace
}  // namespace qelvo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::printf("load average before: %s\n", qelvo::LoadAverage().c_str());
  qelvo::BenchSealing();
  qelvo::BenchVerify();
  std::printf("load average after: %s\n", qelvo::LoadAverage().c_str());
  return 0;
}
