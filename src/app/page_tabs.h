#pragma once
// PageTabs: the main window's two pages in tabs, the chart page and the Configuration page.
// The Configuration page's tab stays hidden until it is revealed: by start-up (first run),
// or by Ctrl+G released anywhere in the window; Esc hides it again.

#include <QTabWidget>

#include <vector>

#include "ui/asker.h"

namespace qelvo {

class ChartPage;
class ConfigurationPage;

class PageTabs final : public QTabWidget {
  Q_OBJECT

 public:
  // Builds both pages with English captions; the Configuration page starts hidden.
  explicit PageTabs(QWidget* parent);

  ChartPage& Chart() { return *chartPage_; }
  ConfigurationPage& Configuration() { return *configurationPage_; }

  void ShowChartPage() { setCurrentIndex(0); }
  void RevealConfigurationPage();
  void HideConfigurationPage();
  bool ConfigurationPageVisible() const { return isTabVisible(1); }

  void ApplyKoreanCaptions();

  // The keys that reveal and hide the Configuration page, and what they do.
  static std::vector<ReferenceRow> KeyRows(bool korean);

 protected:
  // Key preview: key releases anywhere in the window arrive here first.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ChartPage* chartPage_;
  ConfigurationPage* configurationPage_;
};

}  // namespace qelvo
