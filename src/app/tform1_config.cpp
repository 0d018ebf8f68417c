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
#include "app/tform1.h"
#include "link/configuration_port.h"
#include "ui/asker.h"
#include "ui/widgets.h"

namespace qelvo {

void TForm1::ConnectHandlers() {
  connect(TimerS, &QTimer::timeout, this, &TForm1::TimerSTimer);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

  connect(MMExit, &QAction::triggered, this, &TForm1::MMExitClick);
  connect(MMSaveTXT, &QAction::triggered, this, &TForm1::MMSaveTXTClick);
  connect(MMSaveToJPG1, &QAction::triggered, this, &TForm1::MMSaveToJPG1Click);
  connect(YMax1, &QAction::triggered, this, &TForm1::YMax1Click);
  connect(YMin1, &QAction::triggered, this, &TForm1::YMin1Click);
  connect(ChartTitle1, &QAction::triggered, this, &TForm1::ChartTitle1Click);
  connect(YAxisTitle1, &QAction::triggered, this, &TForm1::YAxisTitle1Click);

  connect(OKBtn1, &QPushButton::clicked, this, &TForm1::OKBtn1Click);
  connect(RgTC1, &RadioGroup::ItemClicked, this, &TForm1::RgTC1Click);
  connect(UDInt1, &StepSpinBox::Stepped, this, &TForm1::UDInt1Click);
  connect(BtnGet1, &QPushButton::clicked, this, &TForm1::BtnGet1Click);
  connect(ComPort3, &qelvo::ComPort3::replyReceived, this, &TForm1::ApplyConfigurationReply);
  connect(ComPort3, &qelvo::ComPort3::readoutEvent, this,
          [this](qelvo::ComPort3::Event event, const QString& detail) {
            ComPort3ReadoutEvent(static_cast<int>(event), detail);
          });
  connect(ComPort3, &qelvo::ComPort3::portMapWarning, this, [this](const QString& warning) {
    AppendErrorLog(paths_.ErrorLog, clock_.Now(), QStringLiteral("PortMap"), warning);
  });

  connect(BtnStart, &QPushButton::clicked, this, &TForm1::BtnStartClick);
  connect(BtnStop, &QPushButton::clicked, this, &TForm1::BtnStopClick);
  connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
  connect(Ed1, &QLineEdit::textChanged, this, &TForm1::Ed1Change);
  connect(Ed2, &QLineEdit::textChanged, this, &TForm1::Ed1Change);

  for (int n = 1; n < kChannelCount; ++n) {
    connect(HighLimitEdits[n], &QLineEdit::textChanged, this, &TForm1::EdHighA1Change);
  }
  connect(LowLimitEdits[1], &QLineEdit::textChanged, this, &TForm1::EdLowA1Change);
  connect(ChbRelay1, &QCheckBox::clicked, this, &TForm1::ChbRelay1Click);

  connect(BtnDraw, &QPushButton::clicked, this, &TForm1::BtnDrawClick);
  connect(UDStart, &StepSpinBox::Stepped, this, &TForm1::UDStartClick);
  connect(UDSMin, &StepSpinBox::Stepped, this, &TForm1::UDStartClick);
  connect(DateTimePicker1, &QDateTimeEdit::dateChanged, this, &TForm1::DateTimePicker1Change);
}

void TForm1::ApplyTypeCombos(int tcType) {
  const TypeComboState state = TypeCombosFor(tcType);
  for (int n = 1; n < kChannelCount; ++n) {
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

bool TForm1::SaveSettings() {
  ConfigPageValues page;
  page.PortIndex = CBPort1->currentIndex();
  page.TcType = RgTC1->ItemIndex();
  for (int n = 1; n < kChannelCount; ++n) {
    page.ChannelType[n] = TypeCombos[n]->currentIndex();
    page.RangeIndex[n] = RangeCombos[n]->currentIndex();
    page.T1Text[n] = T1Edits[n]->text();
    page.T0Text[n] = T0Edits[n]->text();
    page.HighText[n] = HighLimitEdits[n]->text();
    page.LowText[n] = LowLimitEdits[n]->text();
  }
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
  if (!SaveSettingsFile(paths_.SettingsFile, Settings)) {
    asker_.Critical(this, Text(texts::kAppTitle), Text(texts::kSettingsSaveFailed));
    return false;
  }
  return true;
}

}  // namespace qelvo
