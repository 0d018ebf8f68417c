// TForm1: behaviour of the Configuration page and the save that reads it at exit.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/config_page.h"
#include "app/error_log.h"
#include "core/guarded_connect.h"
#include "app/tform1.h"
#include "link/configuration_port.h"
#include "ui/asker.h"
#include "ui/widgets.h"

namespace qelvo {

// Connects the window's controls and the configuration port to their handlers, and moves the
// Configuration page's values into record 0. The thermocouple type and the sampling interval are
// stored as soon as they are changed. SaveSettings later collects the page's values again, has
// them checked and converted, and then writes the file. Both pages and ComPort3 must exist before
// ConnectHandlers runs, because it uses their pointers directly.
void TForm1::ConnectHandlers() {
  // Every handler may throw (a conversion, a full disk, memory): see ConnectGuarded.
  ConnectGuarded(TimerS, &QTimer::timeout, this, &TForm1::TimerSTimer);

  ConnectGuarded(MMExit, &QAction::triggered, this, &TForm1::MMExitClick);
  ConnectGuarded(MMSaveTXT, &QAction::triggered, this, &TForm1::MMSaveTXTClick);
  ConnectGuarded(MMSaveToJPG1, &QAction::triggered, this, &TForm1::MMSaveToJPG1Click);
  ConnectGuarded(YMax1, &QAction::triggered, this, &TForm1::YMax1Click);
  ConnectGuarded(YMin1, &QAction::triggered, this, &TForm1::YMin1Click);
  ConnectGuarded(ChartTitle1, &QAction::triggered, this, &TForm1::ChartTitle1Click);
  ConnectGuarded(YAxisTitle1, &QAction::triggered, this, &TForm1::YAxisTitle1Click);

  ConnectGuarded(OKBtn1, &QPushButton::clicked, this, &TForm1::OKBtn1Click);
  ConnectGuarded(RgTC1, &RadioGroup::ItemClicked, this, &TForm1::RgTC1Click);
  ConnectGuarded(UDInt1, &StepSpinBox::Stepped, this, &TForm1::UDInt1Click);
  ConnectGuarded(BtnGet1, &QPushButton::clicked, this, &TForm1::BtnGet1Click);
  ConnectGuarded(ComPort3, &qelvo::ComPort3::replyReceived, this, &TForm1::ApplyConfigurationReply);
  // The signal carries the port's own enum while the slot takes an int, so the lambda converts
  // between them.
  ConnectGuarded(ComPort3, &qelvo::ComPort3::readoutEvent, this,
                 [this](qelvo::ComPort3::Event event, const QString& detail) {
                   ComPort3ReadoutEvent(static_cast<int>(event), detail);
                 });
  // A port map warning goes only to the error log, under the name PortMap; no message box
  // interrupts the user.
  ConnectGuarded(ComPort3, &qelvo::ComPort3::portMapWarning, this, [this](const QString& warning) {
    AppendErrorLog(paths_.ErrorLog, clock_.Now(), QStringLiteral("PortMap"), warning);
  });

  ConnectGuarded(BtnStart, &QPushButton::clicked, this, &TForm1::BtnStartClick);
  ConnectGuarded(BtnStop, &QPushButton::clicked, this, &TForm1::BtnStopClick);
  // textChanged also fires when the program sets the text. Edit1Change therefore ignores changes
  // before start-up is done and in history mode.
  ConnectGuarded(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
  // Both title edits share one slot, which finds the channel through sender() and the edit's Tag.
  ConnectGuarded(Ed1, &QLineEdit::textChanged, this, &TForm1::Ed1Change);
  ConnectGuarded(Ed2, &QLineEdit::textChanged, this, &TForm1::Ed1Change);

  // Entry 0 of the control tables is null, so loops over them start at 1.
  for (int n = 1; n < kChannelCount; ++n) {
    ConnectGuarded(HighLimitEdits[n], &QLineEdit::textChanged, this, &TForm1::EdHighA1Change);
  }
  ConnectGuarded(LowLimitEdits[1], &QLineEdit::textChanged, this, &TForm1::EdLowA1Change);
  // clicked reports user actions only; a setChecked from code does not reach the interlock
  // handler.
  ConnectGuarded(ChbRelay1, &QCheckBox::clicked, this, &TForm1::ChbRelay1Click);

  ConnectGuarded(BtnDraw, &QPushButton::clicked, this, &TForm1::BtnDrawClick);
  ConnectGuarded(UDStart, &StepSpinBox::Stepped, this, &TForm1::UDStartClick);
  ConnectGuarded(UDSMin, &StepSpinBox::Stepped, this, &TForm1::UDStartClick);
  ConnectGuarded(DateTimePicker1, &QDateTimeEdit::dateChanged, this,
                 &TForm1::DateTimePicker1Change);
}

void TForm1::ApplyTypeCombos(int tcType) {
  const TypeComboState state = TypeCombosFor(tcType);
  for (int n = 1; n < kChannelCount; ++n) {
    // Without a selection in the state, each combo keeps its current item and only its enabled
    // flag changes.
    if (state.Selection) {
      TypeCombos[n]->setCurrentIndex(*state.Selection);
    }
    TypeCombos[n]->setEnabled(state.Enabled);
  }
}

void TForm1::RgTC1Click() {
  Settings[0].TcType = RgTC1->ItemIndex();
  ApplyTypeCombos(Settings[0].TcType);
}

void TForm1::UDInt1Click() { Settings[0].SampleIntervalMin = UDInt1->value(); }

// Returns true only after the file has been written. A page that fails its check stops the save
// before the file is touched, and each failure shows its own message.
bool TForm1::SaveSettings() {
  ConfigPageValues page;
  // The port box is editable, so the index is worked out from its text: typed text that names no
  // item gives 0, no port.
  page.PortIndex = ChosenPortIndex();
  page.TcType = RgTC1->ItemIndex();
  // Hidden channels are read as well, so their values return to the record.
  for (int n = 1; n < kChannelCount; ++n) {
    page.ChannelType[n] = TypeCombos[n]->currentIndex();
    page.RangeIndex[n] = RangeCombos[n]->currentIndex();
    page.T1Text[n] = T1Edits[n]->text();
    page.T0Text[n] = T0Edits[n]->text();
    page.HighText[n] = HighLimitEdits[n]->text();
    page.LowText[n] = LowLimitEdits[n]->text();
  }
  // This box is hidden on the page, but its state is still saved.
  page.Smoothing = ChbSmth1->isChecked();
  page.English = ChbEnglish->isChecked();
  page.SampleIntervalMin = UDInt1->value();
  page.SupplyText = EdVs1->text();
  page.A1Text = EdP1A1->text();
  page.A0Text = EdP1A0->text();
  page.RelayDelayMin = UDDOTime->value();

  if (!ReadPageIntoRecord(page, Settings[0]).Ok) {
    asker_.Beep();
    asker_.Inform(this, Text(texts::kAppTitle), Text(texts::kInvalidData));
    return false;
  }
  // The whole settings array is written, not just record 0, which the page edits.
  if (!SaveSettingsFile(paths_.SettingsFile, Settings)) {
    asker_.Critical(this, Text(texts::kAppTitle), Text(texts::kSettingsSaveFailed));
    return false;
  }
  return true;
}

}  // namespace qelvo
