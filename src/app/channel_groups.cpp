/*
 * Builds four group boxes of a settings window and copies values between their widgets and plain
 * records. Show fills the fields from ConfigurationValues and ReadInto copies them back, ShowReply
 * displays a LoggerSettings record, and ShowChoices sets the tick boxes from Preferences. The
 * channel number n serves at once as array index, grid row and object name suffix, so channels
 * start at 1 and row 0 is left for headings or R0. Edit texts pass through as typed, with no
 * parsing here. The groups share no state with each other.
 */
#include "app/channel_groups.h"

#include <QComboBox>
#include <QGridLayout>

#include "core/numbers.h"
#include "core/type_index.h"

namespace qelvo {
namespace {

// Wide enough for "1.000000" and "-100.5".
constexpr int kCoefficientWidth = 56;
// A minimum only: the two limit columns have stretch and grow with the group.
constexpr int kLimitWidth = 48;

}  // namespace

// ---- RangeGroup ----

RangeGroup::RangeGroup(QWidget* parent)
    : QGroupBox(Pick(texts::kCapRangeParameters, false), parent),
      range0Label_(new QLabel(QStringLiteral("2500"), this)) {
  setObjectName(QStringLiteral("rangeGroup"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("R0 = "), this), 0, 0);
  range0Label_->setObjectName(QStringLiteral("range0Label"));
  grid->addWidget(range0Label_, 0, 1);
  QStringList rangeItems;
  for (const char* item : kRangeItems) {
    rangeItems << QString::fromLatin1(item);
  }
  // Index 0 belongs to R0, which has a label and no combo. rangeCombos_[0] is never given a
  // widget, so loops over the combos must start at 1.
  for (int n = 1; n < kChannelCount; ++n) {
    rangeCombos_[n] = new QComboBox(this);
    rangeCombos_[n]->setObjectName(QStringLiteral("rangeCombo%1").arg(n));
    rangeCombos_[n]->addItems(rangeItems);
    // The user can change the range from channel 3 on. Show and ShowReply still select entries for
    // channels 1 and 2, because setCurrentIndex works on a disabled combo.
    rangeCombos_[n]->setEnabled(n > 2);
    grid->addWidget(new QLabel(QStringLiteral("R%1 =").arg(n), this), n, 0);
    grid->addWidget(rangeCombos_[n], n, 1);
  }
  grid->setColumnStretch(1, 1);
  LayChannelRows(grid);
}

// Selects by position, so RangeIndex must follow the order of kRangeItems; -1 leaves a combo
// blank. The text for R0 stays as it is, since ConfigurationValues is read from element 1 on.
void RangeGroup::Show(const ConfigurationValues& values) {
  for (int n = 1; n < kChannelCount; ++n) {
    rangeCombos_[n]->setCurrentIndex(values.RangeIndex[n]);
  }
}

// A blank combo is written as -1, and RangeIndex[0] keeps what the caller had there.
void RangeGroup::ReadInto(ConfigurationValues& values) const {
  for (int n = 1; n < kChannelCount; ++n) {
    values.RangeIndex[n] = rangeCombos_[n]->currentIndex();
  }
}

// The record holds range values, not list positions, so RangeIndexOf turns each into an index. R0
// is printed with six decimals: 2500 appears as 2500.000000.
void RangeGroup::ShowReply(const LoggerSettings& record) {
  range0Label_->setText(QFormatC("%f", record.RangeMv[0]));
  for (int n = 1; n < kChannelCount; ++n) {
    rangeCombos_[n]->setCurrentIndex(RangeIndexOf(record.RangeMv[n]));
  }
}

// Makes a call for every field, with an empty text where the range is possible, rather than
// skipping the fields without a problem.
void RangeGroup::ShowImpossible(const ImpossibleFields& fields, bool korean) {
  const QString problem = Pick(texts::kInputRangeImpossible, korean);
  ShowFieldError(range0Label_, fields.Range[0] ? problem : QString());
  for (int n = 1; n < kChannelCount; ++n) {
    ShowFieldError(rangeCombos_[n],
                   fields.Range[static_cast<std::size_t>(n)] ? problem : QString());
  }
}

// ---- ConversionGroup ----

ConversionGroup::ConversionGroup(QWidget* parent)
    : QGroupBox(Pick(texts::kCapConversionParameter, false), parent) {
  setObjectName(QStringLiteral("conversionGroup"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(NewLabel(texts::kCapT1, this), 0, 1, Qt::AlignHCenter);
  grid->addWidget(NewLabel(texts::kCapT0, this), 0, 2, Qt::AlignHCenter);
  grid->addWidget(NewLabel(texts::kCapType, this), 0, 3, Qt::AlignHCenter);
  for (int n = 1; n < kChannelCount; ++n) {
    t1Edits_[n] = NewEdit(QStringLiteral("1.0"), this);
    t1Edits_[n]->setObjectName(QStringLiteral("t1Edit%1").arg(n));
    t0Edits_[n] = NewEdit(QStringLiteral("0.0"), this);
    t0Edits_[n]->setObjectName(QStringLiteral("t0Edit%1").arg(n));
    // As the logger's readout left them: channels 1 and 2 disabled, the others read-only.
    for (QLineEdit* edit : {t1Edits_[n], t0Edits_[n]}) {
      edit->setMinimumWidth(kCoefficientWidth);
      // A read-only edit still lets its text be selected and copied, a disabled one does not.
      // setText works on both, so Show and ShowReply can fill every row.
      if (n <= 2) {
        edit->setEnabled(false);
      } else {
        edit->setReadOnly(true);
      }
    }
    channelTypeCombos_[n] = new QComboBox(this);
    channelTypeCombos_[n]->setObjectName(QStringLiteral("channelTypeCombo%1").arg(n));
    channelTypeCombos_[n]->addItems(TypeItems(7));
    // Stays locked until Show, ShowReply or ApplyTypeCombos decides whether the channels may
    // choose their own types.
    channelTypeCombos_[n]->setEnabled(false);
    grid->addWidget(new QLabel(ChannelLabel(n), this), n, 0);
    grid->addWidget(t1Edits_[n], n, 1);
    grid->addWidget(t0Edits_[n], n, 2);
    grid->addWidget(channelTypeCombos_[n], n, 3);
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  LayChannelRows(grid);
}

void ConversionGroup::Show(const ConfigurationValues& values) {
  for (int n = 1; n < kChannelCount; ++n) {
    channelTypeCombos_[n]->setCurrentIndex(values.ChannelType[n]);
    channelTypeCombos_[n]->setEnabled(values.TypeCombosEnabled);
    t1Edits_[n]->setText(values.T1Text[n]);
    t0Edits_[n]->setText(values.T0Text[n]);
  }
}

// TypeCombosEnabled is not written back, so the caller's value stands. A combo without a selection
// gives -1.
void ConversionGroup::ReadInto(ConfigurationValues& values) const {
  for (int n = 1; n < kChannelCount; ++n) {
    values.ChannelType[n] = channelTypeCombos_[n]->currentIndex();
    values.T1Text[n] = t1Edits_[n]->text();
    values.T0Text[n] = t0Edits_[n]->text();
  }
}

void ConversionGroup::ShowReply(const LoggerSettings& record) {
  for (int n = 1; n < kChannelCount; ++n) {
    // A TcType below kTypeMixed applies to all channels and the record's own ChannelType entries
    // are ignored; from kTypeMixed up, each channel shows its own.
    const int type = record.TcType < kTypeMixed ? record.TcType : record.ChannelType[n];
    // A type outside the list clears the combo, so an unknown value shows as blank instead of as
    // some valid type.
    channelTypeCombos_[n]->setCurrentIndex(IsChannelTypeIndex(type) ? type : -1);
    channelTypeCombos_[n]->setEnabled(record.TcType >= kTypeMixed);
    // Five decimals: 0.123456 shows as 0.12346. ReadInto takes the text from the edit, so digits
    // beyond the fifth do not come back.
    t1Edits_[n]->setText(QFormatC("%.5f", record.ConvT1[n]));
    t0Edits_[n]->setText(QFormatC("%.5f", record.ConvT0[n]));
  }
}

void ConversionGroup::ApplyTypeCombos(int tcType) {
  const TypeComboState state = TypeCombosFor(tcType);
  for (int n = 1; n < kChannelCount; ++n) {
    // Without a Selection the combos keep their current types, and only their enabled state
    // changes below.
    if (state.Selection) {
      channelTypeCombos_[n]->setCurrentIndex(*state.Selection);
    }
    channelTypeCombos_[n]->setEnabled(state.Enabled);
  }
}

// ---- AlarmLimitGroup ----

AlarmLimitGroup::AlarmLimitGroup(QWidget* parent)
    : QGroupBox(Pick(texts::kCapAlarmSet, false), parent),
      alarmCaption_(NewLabel(texts::kCapAlarmChannel, this)),
      relayCaption_(NewLabel(texts::kCapRelayChannel, this)) {
  setObjectName(QStringLiteral("alarmGroup"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(NewLabel(texts::kCapHigh, this), 0, 1, Qt::AlignHCenter);
  grid->addWidget(NewLabel(texts::kCapLow, this), 0, 2, Qt::AlignHCenter);
  alarmCaption_->setObjectName(QStringLiteral("alarmChoiceCaption"));
  relayCaption_->setObjectName(QStringLiteral("relayChoiceCaption"));
  grid->addWidget(alarmCaption_, 0, 3, Qt::AlignHCenter);
  grid->addWidget(relayCaption_, 0, 4, Qt::AlignHCenter);
  for (int n = 1; n < kChannelCount; ++n) {
    highLimitEdits_[n] = NewEdit(QStringLiteral("100.0"), this);
    highLimitEdits_[n]->setObjectName(QStringLiteral("highLimitEdit%1").arg(n));
    lowLimitEdits_[n] = NewEdit(QStringLiteral("-100.0"), this);
    lowLimitEdits_[n]->setObjectName(QStringLiteral("lowLimitEdit%1").arg(n));
    for (QLineEdit* edit : {highLimitEdits_[n], lowLimitEdits_[n]}) {
      edit->setMinimumWidth(kLimitWidth);
    }
    alarmChecks_[n] = NewRowCheck(QStringLiteral("alarmCheck%1").arg(n), this);
    relayChecks_[n] = NewRowCheck(QStringLiteral("relayCheck%1").arg(n), this);
    // Unchecking Alarm disables Relay at once; the window stores both as clicked.
    connect(alarmChecks_[n], &QCheckBox::toggled, this, [this] { EnableRelayChecks(); });
    grid->addWidget(new QLabel(ChannelLabel(n), this), n, 0);
    grid->addWidget(highLimitEdits_[n], n, 1);
    grid->addWidget(lowLimitEdits_[n], n, 2);
    grid->addWidget(alarmChecks_[n], n, 3, Qt::AlignHCenter);
    grid->addWidget(relayChecks_[n], n, 4, Qt::AlignHCenter);
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  LayChannelRows(grid);
  ApplyCaptions(false);
  // The toggled signal comes only with a change, so the starting state is set here. It has to
  // follow the loop, because EnableRelayChecks reads the boxes of every row.
  EnableRelayChecks();
}

// Fills the limits only; the tick boxes are not part of ConfigurationValues and are set by
// ShowChoices.
void AlarmLimitGroup::Show(const ConfigurationValues& values) {
  for (int n = 1; n < kChannelCount; ++n) {
    highLimitEdits_[n]->setText(values.HighText[n]);
    lowLimitEdits_[n]->setText(values.LowText[n]);
  }
}

void AlarmLimitGroup::ReadInto(ConfigurationValues& values) const {
  for (int n = 1; n < kChannelCount; ++n) {
    values.HighText[n] = highLimitEdits_[n]->text();
    values.LowText[n] = lowLimitEdits_[n]->text();
  }
}

void AlarmLimitGroup::ShowChoices(const Preferences& preferences) {
  for (int n = 1; n < kChannelCount; ++n) {
    // A box that changes here emits toggled, which runs EnableRelayChecks for all rows straight
    // away. It does not emit clicked, which is kept for the user's own action.
    alarmChecks_[n]->setChecked(preferences.Choice(n, ChannelChoice::Alarmed));
    relayChecks_[n]->setChecked(preferences.Choice(n, ChannelChoice::DrivesRelay));
  }
  // Covers the case where no alarm box changed and so no toggled signal was sent.
  EnableRelayChecks();
}

// Only the enabled state follows the alarm box. A ticked relay box stays ticked while greyed out,
// so ticking Alarm again brings the earlier choice back.
void AlarmLimitGroup::EnableRelayChecks() {
  for (int n = 1; n < kChannelCount; ++n) {
    relayChecks_[n]->setEnabled(alarmChecks_[n]->isChecked());
  }
}

void AlarmLimitGroup::ApplyKoreanCaptions() {
  // The title is set here and not in ApplyCaptions, because the constructor passes its own title
  // to QGroupBox.
  setTitle(Pick(texts::kCapAlarmSet, true));
  ApplyCaptions(true);
}

void AlarmLimitGroup::ApplyCaptions(bool korean) {
  // Caption texts must be set before the loop, which reads them back to build the accessible
  // names.
  alarmCaption_->setText(Pick(texts::kCapAlarmChannel, korean));
  relayCaption_->setText(Pick(texts::kCapRelayChannel, korean));
  const QString alarmTip = Pick(texts::kAlarmChannelTip, korean);
  const QString relayTip = Pick(texts::kRelayChannelTip, korean);
  alarmCaption_->setToolTip(alarmTip);
  relayCaption_->setToolTip(relayTip);
  for (int n = 1; n < kChannelCount; ++n) {
    const QString channel = ChannelLabel(n) + QLatin1Char(' ');
    alarmChecks_[n]->setToolTip(alarmTip);
    // The boxes have their caption only at the head of the column, so a screen reader needs the
    // channel and the caption joined in one name.
    alarmChecks_[n]->setAccessibleName(channel + alarmCaption_->text());
    relayChecks_[n]->setToolTip(relayTip);
    relayChecks_[n]->setAccessibleName(channel + relayCaption_->text());
  }
}

// ---- ChannelTitleGroup ----

ChannelTitleGroup::ChannelTitleGroup(QWidget* parent)
    : QGroupBox(Pick(texts::kCapChannelTitle, false), parent),
      showCaption_(NewLabel(texts::kCapShowChannel, this)) {
  setObjectName(QStringLiteral("channelTitleGroup"));
  auto* grid = new QGridLayout(this);
  showCaption_->setObjectName(QStringLiteral("showChoiceCaption"));
  grid->addWidget(showCaption_, 0, 2, Qt::AlignHCenter);
  for (int n = 1; n < kChannelCount; ++n) {
    titleEdits_[n] = NewEdit(QStringLiteral("A-%1").arg(n), this);
    titleEdits_[n]->setObjectName(QStringLiteral("channelTitle%1Edit").arg(n));
    showChecks_[n] = NewRowCheck(QStringLiteral("showCheck%1").arg(n), this);
    grid->addWidget(new QLabel(ChannelLabel(n), this), n, 0);
    grid->addWidget(titleEdits_[n], n, 1);
    grid->addWidget(showChecks_[n], n, 2, Qt::AlignHCenter);
  }
  grid->setColumnStretch(1, 1);
  LayChannelRows(grid);
  ApplyCaptions(false);
}

void ChannelTitleGroup::Show(const ConfigurationValues& values) {
  for (int n = 1; n < kChannelCount; ++n) {
    titleEdits_[n]->setText(values.Title[n]);
  }
}

// Boxes are ticked from Preferences, while the titles come from ConfigurationValues through Show;
// neither call affects the other's widgets.
void ChannelTitleGroup::ShowChoices(const Preferences& preferences) {
  for (int n = 1; n < kChannelCount; ++n) {
    showChecks_[n]->setChecked(preferences.Choice(n, ChannelChoice::Shown));
  }
}

void ChannelTitleGroup::ApplyKoreanCaptions() {
  setTitle(Pick(texts::kCapChannelTitle, true));
  ApplyCaptions(true);
}

void ChannelTitleGroup::ApplyCaptions(bool korean) {
  // Comes first because the accessible names below are built from this label's text; set later,
  // they would keep the previous language.
  showCaption_->setText(Pick(texts::kCapShowChannel, korean));
  const QString tip = Pick(texts::kShowChannelTip, korean);
  showCaption_->setToolTip(tip);
  for (int n = 1; n < kChannelCount; ++n) {
    showChecks_[n]->setToolTip(tip);
    showChecks_[n]->setAccessibleName(ChannelLabel(n) + QLatin1Char(' ') + showCaption_->text());
  }
}

}  // namespace qelvo
