#pragma once
// The values of the Configuration page as plain data: what start-up shows for record 0,
// and how the save reads the page back into record 0. No widgets here.

#include <QString>

#include <array>
#include <optional>

#include "core/runtime.h"
#include "core/settings.h"

namespace qelvo {

// Index 0..7 of the range lists for a range in millivolts (not a number: 7).
int RangeIndexOf(double millivolts);

// The range lists' items, in RangeTable order, each ten characters.
extern const std::array<const char*, 8> kRangeItems;

// The fields of record 0 that hold a value no logger can have, as the conversion decides
// (its readings are no readings): the page shows them in error.
struct ImpossibleFields {
  bool Supply = false;
  std::array<bool, kChannelCount> Range{};  // index 0: R0, the reference input
};
ImpossibleFields ImpossibleFieldsOf(const LoggerSettings& record);

// Everything the page shows of record 0; per-channel entries use index 1..6.
struct ConfigurationValues {
  QString ModelName;
  QString SerialNumber;
  int PortIndex = 0;
  int TcType = 0;                                // -1: nothing selected
  std::array<int, kChannelCount> ChannelType{};  // selection of each type combo
  bool TypeCombosEnabled = false;
  std::array<int, kChannelCount> RangeIndex{};
  std::array<QString, kChannelCount> T1Text, T0Text, HighText, LowText;
  QString SupplyText, A1Text, A0Text;
  int SampleIntervalMin = 0;
  int RelayDelayMin = 0;
  bool Smoothing = false;
  bool English = false;
  std::array<QString, kChannelCount> Title;  // the channel titles
  ImpossibleFields Impossible;
};

// The page as start-up fills it: "%f" for the coefficients, the general form for the limits.
ConfigurationValues PageValuesFromRecord(const LoggerSettings& record);

// The save's reading of the page into record 0, field by field in the save's order. Stops
// at the first text that is not a number (Ok false);
// the fields read before it keep their new values. An empty selection (-1) of the type
// or a range list keeps the stored value.
struct PageReadResult {
  bool Ok = true;
};
PageReadResult ReadPageIntoRecord(const ConfigurationValues& page, LoggerSettings& record);

// The type combo states after the logger-wide type changes to `tcType`: below 7 every
// combo shows that type and is disabled; at 7 ("H") they keep their selection, enabled.
struct TypeComboState {
  std::optional<int> Selection;  // empty: keep the current one
  bool Enabled = false;
};
TypeComboState TypeCombosFor(int tcType);

// The choices on the page (or read from the logger into record 0) that this run's conversion
// does not follow yet. The conversion takes at start-up whether it works in mV and each
// channel's count scale (RunState), and reads the channel types from record 0 at every sample;
// the page's type controls reach record 0's channel types only when the settings are saved.
struct NotInForce {
  bool type = false;   // mV against a thermocouple, or another type for a channel
  bool range = false;  // an input range other than the count scale of the start
};
NotInForce ChoicesNotInForce(const ConfigurationValues& page, const LoggerSettings& record0,
                             const RunState& run);

// The status line's notice for what is not in force ("The new type takes effect at the next
// start", the same of the range or of both), empty when everything is.
QString NextStartNotice(const NotInForce& pending, bool korean);

}  // namespace qelvo
