// MainWindow: the Korean captions and Qt's own Korean texts, set once at start-up in a Korean run.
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

#include "app/history_range_box.h"
#include "app/main_window.h"
#include "ui/line_chart.h"
#include "ui/widgets.h"

namespace qelvo {

bool MainWindow::InstallQtKoreanTexts() {
  // A child of the window: removed from the application when the window goes.
  auto* translator = new QTranslator(this);
  if (!translator->load(QStringLiteral("qtbase_ko"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void MainWindow::ApplyKoreanCaptions() {
  const auto korean = [](const TextPair& text) { return Pick(text, true); };
  chart_->SetBottomTitle(korean(texts::kCapTimeAxis));
  restartNoteLabel_->setText(korean(texts::kCapRestartNote));
  modelCaption_->setText(korean(texts::kCapModel));
  serialNumberCaption_->setText(korean(texts::kCapSerialNumber));
  portGroup_->setTitle(korean(texts::kCapCommPort));
  thermocoupleTypeGroup_->setTitle(korean(texts::kCapTcType));
  correctionGroup_->setTitle(korean(texts::kCapVoltageCorrection));
  supplyVoltageGroup_->setTitle(korean(texts::kCapSupplyVoltage));
  intervalGroup_->setTitle(korean(texts::kCapSamplingInterval));
  channelTitleGroup_->setTitle(korean(texts::kCapChannelTitle));
  smoothingCheck_->setText(korean(texts::kCapSmoothing));
  englishCheck_->setText(korean(texts::kCapEnglish));
  rangeGroup_->setTitle(korean(texts::kCapRangeParameters));
  conversionGroup_->setTitle(korean(texts::kCapConversionParameter));
  relayGroup_->setTitle(korean(texts::kCapDoRelay));
  relayInterlockCheck_->setText(korean(texts::kCapInterlock));
  getConfigurationButton_->setText(korean(texts::kCapGetConfigure));
  coldJunctionGroup_->setTitle(korean(texts::kCapColdJunction));
  okButton_->setText(korean(texts::kCapOk));
  fileMenu_->setTitle(korean(texts::kCapFileMenu));
  exitAction_->setText(korean(texts::kCapExit));
  saveTextAction_->setText(korean(texts::kCapSaveTxt));
  savePictureAction_->setText(korean(texts::kCapSaveJpg));
  alarmGroup_->setTitle(korean(texts::kCapAlarmSet));
  historyRangeBox_->ApplyKoreanCaptions();
  startButton_->setText(korean(texts::kCapStart));
  stopButton_->setText(korean(texts::kCapStop));
  relayDelayLabel_->setText(korean(texts::kCapRelayTime));
  fileMenu_->setTitle(korean(texts::kCapFileMenu));
  chartMenu_->setTitle(korean(texts::kCapChartMenu));
  axisMaxAction_->setText(korean(texts::kCapYMax));
  axisMinAction_->setText(korean(texts::kCapYMin));
  chartTitleAction_->setText(korean(texts::kCapChartTitle));
  axisTitleAction_->setText(korean(texts::kCapYAxisTitle));
  pages_->setTabText(0, korean(texts::kCapChartPage));
  pages_->setTabText(1, korean(texts::kCapConfigPage));
}

}  // namespace qelvo
