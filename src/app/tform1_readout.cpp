// TForm1: Get Configure. ComPort3 opens the chosen port, sends the request, frames and
// decodes the reply and runs TimerC; the window stores the reply into record 0, shows it on
// the Configuration page and shows the readout's messages.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/config_page.h"
#include "app/tform1.h"
#include "core/numbers.h"
#include "link/configuration_port.h"
#include "ui/asker.h"
#include "ui/widgets.h"

namespace qelvo {
namespace {
// The serial number edit after a stored reply: the colour of an inactive window caption.
const QColor kInactiveCaption(191, 205, 219);
}  // namespace

int TForm1::ChosenPortIndex() const {
  const QString text = CBPort1->currentText().trimmed();
  // The box's current item is not what it shows once other text has been typed over it.
  const int index = CBPort1->findText(text, Qt::MatchFixedString);
  if (index >= 0) {
    return index;
  }
  return text.isEmpty() && CBPort1->currentIndex() < 0 ? -1 : 0;
}

void TForm1::BtnGet1Click() {
  CloseAcquisitionPort();
  CloseConfigurationPort();
  ReadoutPortIndex = ChosenPortIndex();
  switch (ComPort3->StartReadout(ReadoutPortIndex)) {
    case qelvo::ComPort3::StartResult::NoPortChosen:
      ShowStatus(Text(texts::kSelectPort));
      return;
    case qelvo::ComPort3::StartResult::OpenFailed:
      LogException(ComPort3, ComPort3->LastError());
      ShowStatus(Text(ComPort3->AccessDenied() ? texts::kPortAccessDenied : texts::kPortOpenFailed)
                     .arg(ComPort3->PortName()));
      return;
    case qelvo::ComPort3::StartResult::Opened:
      BeginReadout();
      ShowStatus(Text(texts::kPortIsOpened).arg(ComPort3->PortName()));
      return;
  }
}

void TForm1::BeginReadout() { BtnGet1->setEnabled(false); }

void TForm1::EndReadout() { BtnGet1->setEnabled(true); }

void TForm1::ApplyConfigurationReply(const ConfigurationReply& reply) {
  LoggerSettings& r = Settings[0];
  qelvo::ApplyConfigurationReply(reply, r);
  r.RecordIndex = 0;
  r.PortIndex = ReadoutPortIndex;

  LblModel1->setText(GetText(r.ModelName));
  EdSNum1->setText(GetText(r.SerialNumber));
  RgTC1->SetItemIndex(IsTypeIndex(r.TcType) ? r.TcType : -1);
  for (int n = 1; n < kChannelCount; ++n) {
    const int type = r.TcType < kTypeMixed ? r.TcType : r.ChannelType[n];
    TypeCombos[n]->setCurrentIndex(IsChannelTypeIndex(type) ? type : -1);
    TypeCombos[n]->setEnabled(r.TcType >= kTypeMixed);
    T1Edits[n]->setText(QFormatC("%.5f", r.ConvT1[n]));
    T0Edits[n]->setText(QFormatC("%.5f", r.ConvT0[n]));
  }
  EdP1A1->setText(QFormatC("%f", r.CorrA1));
  EdP1A0->setText(QFormatC("%f", r.CorrA0));
  EdVs1->setText(QFormatC("%f", r.SupplyVoltage));
  LblRA0->setText(QFormatC("%f", r.RangeMv[0]));
  for (int n = 1; n < kChannelCount; ++n) {
    RangeCombos[n]->setCurrentIndex(RangeIndexOf(r.RangeMv[n]));
  }
  ShowStatus(Text(texts::kReadoutOk));
  EndReadout();
}

void TForm1::ComPort3ReadoutEvent(int event, const QString& detail) {
  using Event = qelvo::ComPort3::Event;
  switch (static_cast<Event>(event)) {
    case Event::Stored:
      // The page already shows the reply; the logger stays chosen for this run.
      BtnGet1->setEnabled(false);
      CBPort1->setEnabled(false);
      {
        QPalette palette = EdSNum1->palette();
        palette.setColor(QPalette::Base, kInactiveCaption);
        palette.setColor(QPalette::Disabled, QPalette::Base, kInactiveCaption);
        EdSNum1->setPalette(palette);
      }
      return;
    case Event::Rejected:
    case Event::Incomplete:
      ShowStatus(Text(texts::kIncorrectConfiguration));
      EndReadout();
      return;
    case Event::DecodeFailed:
      // A number that does not read: an error of the readout, logged, nothing stored.
      LogException(ComPort3, detail);
      return;
    case Event::NoAnswer:
      asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kNoAnswer));
      EndReadout();
      return;
  }
}

void TForm1::TimerCTimer() { ComPort3->TimerCTimer(); }

void TForm1::CloseConfigurationPort() {
  if (ComPort3->IsOpen()) {
    ComPort3->Close();
  }
}

}  // namespace qelvo
