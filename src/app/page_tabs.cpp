/*
 * Keeps the chart page as tab 0 and the Configuration page as tab 1, and brings the second in and
 * out of sight. The methods address the pages by these two indexes, so they depend on the order in
 * which the constructor adds the tabs. Keys arrive through an event filter on the application
 * object and end in the same reveal and hide methods that other code can call.
 */
#include "app/page_tabs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include "app/chart_page.h"
#include "app/configuration_page.h"
#include "core/texts.h"

namespace qelvo {
namespace {
// The letter that, released with Ctrl held, reveals the Configuration page.
constexpr Qt::Key kRevealKey = Qt::Key_G;
}  // namespace

PageTabs::PageTabs(QWidget* parent)
    : QTabWidget(parent),
      chartPage_(new ChartPage(this)),
      configurationPage_(new ConfigurationPage(this)) {
  setObjectName(QStringLiteral("pages"));
  chartPage_->setObjectName(QStringLiteral("chartPage"));
  addTab(chartPage_, Pick(texts::kCapChartPage, false));
  configurationPage_->setObjectName(QStringLiteral("configurationPage"));
  addTab(configurationPage_, Pick(texts::kCapConfigPage, false));
  HideConfigurationPage();
  // On the application object the filter also sees the events of other windows; eventFilter
  // narrows them down.
  qApp->installEventFilter(this);
}

void PageTabs::RevealConfigurationPage() {
  setTabVisible(1, true);
  setCurrentIndex(1);
}

void PageTabs::HideConfigurationPage() {
  setTabVisible(1, false);
  setCurrentIndex(0);
}

void PageTabs::ApplyKoreanCaptions() {
  chartPage_->ApplyKoreanCaptions();
  configurationPage_->ApplyKoreanCaptions();
  setTabText(0, Pick(texts::kCapChartPage, true));
  setTabText(1, Pick(texts::kCapConfigPage, true));
}

std::vector<ReferenceRow> PageTabs::KeyRows(bool korean) {
  return {{QKeySequence(Qt::CTRL | kRevealKey).toString(QKeySequence::NativeText),
           Pick(texts::kHelpRevealConfiguration, korean)},
          {QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText),
           Pick(texts::kHelpHideConfiguration, korean)}};
}

bool PageTabs::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // A dialog is a window of its own, so Esc released there leaves the page as it is. A held key
    // sends releases marked as auto-repeat; they are passed over.
    if (widget->window() == window() && !key->isAutoRepeat()) {
      if (key->key() == kRevealKey && (key->modifiers() & Qt::ControlModifier)) {
        RevealConfigurationPage();
        return true;  // handled once, not again by each parent
      }
      if (key->key() == Qt::Key_Escape) {
        HideConfigurationPage();
        return true;
      }
    }
  }
  return QTabWidget::eventFilter(watched, event);
}

}  // namespace qelvo
