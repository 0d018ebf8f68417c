/*
 * Builds three group boxes that edit the input ranges, the conversion factors and the alarm limits
 * of the channels. Row n of each grid belongs to channel n, and the widget arrays are used from
 * index 1. Show fills the widgets from a ConfigurationValues and ReadInto takes them back, with
 * numbers left as the text typed, so checking them is up to the caller. Ranges and conversion
 * factors can also be filled straight from a logger record through ShowReply.
 */
#include "app/channel_groups.h"

#include <QComboBox>
#include <QGridLayout>

#include "core/numbers.h"
#include "core/type_index.h"

namespace qelvo {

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
  for (int n = 1; n < kChannelCount; ++n) {
    auto* label = new QLabel(QStringLiteral("R%1 =").arg(n), this);
    rangeCombos_[n] = new QComboBox(this);
    rangeCombos_[n]->setObjectName(QStringLiteral("rangeCombo%1").arg(n));
    rangeCombos_[n]->addItems(rangeItems);
    // The combos of R1 and R2 cannot be changed by the user, but Show and ShowReply still set
    // them, and ReadInto reads them like the others.
    rangeCombos_[n]->setEnabled(n > 2);
    grid->addWidget(label, n, 0);
    grid->addWidget(rangeCombos_[n], n, 1);
    HideRowFromChannel3(n, {label, rangeCombos_[n]});
  }
  grid->setColumnStretch(1, 1);
  // The empty row below the last channel takes the spare height, which keeps the channel rows
  // together at the top.
  grid->setRowStretch(kChannelCount, 1);
}

void RangeGroup::Show(const ConfigurationValues& values) {
  for (int n = 1; n < kChannelCount; ++n) {
    rangeCombos_[n]->setCurrentIndex(values.RangeIndex[n]);
  }
}

// Channel 0 has no combo, so RangeIndex[0] keeps what the caller put there. A combo with nothing
// selected gives -1.
void RangeGroup::ReadInto(ConfigurationValues& values) const {
  for (int n = 1; n < kChannelCount; ++n) {
    values.RangeIndex[n] = rangeCombos_[n]->currentIndex();
  }
}

// The record holds ranges in millivolts and the combos hold list positions, hence the lookup
// through RangeIndexOf. Channel 0 has no list and shows its value as text.
void RangeGroup::ShowReply(const LoggerSettings& record) {
  range0Label_->setText(QFormatC("%f", record.RangeMv[0]));
  for (int n = 1; n < kChannelCount; ++n) {
    rangeCombos_[n]->setCurrentIndex(RangeIndexOf(record.RangeMv[n]));
  }
}

void RangeGroup::ShowImpossible(const ImpossibleFields& fields, bool korean) {
  const QString problem = Pick(texts::kInputRangeImpossible, korean);
  // A field that is fine is passed an empty text instead of being skipped, so that one call covers
  // every range field and no problem text from an earlier call is left standing.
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
    auto* label = new QLabel(ChannelLabel(n), this);
    t1Edits_[n] = NewEdit(QStringLiteral("1.0"), this);
    t1Edits_[n]->setObjectName(QStringLiteral("t1Edit%1").arg(n));
    t0Edits_[n] = NewEdit(QStringLiteral("0.0"), this);
    t0Edits_[n]->setObjectName(QStringLiteral("t0Edit%1").arg(n));
    for (QLineEdit* edit : {t1Edits_[n], t0Edits_[n]}) {
      // Neither kind can be typed into: edits up to kVisibleChannels are disabled, later ones
      // read-only. Both still take text set by Show and ShowReply, and ReadInto returns it.
      if (n <= kVisibleChannels) {
        edit->setEnabled(false);
      } else {
        edit->setReadOnly(true);
      }
    }
    channelTypeCombos_[n] = new QComboBox(this);
    channelTypeCombos_[n]->setObjectName(QStringLiteral("channelTypeCombo%1").arg(n));
    channelTypeCombos_[n]->addItems(TypeItems(7));
    channelTypeCombos_[n]->setEnabled(false);
    grid->addWidget(label, n, 0);
    grid->addWidget(t1Edits_[n], n, 1);
    grid->addWidget(t0Edits_[n], n, 2);
    grid->addWidget(channelTypeCombos_[n], n, 3);
    HideRowFromChannel3(n, {label, t1Edits_[n], t0Edits_[n], channelTypeCombos_[n]});
  }
  grid->setRowStretch(kChannelCount, 1);
}

