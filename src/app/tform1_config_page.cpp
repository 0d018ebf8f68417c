// TForm1: the controls of the Configuration page. Channels 3 to 6 have their rows built
// but hidden: their values travel from the record through the page back into it.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/config_page.h"
#include "app/tform1.h"
#include "ui/widgets.h"

namespace qelvo {
namespace {

// Creates the controls of the settings page and places them in two columns of groups between an
// identity row and a footer. One loop builds each channel's cells in three grids: ranges,
// conversion and alarm limits. The Tags set here tell the shared change handlers which channel an
// edit belongs to, and SaveSettings later reads the controls through the window's pointers and
// channel tables. PageControl1 must exist before the build, and ConnectHandlers must come after
// it.
constexpr int kVisibleChannels = 2;

// Takes the first count names from the table, so count must not exceed the table's size. An item's
// position equals its type index: the radio group asks for 8 and covers 0 to 7, while the channel
// combos ask for 7 and cover 0 to 6.
QStringList TypeItems(int count) {
  QStringList items;
  for (int i = 0; i < count; ++i) {
    items << QString::fromLatin1(RuntimeGlobals::TypeNames[static_cast<std::size_t>(i)]);
  }
  return items;
}

QGroupBox* NewGroup(const TextPair& caption, const char* name, QWidget* parent) {
  auto* group = new QGroupBox(Pick(caption, false), parent);
  group->setObjectName(QString::fromLatin1(name));
  return group;
}

QLabel* NewLabel(const TextPair& caption, QWidget* parent) {
  return new QLabel(Pick(caption, false), parent);
}

QString ChannelLabel(int n) { return QStringLiteral("CH%1").arg(n); }

// With kVisibleChannels at 2, rows 1 and 2 stay and rows from 3 on are hidden. A hidden widget
// keeps its value and can still be read or set, and the grid gives it no space. The explicit hide
// lasts when the page is shown.
void HideRowFromChannel3(int n, std::initializer_list<QWidget*> row) {
  if (n > kVisibleChannels) {
    for (QWidget* w : row) {
      w->hide();
    }
  }
}

}  // namespace

// All channel rows must be created, including the hidden ones, because SaveSettings and
// ApplyTypeCombos use every table entry from 1 on without a null check.
void TForm1::BuildConfigurationPage() {
  TabSheet2 = new QWidget(PageControl1);
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  PageControl1->addTab(TabSheet2, Pick(texts::kCapConfigPage, false));

  // Model and serial number.
  LblM1 = NewLabel(texts::kCapModel, TabSheet2);
  LblModel1 = new QLabel(QStringLiteral("QYXR-4400"), TabSheet2);
  LblModel1->setObjectName(QStringLiteral("LblModel1"));
  LblSN1 = NewLabel(texts::kCapSerialNumber, TabSheet2);
  EdSNum1 = NewEdit(QStringLiteral("20001"), TabSheet2);
  EdSNum1->setObjectName(QStringLiteral("EdSNum1"));
  // Disabling stops the user from typing, but code can still set the text.
  EdSNum1->setEnabled(false);
  EdSNum1->setMaximumWidth(120);
  ChbEnglish = new QCheckBox(Pick(texts::kCapEnglish, false), TabSheet2);
  ChbEnglish->setObjectName(QStringLiteral("ChbEnglish"));

  // Communication port.
  GBCPort1 = NewGroup(texts::kCapCommPort, "GBCPort1", TabSheet2);
  CBPort1 = new QComboBox(GBCPort1);
  CBPort1->setObjectName(QStringLiteral("CBPort1"));
  CBPort1->setEditable(true);
  // Pressing Enter on typed text must not add an item. The port is identified by its item index,
  // so the list has to stay fixed.
  CBPort1->setInsertPolicy(QComboBox::NoInsert);
  CBPort1->addItem(Pick(texts::kCapNoPort, false));
  // The "no port" entry already holds index 0, so index and port number agree: COM3 is item 3.
  for (int n = 1; n <= 10; ++n) {
    CBPort1->addItem(QStringLiteral("COM%1").arg(n));
  }
  BtnGet1 = new QPushButton(Pick(texts::kCapGetConfigure, false), GBCPort1);
  BtnGet1->setObjectName(QStringLiteral("BtnGet1"));
  auto* port = new QHBoxLayout(GBCPort1);
  port->addWidget(CBPort1, 1);
  port->addWidget(BtnGet1, 1);

  // Supply voltage.
  GBSVol1 = NewGroup(texts::kCapSupplyVoltage, "GBSVol1", TabSheet2);
  EdVs1 = NewEdit(QStringLiteral("5.00"), GBSVol1);
  // The user cannot edit this value, yet SaveSettings still reads its text into the record.
  EdVs1->setEnabled(false);
  auto* supply = new QHBoxLayout(GBSVol1);
  supply->addWidget(NewLabel(texts::kCapVapp, GBSVol1));
  supply->addWidget(EdVs1, 1);
  supply->addWidget(NewLabel(texts::kCapVolt, GBSVol1));

  // Thermocouple type.
  RgTC1 = new RadioGroup(Pick(texts::kCapTcType, false), TypeItems(8), 8, TabSheet2);
  RgTC1->setObjectName(QStringLiteral("RgTC1"));

  // Range parameters, conversion parameters and alarm limits: one row per channel.
  GBRP1 = NewGroup(texts::kCapRangeParameters, "GBRP1", TabSheet2);
  auto* ranges = new QGridLayout(GBRP1);
  // Row 0 holds R0 here and the column headings in the other two grids, which lets channel n use
  // grid row n in all three.
  ranges->addWidget(new QLabel(QStringLiteral("R0 = "), GBRP1), 0, 0);
  LblRA0 = new QLabel(QStringLiteral("2500"), GBRP1);
  LblRA0->setObjectName(QStringLiteral("LblRA0"));
  ranges->addWidget(LblRA0, 0, 1);

  GBCP1 = NewGroup(texts::kCapConversionParameter, "GBCP1", TabSheet2);
  auto* conversion = new QGridLayout(GBCP1);
  conversion->addWidget(NewLabel(texts::kCapT1, GBCP1), 0, 1, Qt::AlignHCenter);
  conversion->addWidget(NewLabel(texts::kCapT0, GBCP1), 0, 2, Qt::AlignHCenter);
  conversion->addWidget(NewLabel(texts::kCapType, GBCP1), 0, 3, Qt::AlignHCenter);

  GBAlarm = NewGroup(texts::kCapAlarmSet, "GBAlarm", TabSheet2);
  auto* alarms = new QGridLayout(GBAlarm);
  alarms->addWidget(NewLabel(texts::kCapHigh, GBAlarm), 0, 1, Qt::AlignHCenter);
  alarms->addWidget(NewLabel(texts::kCapLow, GBAlarm), 0, 2, Qt::AlignHCenter);

  QStringList rangeItems;
  for (const char* item : kRangeItems) {
    rangeItems << QString::fromLatin1(item);
  }
  // The same n serves as table index, grid row and object name suffix. Channel 2, for example, is
  // RangeCombos[2], row 2 and "CBRA2". Numbering starts at 1 because entry 0 of the tables is
  // unused.
  for (int n = 1; n < kChannelCount; ++n) {
    auto* rangeLabel = new QLabel(QStringLiteral("R%1 =").arg(n), GBRP1);
    RangeCombos[n] = new QComboBox(GBRP1);
    RangeCombos[n]->setObjectName(QStringLiteral("CBRA%1").arg(n));
    RangeCombos[n]->addItems(rangeItems);
    // The two visible channels get a disabled combo that only displays the range. From channel 3
    // on the combo is enabled, but its row is hidden below.
    RangeCombos[n]->setEnabled(n > 2);
    ranges->addWidget(rangeLabel, n, 0);
    ranges->addWidget(RangeCombos[n], n, 1);
    HideRowFromChannel3(n, {rangeLabel, RangeCombos[n]});

    auto* conversionLabel = new QLabel(ChannelLabel(n), GBCP1);
    T1Edits[n] = NewEdit(QStringLiteral("1.0"), GBCP1);
    T1Edits[n]->setObjectName(QStringLiteral("EdT1A%1").arg(n));
    T0Edits[n] = NewEdit(QStringLiteral("0.0"), GBCP1);
    T0Edits[n]->setObjectName(QStringLiteral("EdT0A%1").arg(n));
    // Neither variant lets the user type: visible channels are greyed out, hidden ones are
    // read-only. setText from code works on both.
    for (QLineEdit* edit : {T1Edits[n], T0Edits[n]}) {
      if (n <= 2) {
        edit->setEnabled(false);
      } else {
        edit->setReadOnly(true);
      }
    }
    TypeCombos[n] = new QComboBox(GBCP1);
    TypeCombos[n]->setObjectName(QStringLiteral("CbTyA%1").arg(n));
    TypeCombos[n]->addItems(TypeItems(7));
    // Disabled to begin with; ApplyTypeCombos decides from the thermocouple type whether the
    // combos can be used.
    TypeCombos[n]->setEnabled(false);
    conversion->addWidget(conversionLabel, n, 0);
    conversion->addWidget(T1Edits[n], n, 1);
    conversion->addWidget(T0Edits[n], n, 2);
    conversion->addWidget(TypeCombos[n], n, 3);
    HideRowFromChannel3(n, {conversionLabel, T1Edits[n], T0Edits[n], TypeCombos[n]});

    auto* alarmLabel = new QLabel(ChannelLabel(n), GBAlarm);
    HighLimitEdits[n] = NewEdit(QStringLiteral("100.0"), GBAlarm);
    HighLimitEdits[n]->setObjectName(QStringLiteral("EdHighA%1").arg(n));
    LowLimitEdits[n] = NewEdit(QStringLiteral("-100.0"), GBAlarm);
    LowLimitEdits[n]->setObjectName(QStringLiteral("EdLowA%1").arg(n));
    for (QLineEdit* edit : {HighLimitEdits[n], LowLimitEdits[n]}) {
      // These edits belong to record 0, so the Tag equals the channel: 2 means record 0, channel
      // 2. The limit handlers decode it to find the value to change and ignore a channel outside 1
      // to 6 or a record outside 0 to 1, so an edit without a valid Tag would have no effect.
      edit->setProperty("Tag", n);  // 10 x record index + channel
    }
    alarms->addWidget(alarmLabel, n, 0);
    alarms->addWidget(HighLimitEdits[n], n, 1);
    alarms->addWidget(LowLimitEdits[n], n, 2);
    HideRowFromChannel3(n, {alarmLabel, HighLimitEdits[n], LowLimitEdits[n]});
  }
  ranges->setColumnStretch(1, 1);
  // Row kChannelCount lies one past the last channel's row and is empty. Giving it the spare
  // height keeps the channel rows together at the top; the other two grids do the same.
  ranges->setRowStretch(kChannelCount, 1);
  conversion->setRowStretch(kChannelCount, 1);
  alarms->setRowStretch(kChannelCount, 1);

  // Voltage correction.
  GBVCP1 = NewGroup(texts::kCapVoltageCorrection, "GBVCP1", TabSheet2);
  EdP1A1 = NewEdit(QStringLiteral("1.00"), GBVCP1);
  EdP1A0 = NewEdit(QStringLiteral("0.00"), GBVCP1);
  // Both correction values are display only on this page, but SaveSettings passes their text on
  // with the rest.
  EdP1A1->setEnabled(false);
  EdP1A0->setEnabled(false);
  auto* correction = new QGridLayout(GBVCP1);
  correction->addWidget(NewLabel(texts::kCapA1, GBVCP1), 0, 0);
  correction->addWidget(EdP1A1, 0, 1);
  correction->addWidget(NewLabel(texts::kCapA0, GBVCP1), 0, 2);
  correction->addWidget(EdP1A0, 0, 3);
  correction->addWidget(NewLabel(texts::kCapCorrectionNote, GBVCP1), 1, 0, 1, 4);

  // Channel titles.
  GBChTitle = NewGroup(texts::kCapChannelTitle, "GBChTitle", TabSheet2);
  Ed1 = NewEdit(QStringLiteral("A-1"), GBChTitle);
  Ed2 = NewEdit(QStringLiteral("A-2"), GBChTitle);
  Ed1->setObjectName(QStringLiteral("Ed1"));
  Ed2->setObjectName(QStringLiteral("Ed2"));
  // Ed1Change uses the Tag as the index of the chart series, the grid header and the stored title,
  // and returns on anything but 1 or 2. Series 0 draws the high limit, so channel 1 matches series
  // 1.
  Ed1->setProperty("Tag", 1);
  Ed2->setProperty("Tag", 2);
  auto* titles = new QGridLayout(GBChTitle);
  titles->addWidget(new QLabel(ChannelLabel(1), GBChTitle), 0, 0);
  titles->addWidget(Ed1, 0, 1);
  titles->addWidget(new QLabel(ChannelLabel(2), GBChTitle), 1, 0);
  titles->addWidget(Ed2, 1, 1);

  // D/O relay.
  GBDO1 = NewGroup(texts::kCapDoRelay, "GBDO1", TabSheet2);
  ChbRelay1 = new QCheckBox(Pick(texts::kCapInterlock, false), GBDO1);
  ChbRelay1->setObjectName(QStringLiteral("ChbRelay1"));
  // setChecked does not emit clicked, so ticking the box here never runs ChbRelay1Click.
  ChbRelay1->setChecked(true);
  LblTime = NewLabel(texts::kCapRelayTime, GBDO1);
  UDDOTime = new StepSpinBox(GBDO1);
  UDDOTime->setObjectName(QStringLiteral("UDDOTime"));
  // SaveSettings stores this value as the relay delay, so the range also limits what the page can
  // save.
  UDDOTime->setRange(0, 100);
  UDDOTime->setAlignment(Qt::AlignRight);
  auto* relay = new QGridLayout(GBDO1);
  relay->addWidget(ChbRelay1, 0, 0, 1, 2);
  relay->addWidget(LblTime, 1, 0);
  relay->addWidget(UDDOTime, 1, 1);

  // Cold junction.
  GBCJT = NewGroup(texts::kCapColdJunction, "GBCJT", TabSheet2);
  ChbTref = new QCheckBox(Pick(texts::kCapUse, false), GBCJT);
  ChbTref->setObjectName(QStringLiteral("ChbTref"));
  EdTref = NewEdit(QStringLiteral("0"), GBCJT);
  EdTref->setObjectName(QStringLiteral("EdTref"));
  auto* coldJunction = new QHBoxLayout(GBCJT);
  coldJunction->addWidget(ChbTref);
  coldJunction->addWidget(NewLabel(texts::kCapTref, GBCJT));
  coldJunction->addWidget(EdTref, 1);
  coldJunction->addWidget(NewLabel(texts::kCapDegC, GBCJT));

  // Sampling interval.
  GBSInterval1 = NewGroup(texts::kCapSamplingInterval, "GBSInterval1", TabSheet2);
  UDInt1 = new StepSpinBox(GBSInterval1);
  UDInt1->setObjectName(QStringLiteral("UDInt1"));
  // Zero is allowed. UDInt1Click and SaveSettings both take the value straight from this box, so
  // they only ever see 0 to 3600.
  UDInt1->setRange(0, 3600);
  UDInt1->setValue(1);
  UDInt1->setAlignment(Qt::AlignRight);
  ChbSmth1 = new QCheckBox(Pick(texts::kCapSmoothing, false), GBSInterval1);
  ChbSmth1->setObjectName(QStringLiteral("ChbSmth1"));
  // Hidden explicitly, so that showing the page does not reveal it. Its checked state still
  // travels to the record through SaveSettings.
  ChbSmth1->setVisible(false);
  auto* interval = new QHBoxLayout(GBSInterval1);
  interval->addWidget(UDInt1, 1);
  interval->addWidget(ChbSmth1);

  LblMsg1 = NewLabel(texts::kCapRestartNote, TabSheet2);
  LblMsg1->setObjectName(QStringLiteral("LblMsg1"));
  QFont noteFont = LblMsg1->font();
  noteFont.setBold(true);
  LblMsg1->setFont(noteFont);
  LblMsg1->setStyleSheet(QStringLiteral("color: #a00000;"));
  OKBtn1 = new QPushButton(Pick(texts::kCapOk, false), TabSheet2);
  OKBtn1->setObjectName(QStringLiteral("OKBtn1"));
  OKBtn1->setMinimumSize(140, 48);

  // Two columns of groups: the logger on the left, the user's choices on the right.
  auto* identity = new QHBoxLayout;
  identity->addWidget(LblM1);
  identity->addWidget(LblModel1);
  identity->addSpacing(24);
  identity->addWidget(LblSN1);
  identity->addWidget(EdSNum1);
  // The stretch pushes the language box to the right edge of the row.
  identity->addStretch(1);
  identity->addWidget(ChbEnglish);

  auto* left = new QVBoxLayout;
  left->addWidget(GBCPort1);
  left->addWidget(RgTC1);
  auto* rangesAndSupply = new QHBoxLayout;
  rangesAndSupply->addWidget(GBRP1, 1);
  auto* supplyColumn = new QVBoxLayout;
  supplyColumn->addWidget(GBSVol1);
  supplyColumn->addWidget(GBSInterval1);
  rangesAndSupply->addLayout(supplyColumn, 1);
  left->addLayout(rangesAndSupply);
  left->addWidget(GBCP1);
  left->addWidget(GBVCP1);
  // Spare height collects below the last group, so the groups keep their natural size at the top;
  // the right column ends the same way.
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  right->addWidget(GBAlarm);
  right->addWidget(GBChTitle);
  right->addWidget(GBDO1);
  right->addWidget(GBCJT);
  right->addStretch(1);

  auto* columns = new QHBoxLayout;
  // Stretch factors of 3 and 2 share the width, roughly 600 to 400 pixels out of 1000, as far as
  // the groups' minimum widths allow.
  columns->addLayout(left, 3);
  columns->addSpacing(8);
  columns->addLayout(right, 2);

  auto* footer = new QHBoxLayout;
  footer->addWidget(LblMsg1, 1);
  footer->addWidget(OKBtn1);

  // Only this layout is installed on the page. The nested ones were created without a parent and
  // are owned by the layout they are added to, while their widgets remain children of the page or
  // its groups.
  auto* page = new QVBoxLayout(TabSheet2);
  page->setContentsMargins(10, 8, 10, 8);
  page->addLayout(identity);
  page->addLayout(columns, 1);
  page->addLayout(footer);
}

}  // namespace qelvo
