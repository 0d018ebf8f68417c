// TForm1: the Korean captions and Qt's own Korean texts, set once at start-up in a Korean run.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTranslator>

#include "app/tform1.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

namespace qelvo {

// Loads Qt's qtbase_ko catalogue from the library's own translations folder and installs it on the
// application, so that texts Qt supplies itself can appear in Korean. The result is false when the
// load or the installation fails. Start-up ignores it and goes on to ApplyKoreanCaptions, so a
// missing catalogue does not stop the window's own captions from being translated.
bool TForm1::InstallQtKoreanTexts() {
  // A child of the window: removed from the application when the window goes.
  auto* translator = new QTranslator(this);
  if (!translator->load(QStringLiteral("qtbase_ko"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Without this the window, as parent, would keep the unused translator until it is destroyed
    // itself.
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

// Overwrites the captions in place and keeps no copy of the old ones, so the caller decides on the
// language first: start-up calls this only when record 0 has English == 0.
void TForm1::ApplyKoreanCaptions() {
  const auto korean = [](const TextPair& text) { return Pick(text, true); };
  // ApplyChartTitles, which Start runs again, sets the other chart titles but not this one, so
  // setting it once is enough.
  Chart1->SetBottomTitle(korean(texts::kCapTimeAxis));
  LblMsg1->setText(korean(texts::kCapRestartNote));
  LblM1->setText(korean(texts::kCapModel));
  LblSN1->setText(korean(texts::kCapSerialNumber));
  GBCPort1->setTitle(korean(texts::kCapCommPort));
  RgTC1->setTitle(korean(texts::kCapTcType));
  GBVCP1->setTitle(korean(texts::kCapVoltageCorrection));
  GBSVol1->setTitle(korean(texts::kCapSupplyVoltage));
  GBSInterval1->setTitle(korean(texts::kCapSamplingInterval));
  GBChTitle->setTitle(korean(texts::kCapChannelTitle));
  ChbSmth1->setText(korean(texts::kCapSmoothing));
  ChbEnglish->setText(korean(texts::kCapEnglish));
  GBRP1->setTitle(korean(texts::kCapRangeParameters));
  GBCP1->setTitle(korean(texts::kCapConversionParameter));
  GBDO1->setTitle(korean(texts::kCapDoRelay));
  ChbRelay1->setText(korean(texts::kCapInterlock));
  BtnGet1->setText(korean(texts::kCapGetConfigure));
  GBCJT->setTitle(korean(texts::kCapColdJunction));
  OKBtn1->setText(korean(texts::kCapOk));
  MMFile->setTitle(korean(texts::kCapFileMenu));
  MMExit->setText(korean(texts::kCapExit));
  MMSaveTXT->setText(korean(texts::kCapSaveTxt));
  MMSaveToJPG1->setText(korean(texts::kCapSaveJpg));
  GBAlarm->setTitle(korean(texts::kCapAlarmSet));
  LblSDate->setText(korean(texts::kCapStartDate));
  LblEDate->setText(korean(texts::kCapEndDate));
  LblStart->setText(korean(texts::kCapHour));
  LblEnd->setText(korean(texts::kCapHour));
  BtnStart->setText(korean(texts::kCapStart));
  BtnStop->setText(korean(texts::kCapStop));
  BtnDraw->setText(korean(texts::kCapDrawChart));
  LblTime->setText(korean(texts::kCapRelayTime));
  MMFile->setTitle(korean(texts::kCapFileMenu));
  MMChart->setTitle(korean(texts::kCapChartMenu));
  YMax1->setText(korean(texts::kCapYMax));
  YMin1->setText(korean(texts::kCapYMin));
  ChartTitle1->setText(korean(texts::kCapChartTitle));
  YAxisTitle1->setText(korean(texts::kCapYAxisTitle));
  // Tabs are addressed by position: moving a page means changing these indices and the page 0 that
  // start-up selects.
  PageControl1->setTabText(0, korean(texts::kCapChartPage));
  PageControl1->setTabText(1, korean(texts::kCapConfigPage));
}

}  // namespace qelvo
