// MainWindow: the Chart page in its tab.
#include <QTabWidget>

#include "app/chart_page.h"
#include "app/main_window.h"

namespace qelvo {

void MainWindow::BuildChartPage() {
  chartPage_ = new ChartPage(pages_);
  chartPage_->setObjectName(QStringLiteral("chartPage"));
  pages_->addTab(chartPage_, Pick(texts::kCapChartPage, false));
}

}  // namespace qelvo