void ConversionGroup::Show(const ConfigurationValues& values) {
  for (int n = 1; n < kChannelCount; ++n) {
    channelTypeCombos_[n]->setCurrentIndex(values.ChannelType[n]);
    // The enabled state goes one way only: ReadInto does not write TypeCombosEnabled back, so the
    // caller's value stays as it was.
    channelTypeCombos_[n]->setEnabled(values.TypeCombosEnabled);
    t1Edits_[n]->setText(values.T1Text[n]);
    t0Edits_[n]->setText(values.T0Text[n]);
  }
}

void ConversionGroup::ReadInto(ConfigurationValues& values) const {
  for (int n = 1; n < kChannelCount; ++n) {
    values.ChannelType[n] = channelTypeCombos_[n]->currentIndex();
    values.T1Text[n] = t1Edits_[n]->text();
    values.T0Text[n] = t0Edits_[n]->text();
  }
}

void ConversionGroup::ShowReply(const LoggerSettings& record) {
  for (int n = 1; n < kChannelCount; ++n) {
    // A TcType below kTypeMixed is the type of all channels and overrides the ones stored per
    // channel. From kTypeMixed on, each channel shows its own type and its combo can be changed.
    const int type = record.TcType < kTypeMixed ? record.TcType : record.ChannelType[n];
    // A type outside the list clears the selection instead of showing a wrong one; ReadInto then
    // gives -1 for that channel.
    channelTypeCombos_[n]->setCurrentIndex(IsChannelTypeIndex(type) ? type : -1);
    channelTypeCombos_[n]->setEnabled(record.TcType >= kTypeMixed);
    t1Edits_[n]->setText(QFormatC("%.5f", record.ConvT1[n]));
    t0Edits_[n]->setText(QFormatC("%.5f", record.ConvT0[n]));
  }
}

// Brings the channel combos in line with a chosen thermocouple type without touching the T1 and T0
// texts.
void ConversionGroup::ApplyTypeCombos(int tcType) {
  const TypeComboState state = TypeCombosFor(tcType);
  for (int n = 1; n < kChannelCount; ++n) {
    // Without a Selection the channels keep the types they show, and only the enabled state
    // changes.
    if (state.Selection) {
      channelTypeCombos_[n]->setCurrentIndex(*state.Selection);
    }
    channelTypeCombos_[n]->setEnabled(state.Enabled);
  }
}

// ---- AlarmLimitGroup ----

AlarmLimitGroup::AlarmLimitGroup(QWidget* parent)
    : QGroupBox(Pick(texts::kCapAlarmSet, false), parent) {
  setObjectName(QStringLiteral("alarmGroup"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(NewLabel(texts::kCapHigh, this), 0, 1, Qt::AlignHCenter);
  grid->addWidget(NewLabel(texts::kCapLow, this), 0, 2, Qt::AlignHCenter);
  for (int n = 1; n < kChannelCount; ++n) {
    auto* label = new QLabel(ChannelLabel(n), this);
    highLimitEdits_[n] = NewEdit(QStringLiteral("100.0"), this);
    highLimitEdits_[n]->setObjectName(QStringLiteral("highLimitEdit%1").arg(n));
    lowLimitEdits_[n] = NewEdit(QStringLiteral("-100.0"), this);
    lowLimitEdits_[n]->setObjectName(QStringLiteral("lowLimitEdit%1").arg(n));
    grid->addWidget(label, n, 0);
    grid->addWidget(highLimitEdits_[n], n, 1);
    grid->addWidget(lowLimitEdits_[n], n, 2);
    HideRowFromChannel3(n, {label, highLimitEdits_[n], lowLimitEdits_[n]});
  }
  grid->setRowStretch(kChannelCount, 1);
}

void AlarmLimitGroup::Show(const ConfigurationValues& values) {
  for (int n = 1; n < kChannelCount; ++n) {
    highLimitEdits_[n]->setText(values.HighText[n]);
    lowLimitEdits_[n]->setText(values.LowText[n]);
  }
}

// The texts are handed over as they stand, so an empty or non-numeric limit reaches the caller,
// and a low limit above the high one is not noticed here.
void AlarmLimitGroup::ReadInto(ConfigurationValues& values) const {
  for (int n = 1; n < kChannelCount; ++n) {
    values.HighText[n] = highLimitEdits_[n]->text();
    values.LowText[n] = lowLimitEdits_[n]->text();
  }
}

}  // namespace qelvo
