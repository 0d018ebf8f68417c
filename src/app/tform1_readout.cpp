// TForm1: Get Configure, the readout of the logger's configuration into record 0.
#include "app/tform1.h"

namespace qelvo {

void TForm1::BtnGet1Click() {}
void TForm1::ComPort3AfterOpen() {}
void TForm1::ComPort3RxChar() {}
void TForm1::TimerCTimer() {}
void TForm1::BeginReadout() {}
void TForm1::EndReadout() {}
void TForm1::ApplyConfigurationReply() {}
void TForm1::TakeReplyBytes(const QByteArray&) {}
void TForm1::CloseConfigurationPort() {}

}  // namespace qelvo
