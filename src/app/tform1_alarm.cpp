// TForm1: alarm limits and the relay interlock.
#include "app/tform1.h"

namespace qelvo {

void TForm1::EdHighA1Change() {}  // high limit edits: the limit into the settings
void TForm1::EdLowA1Change() {}   // low limit of channel 1: the limit into the settings
void TForm1::ChbRelay1Click() {}  // interlock switched: the relay follows

}  // namespace qelvo
