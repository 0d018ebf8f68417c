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

#include "app/chart_page.h"
#include "app/configuration_page.h"
#include "app/history_range_box.h"
#include "app/main_window.h"
#include "app/window_chart_menu.h"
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
  fileMenu_->setTitle(korean(texts::kCapFileMenu));
  exitAction_->setText(korean(texts::kCapExit));
  saveTextAction_->setText(korean(texts::kCapSaveTxt));
  savePictureAction_->setText(korean(texts::kCapSaveJpg));
  chartPage_->ApplyKoreanCaptions();
  configurationPage_->ApplyKoreanCaptions();
  fileMenu_->setTitle(korean(texts::kCapFileMenu));
  chartMenu_->ApplyKoreanCaptions();
  pages_->setTabText(0, korean(texts::kCapChartPage));
  pages_->setTabText(1, korean(texts::kCapConfigPage));
}

}  // namespace qelvo
