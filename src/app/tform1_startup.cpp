// TForm1: the start-up step run by the first tick of TimerS.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "app/config_page.h"
#include "app/tform1.h"
#include "core/numbers.h"
#include "ui/grid_model.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

namespace qelvo {

void TForm1::TimerSTimer() {
  TimerS->stop();
  InitialiseFromSettings();
}

void TForm1::InitialiseFromSettings() {
  PageControl1->setCurrentIndex(0);
  firstRun_ = !LoadSettings(paths_.SettingsFile, Settings);
  const LoggerSettings& r = Settings[0];
  Globals.IsKorean = r.English == 0;

  ShowRecordOnPage(r);
  ApplyChartTitles();
  UDDOTime->setValue(r.RelayDelayMin);
  ChbEnglish->setChecked(!Globals.IsKorean);

  DeriveRuntimeGlobals(Settings, Globals);
  // A folder that cannot be created is not reported: the log writes report it.
  EnsureDataFolder(Globals);

  if (Globals.IsKorean) {
    InstallQtKoreanTexts();
    ApplyKoreanCaptions();
  }

  // The link indicator: all four lamps lie on one spot, all hidden until a recording starts;
  // the red pair is current.
  for (QLabel* image : {ImgRed2, ImgGreen1, ImgGreen2}) {
    image->move(ImgRed1->pos());
  }
  HideLinkIndicator();
  LinkIndicator = {ImgRed1, ImgRed2};

  if (firstRun_) {
    RevealConfigurationPage();
    return;
  }

  const QDateTime now = clock_.Now();
  DateTimePicker1->setDateTime(now);
  DateTimePicker2->setDateTime(now);
  UDStart->setValue(now.time().hour());
  UDEnd->setValue(now.time().hour());
  Chart1->SetLeftAutomatic(false);
  // The stored pair as one: one limit at a time is checked against the design range.
  if (!Chart1->SetLeftRange(r.YAxisMin, r.YAxisMax)) {
    // A damaged pair: what each limit allows on its own, as before.
    Chart1->SetLeftMin(r.YAxisMin);
    Chart1->SetLeftMax(r.YAxisMax);
  }
  ResetGrid();
  Globals.StartupDone = true;
}

void TForm1::ShowRecordOnPage(const LoggerSettings& record) {
  const ConfigPageValues v = PageValuesFromRecord(record);
  LblModel1->setText(v.ModelName);
  EdSNum1->setText(v.SerialNumber);
  CBPort1->setCurrentIndex(PortIndexOrNone(v.PortIndex) == v.PortIndex ? v.PortIndex : -1);
  RgTC1->SetItemIndex(v.TcType);
  for (int n = 1; n < kChannelCount; ++n) {
    TypeCombos[n]->setCurrentIndex(v.ChannelType[n]);
    TypeCombos[n]->setEnabled(v.TypeCombosEnabled);
  }
  EdP1A1->setText(v.A1Text);
  EdP1A0->setText(v.A0Text);
  EdVs1->setText(v.SupplyText);
  UDInt1->setValue(v.SampleIntervalMin);
  for (int n = 1; n < kChannelCount; ++n) {
    RangeCombos[n]->setCurrentIndex(v.RangeIndex[n]);
    T1Edits[n]->setText(v.T1Text[n]);
    T0Edits[n]->setText(v.T0Text[n]);
  }
  ChbSmth1->setChecked(v.Smoothing);
  for (int n = 1; n < kChannelCount; ++n) {
    HighLimitEdits[n]->setText(v.HighText[n]);
    LowLimitEdits[n]->setText(v.LowText[n]);
  }
  Ed1->setText(v.Title1);
  Ed2->setText(v.Title2);
}

void TForm1::ApplyChartTitles() {
  const LoggerSettings& r = Settings[0];
  Edit1->setText(GetText(r.JobTitle));
  Chart1->SetTitle(GetText(r.ChartTitle));
  Chart1->SetLeftTitle(GetText(r.YAxisTitle));
  Chart1->SetSeriesTitle(1, GetText(r.ChannelTitle[1]));
  Chart1->SetSeriesTitle(2, GetText(r.ChannelTitle[2]));
  Chart1->SetBottomLabelFormat(QStringLiteral("hh:mm"));
  Chart1->SetSeriesTitle(0, QString::fromStdString(FormatGeneral(r.HighAlarm[1])));
}

void TForm1::ResetGrid() { Grid->ResetGrid(Ed1->text(), Ed2->text()); }

}  // namespace qelvo
