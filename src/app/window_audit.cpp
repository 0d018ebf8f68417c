/*
 * Keeps the audit trail of the window: setting edits, configuration readouts and written files go
 * to writer_, and a dialog shows the verified result. Edits do not go straight to the writer; they
 * gather in pending_, merged by setting name, until the quiet_ timer runs out or something calls
 * Flush. Readouts, file entries, the opening of the recording port and the trail dialog flush
 * first, so earlier edits stand ahead of them. With read-only settings no edit, readout or file
 * entry is recorded.
 */
#include "app/window_audit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/settings_store.h"
#include "app/status_sink.h"
#include "core/runtime.h"
#include "core/texts.h"
#include "record/recording_session.h"

namespace qelvo {
namespace {

// Must match both the header labels and the cells list in ShowTrail, which is indexed up to this
// count.
constexpr int kColumnCount = 5;

}  // namespace

WindowAudit::WindowAudit(const Clock& clock, SettingsStore& settings, StatusSink& status,
                         QObject* parent)
    : QObject(parent), clock_(clock), settings_(settings), status_(status), writer_(clock) {
  // The folder is handed over as a function, not a path, so the writer can ask for the one
  // currently mapped.
  writer_.SetDataFolderSource([this] { return MappedDataFolder(settings_.Run(), 0); });
  writer_.SetFailureReport([this](const QString& message) { ReportFailure(message); });
  quiet_.setSingleShot(true);
  quiet_.setInterval(kQuietMs);
  connect(&quiet_, &QTimer::timeout, this, &WindowAudit::Flush);
  connect(&settings_, &SettingsStore::settingsChanged, this, &WindowAudit::OnSettingsChanged);
  connect(&settings_, &SettingsStore::configurationRead, this, &WindowAudit::OnConfigurationRead);
}

WindowAudit::~WindowAudit() = default;

void WindowAudit::AttachTo(RecordingSession& session) {
  recorder_ = std::make_unique<AuditRecorder>(writer_, settings_.RecordZero());
  // The edits made before a Start are in the trail before it.
  connect(&session, &RecordingSession::portOpened, this, &WindowAudit::Flush);
  // Attached after the connection above because Qt runs directly connected slots in connection
  // order: Flush comes before anything the recorder itself hangs on portOpened.
  recorder_->AttachTo(session);
}

void WindowAudit::ReportFailure(const QString& message) {
  status_.ShowStatus(message);
  status_.LogError(QStringLiteral("WindowAudit"), message);
}

void WindowAudit::OnSettingsChanged(const SettingChanges& changes) {
  // A data folder opened read-only (qelvo --data) is shown, never written: its trail too.
  if (settings_.ReadOnly()) {
    return;
  }
  // Read once, so settings changed together carry the same time.
  const QDateTime now = clock_.Now();
  for (const SettingChange& change : changes) {
    const auto same = std::find_if(pending_.begin(), pending_.end(),
                                   [&](const Pending& p) { return p.name == change.name; });
    // A repeated edit of one setting keeps its first old value and first time and replaces only
    // the new value: 5 to 10, then 10 to 15, becomes one change from 5 to 15.
    if (same != pending_.end()) {
      same->after = change.after;
    } else {
      pending_.push_back({change.name, change.before, change.after, now});
    }
  }
  // Starting a running timer restarts it, so a burst of typing is written once, kQuietMs after its
  // last change.
  quiet_.start();
}

void WindowAudit::Flush() {
  quiet_.stop();
  if (pending_.empty()) {
    return;
  }
  std::vector<AuditEntry> entries;
  for (const Pending& p : pending_) {
    // A setting that came back to its starting value, say 5 to 10 to 5, leaves no entry.
    if (p.before != p.after) {
      AuditEntry entry = MakeAuditEntry(clock_, QLatin1String(audit_event::kSetting),
                                        SettingChangeText({p.name, p.before, p.after}));
      // Replaces the entry's time with that of the first edit, as the flush may come much later.
      entry.time = p.time;
      entries.push_back(std::move(entry));
    }
  }
  // Emptied before the write, so a Flush reached from inside it would find nothing to write twice.
  pending_.clear();
  writer_.Write(entries);
}

void WindowAudit::OnConfigurationRead(const SettingChanges& changes) {
  if (settings_.ReadOnly()) {
    return;
  }
  // Pending edits go out first, otherwise edits made before the readout would follow it in the
  // trail.
  Flush();
  writer_.Write(QLatin1String(audit_event::kReadout),
                ReadoutAuditDetails(settings_.RecordZero(), changes));
}

// Records a file under the report or export event, chosen by the flag, after the edits that
// preceded it.
void WindowAudit::FileWritten(const QString& path, bool report) {
  if (settings_.ReadOnly()) {
    return;
  }
  Flush();
  writer_.WriteFile(QLatin1String(report ? audit_event::kReport : audit_event::kExport), path);
}

void WindowAudit::ShowTrail(QWidget* parent) {
  // Brings edits still waiting for the timer into the trail before it is read below.
  Flush();
  const bool korean = settings_.Korean();
  delete dialog_;  // the table of an earlier choice goes: this one reads the trail anew
  auto* dialog = new QDialog(parent);
  dialog_ = dialog;
  dialog->setObjectName(QStringLiteral("auditTrailDialog"));
  // Closing destroys the dialog, so dialog_ has to become null by itself for the delete above to
  // stay valid on the next call.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(Pick(texts::kAuditTrailTitle, korean));
  auto* layout = new QVBoxLayout(dialog);
  auto* state = new QLabel(dialog);
  state->setObjectName(QStringLiteral("auditTrailState"));
  state->setWordWrap(true);
  layout->addWidget(state);
  auto* table = new QTableWidget(0, kColumnCount, dialog);
  table->setObjectName(QStringLiteral("auditTrailTable"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->setVisible(false);
  table->setHorizontalHeaderLabels(
      {Pick(texts::kAuditColumnTime, korean), Pick(texts::kAuditColumnUser, korean),
       Pick(texts::kAuditColumnHost, korean), Pick(texts::kAuditColumnEvent, korean),
       Pick(texts::kAuditColumnDetails, korean)});
  table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // The Close button has the reject role, so its click arrives as rejected(); close() then also
  // triggers the deletion on close.
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  layout->addWidget(buttons);

  // The whole trail is verified whatever range is shown, so the label may count 120 lines while
  // the table lists 30.
  const AuditTrailCheck check = VerifyAuditTrail(writer_.DataFolder());
  if (!check.exists) {
    state->setText(Pick(texts::kAuditNoTrail, korean) + check.path);
  } else if (check.intact) {
    state->setText(Pick(texts::kAuditChainIntact, korean).arg(check.lines.size()));
  } else if (check.firstBroken > 0) {
    // The break text is inserted last, so a percent sign in it cannot be taken for a placeholder.
    state->setText(Pick(texts::kAuditChainBroken, korean)
                       .arg(check.firstBroken)
                       .arg(AuditBreakText(check, korean)));
  } else {
    // Reached when the trail exists but is not intact and no broken line can be named; the path
    // and the problem are shown instead.
    state->setText(Pick(texts::kAuditUnreadable, korean) + check.path + QStringLiteral(": ") +
                   check.problem);
  }
  const Range range = shownRange_ ? shownRange_() : Range{};
  for (const AuditLine& line : check.lines) {
    if (!AuditLineWithin(line, range.from, range.to)) {
      continue;
    }
    const int row = table->rowCount();
    table->insertRow(row);
    const QStringList cells{AuditTimeText(line.entry.time), line.entry.user, line.entry.host,
                            AuditEventName(line.entry.event, korean), line.entry.details};
    for (int column = 0; column < kColumnCount; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      // Red marks each cell of a line that does not fit the chain, so a break is visible in the
      // row as well as in the label.
      if (!line.chained) {
        item->setForeground(Qt::red);
      }
      table->setItem(row, column, item);
    }
  }
  table->resizeColumnsToContents();
  dialog->resize(900, 500);
  // show() returns at once, leaving the window usable; the dialog lives on until it is closed or
  // replaced by the next call.
  dialog->show();
}

}  // namespace qelvo
