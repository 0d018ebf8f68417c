// MainWindow: Get Configure, forwarded to WindowReadout (window_readout.h).
#include "app/main_window.h"
#include "app/window_readout.h"

namespace qelvo {

void MainWindow::onGetConfigurationClicked() { readout_->Start(); }

void MainWindow::onReadoutTimeout() { readout_->onTimeout(); }

void MainWindow::CloseConfigurationPort() { readout_->ClosePort(); }

}  // namespace qelvo
