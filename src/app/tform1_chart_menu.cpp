// TForm1: the title edits and the Chart menu. The titles go into record 0 of the settings
// (saved at exit) and mark the log header for rewriting; the value-axis range is stored too.
#include <QLineEdit>

#include "app/tform1.h"
#include "core/settings.h"
#include "record/recording_engine.h"
#include "ui/asker.h"
#include "ui/chart_menu.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"

namespace qelvo {

void TForm1::MarkLogHeader() { Engine().MarkLogHeaderOutdated(); }

void TForm1::Edit1Change() {
  if (!Globals.StartupDone || HistoryMode()) {
    return;
  }
  // The edit keeps what was typed; only the stored copy is trimmed and cut.
  SetText(Settings[0].JobTitle, StoredTitle(Edit1->text(), kTitleBytes));
  MarkLogHeader();
}

void TForm1::Ed1Change() {
  if (!Globals.StartupDone || HistoryMode()) {
    return;
  }
  const auto* edit = qobject_cast<const QLineEdit*>(sender());
  if (edit == nullptr) {
    return;
  }
  const int k = edit->property("Tag").toInt();
  if (k != 1 && k != 2) {
    return;
  }
  const QString t = StoredTitle(edit->text(), kChannelTitleBytes);
  Chart1->SetSeriesTitle(k, t);
  Grid->SetHeaderText(k, GridModel::ChannelHeader(t));
  SetText(Settings[0].ChannelTitle[k], t);
  MarkLogHeader();
}

void TForm1::ChartTitle1Click() {
  if (HistoryMode()) {
    return;
  }
  const QString answer = asker_.Input(this, Text(texts::kChartTitleCaption),
                                      Text(texts::kChartTitlePrompt), Chart1->Title());
  const QString t = StoredTitle(answer, kTitleBytes);
  SetText(Settings[0].ChartTitle, t);
  Chart1->SetTitle(t);
  MarkLogHeader();
}

void TForm1::YAxisTitle1Click() {
  if (HistoryMode()) {
    return;
  }
  const QString answer = asker_.Input(this, Text(texts::kYAxisTitleCaption),
                                      Text(texts::kYAxisTitlePrompt), Chart1->LeftTitle());
  const QString t = StoredTitle(answer, kTitleBytes);
  Chart1->SetLeftTitle(t);
  SetText(Settings[0].YAxisTitle, t);
  MarkLogHeader();
}

namespace {
// The error a typed limit that is not a number raises; it goes to the error log only.
QString NotANumber(const QString& answer) {
  return QStringLiteral("'%1' is not a valid floating point value").arg(answer);
}
}  // namespace

void TForm1::YMax1Click() {
  const InputBoxTexts box = YMaxBox(Globals.IsKorean, Chart1->LeftMax(), Chart1->LeftMin());
  const QString answer =
      asker_.Input(this, box.caption, box.prompt, AxisLimitText(Chart1->LeftMax()));
  const std::optional<double> v = ReadAxisLimit(answer);
  if (!v) {
    LogException(sender() != nullptr ? sender() : YMax1, NotANumber(answer));
    return;
  }
  if (*v > Chart1->LeftMin()) {
    Chart1->SetLeftAutomatic(false);
    Chart1->SetLeftMax(*v);
    Settings[0].YAxisMax = *v;
  } else {
    asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kYMaxBelowMin));
  }
}

void TForm1::YMin1Click() {
  const InputBoxTexts box = YMinBox(Globals.IsKorean, Chart1->LeftMax(), Chart1->LeftMin());
  const QString answer =
      asker_.Input(this, box.caption, box.prompt, AxisLimitText(Chart1->LeftMin()));
  const std::optional<double> v = ReadAxisLimit(answer);
  if (!v) {
    LogException(sender() != nullptr ? sender() : YMin1, NotANumber(answer));
    return;
  }
  if (*v < Chart1->LeftMax()) {
    Chart1->SetLeftAutomatic(false);
    Chart1->SetLeftMin(*v);
    Settings[0].YAxisMin = *v;
  } else {
    asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kYMinAboveMax));
  }
}

}  // namespace qelvo
