// TForm1: the history viewer and the exports.
#include "app/tform1.h"

namespace qelvo {

void TForm1::BtnDrawClick() {}           // draws the chosen range of stored history
void TForm1::UDStartClick() {}           // proposes an end one hour after the start
void TForm1::DateTimePicker1Change() {}  // the end date follows the start date
void TForm1::MMSaveTXTClick() {}         // exports the chart as a text table
void TForm1::MMSaveToJPG1Click() {}      // exports the window as a JPEG picture
void TForm1::CloseHistoryFile() {}       // closes the file a running draw reads

}  // namespace qelvo
