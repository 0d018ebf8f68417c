// TForm1: recording (Start, Stop, the sampling timer, the chart menu and title edits).
#include "app/tform1.h"

namespace qelvo {

void TForm1::BtnStartClick() {}         // recording start: filled in with the recording engine
void TForm1::BtnStopClick() {}          // recording stop: filled in with the recording engine
void TForm1::Timer1Timer() {}           // the sampling cycle's tick
void TForm1::Edit1Change() {}           // job title into the settings and the log header
void TForm1::Ed1Change() {}             // channel title into the chart, grid and settings
void TForm1::ChartTitle1Click() {}      // Chart menu: chart title
void TForm1::YAxisTitle1Click() {}      // Chart menu: value-axis title
void TForm1::YMax1Click() {}            // Chart menu: value-axis maximum
void TForm1::YMin1Click() {}            // Chart menu: value-axis minimum
void TForm1::CloseAcquisitionPort() {}  // closes ComPort1 when it is open
void TForm1::ConfirmStopRecording() {}  // asks whether to stop a running recording

}  // namespace qelvo
