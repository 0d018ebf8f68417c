/*
 * Turns a settings record into the plain values the page shows, and writes edited values back into
 * the record on a save. An entry the page cannot show becomes -1, and the way back skips a -1 type
 * or range, so the stored value survives the round trip. The remaining functions compare the page
 * and the record with what the running conversion took at its start, and word the notice for the
 * difference. Nothing is kept between calls; the record passed in is changed in place.
 */
#include "app/configuration_values.h"

#include <cmath>

#include "convert/conversion.h"
#include "core/numbers.h"
#include "core/texts.h"
#include "link/protocol.h"

namespace qelvo {

const std::array<const char*, 8> kRangeItems{"2500 mV   ", "1250 mV   ", "625 mV    ",
                                             "312.5 mV  ", "156.25 mV ", "78.125 mV ",
                                             "39.0625 mV", "19.5313 mV"};

// The limits lie a little above the nominal ranges, so a slightly rounded value still finds its
// item: 78.125 is over 40 but under 79 and gives 5, while 2500 passes every test and gives 0. NaN
// is tested by name because it fails every comparison and would otherwise end at 0, the widest
// range.
int RangeIndexOf(double x) {
  if (std::isnan(x) || x <= 20) return 7;
  if (x <= 40) return 6;
  if (x < 79) return 5;
  if (x < 157) return 4;
  if (x < 320) return 3;
  if (x < 630) return 2;
  if (x < 1260) return 1;
  return 0;
}

ImpossibleFields ImpossibleFieldsOf(const LoggerSettings& r) {
  ImpossibleFields fields;
  fields.Supply = !PlausibleSupply(r.SupplyVoltage);
  for (std::size_t i = 0; i < fields.Range.size(); ++i) {
    fields.Range[i] = !PlausibleRange(r.RangeMv[i]);
  }
  return fields;
}

ConfigurationValues PageValuesFromRecord(const LoggerSettings& r) {
  ConfigurationValues v;
  v.ModelName = GetText(r.ModelName);
  v.SerialNumber = GetText(r.SerialNumber);
  v.PortIndex = r.PortIndex;
  v.TcType = IsTypeIndex(r.TcType) ? r.TcType : -1;
  v.TypeCombosEnabled = r.TcType >= kTypeMixed;
  for (int n = 1; n < kChannelCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (r.TcType >= kTypeMixed) {
      v.ChannelType[i] = IsChannelTypeIndex(r.ChannelType[i]) ? r.ChannelType[i] : -1;
    } else {
      // Below kTypeMixed the logger-wide type stands in for each channel's own, so saving these
      // values also writes it to the channel types of the record.
      v.ChannelType[i] = IsChannelTypeIndex(r.TcType) ? r.TcType : -1;
    }
    v.RangeIndex[i] = RangeIndexOf(r.RangeMv[i]);
    v.T1Text[i] = QFormatC("%f", r.ConvT1[i]);
    v.T0Text[i] = QFormatC("%f", r.ConvT0[i]);
    v.HighText[i] = QString::fromStdString(FormatGeneral(r.HighAlarm[i]));
    v.LowText[i] = QString::fromStdString(FormatGeneral(r.LowAlarm[i]));
    v.Title[i] = GetText(r.ChannelTitle[i]);
  }
  v.SupplyText = QFormatC("%f", r.SupplyVoltage);
  v.A1Text = QFormatC("%f", r.CorrA1);
  v.A0Text = QFormatC("%f", r.CorrA0);
  v.SampleIntervalMin = r.SampleIntervalMin;
  v.RelayDelayMin = r.RelayDelayMin;
  v.Smoothing = r.Smoothing != 0;
  v.English = r.English != 0;
  v.Impossible = ImpossibleFieldsOf(r);
  return v;
}

// The model name, serial number and titles are not read back. The alarm limits come late because
// only they can end the save early: on a false result all other fields except RelayDelayMin are
// already written, so a caller that needs the old record must keep a copy.
PageReadResult ReadPageIntoRecord(const ConfigurationValues& page, LoggerSettings& r) {
  r.RecordIndex = 0;
  r.PortIndex = page.PortIndex;
  if (page.TcType >= 0) {
    r.TcType = page.TcType;
  }
  // The coefficient edits are read-only and only ever hold numbers the application wrote;
  // a damaged one (inf or nan from a damaged file) keeps the stored value rather than
  // failing the save.
  for (int n = 1; n < kChannelCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (page.ChannelType[i] >= 0) {
      r.ChannelType[i] = page.ChannelType[i];
    }
    if (page.RangeIndex[i] >= 0 && page.RangeIndex[i] < static_cast<int>(RangeTable.size())) {
      r.RangeMv[i] = RangeTable[static_cast<std::size_t>(page.RangeIndex[i])];
    }
    r.ConvT1[i] = ParseNumber(page.T1Text[i]).value_or(r.ConvT1[i]);
    r.ConvT0[i] = ParseNumber(page.T0Text[i]).value_or(r.ConvT0[i]);
  }
  r.Smoothing = page.Smoothing ? 1 : 0;
  r.English = page.English ? 1 : 0;
  r.SampleIntervalMin = page.SampleIntervalMin;
  // The supply voltage and the voltage correction are read-only edits too.
  r.SupplyVoltage = ParseNumber(page.SupplyText).value_or(r.SupplyVoltage);
  r.CorrA1 = ParseNumber(page.A1Text).value_or(r.CorrA1);
  r.CorrA0 = ParseNumber(page.A0Text).value_or(r.CorrA0);

  const auto read = [](const QString& text, double& field) {
    const std::optional<double> value = ParseNumber(text);
    if (value) {
      field = *value;
    }
    return value.has_value();
  };
  for (int n = 1; n < kChannelCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    // High is read before low, channel by channel: a bad high text in channel 3 leaves both limits
    // of 3 to 6 as they were, with 1 and 2 already updated.
    if (!read(page.HighText[i], r.HighAlarm[i]) || !read(page.LowText[i], r.LowAlarm[i])) {
      return {false};
    }
  }
  r.RelayDelayMin = page.RelayDelayMin;
  return {true};
}

TypeComboState TypeCombosFor(int tcType) {
  if (tcType >= kTypeMixed) {
    return {std::nullopt, true};
  }
  return {tcType, false};
}

NotInForce ChoicesNotInForce(const ConfigurationValues& page, const LoggerSettings& record0,
                             const RunState& run) {
  NotInForce pending;
  const bool runInMv = run.CurrentTypeName[0] == TypeName(kTypeMv);
  // With no type selected there is nothing to compare, so the type is not reported; the ranges
  // below are still checked.
  if (IsTypeIndex(page.TcType)) {
    const bool chosenMv = page.TcType == kTypeMv;
    pending.type = chosenMv != runInMv;
    // In mV every channel is read in mV, whatever its type.
    for (std::size_t n = 1; !pending.type && !chosenMv && n < kChannelCount; ++n) {
      const int chosen = page.TcType < kTypeMixed ? page.TcType : page.ChannelType[n];
      pending.type = IsChannelTypeIndex(chosen) && chosen != record0.ChannelType[n];
    }
  }
  for (std::size_t n = 0; n < kChannelCount; ++n) {
    // The comparison is exact, so CountScale has to come from this same division, or an unchanged
    // range would be reported as pending. Index 0 counts too, unlike in the type check.
    pending.range = pending.range || record0.RangeMv[n] / kFullScaleCount != run.CountScale[0][n];
  }
  return pending;
}

QString NextStartNotice(const NotInForce& pending, bool korean) {
  if (pending.type && pending.range) {
    return Pick(texts::kTypeAndRangeAtNextStart, korean);
  }
  if (pending.type) {
    return Pick(texts::kTypeAtNextStart, korean);
  }
  return pending.range ? Pick(texts::kRangeAtNextStart, korean) : QString();
}

}  // namespace qelvo
