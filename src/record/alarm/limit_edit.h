#pragma once
// What typing into an alarm-limit edit of the configuration page does: the typed text is read
// as a number and stored as the channel's limit when it keeps high above low; otherwise the
// stored limit goes back into the edit and the status line says why. Putting the stored value
// back changes the edit's text and runs the check again, which then passes unchanged.

#include <QString>

#include <optional>

namespace qelvo {

struct LimitEditResult {
  bool clearStatus = false;            // clear the status line (before any message below)
  std::optional<QString> status;       // message for the status line
  std::optional<double> store;         // new limit of the channel
  std::optional<QString> putBack;      // the stored limit, to be written back into the edit
  std::optional<QString> seriesTitle;  // new title of the chart's high-limit line
};

// The high-limit edit of `channel` (1..6) changed to `text`; storedLow and storedHigh are the
// channel's limits in record 0. Only the edit of channel 1 retitles the chart.
LimitEditResult HighLimitEdited(const QString& text, int channel, double storedLow,
                                double storedHigh, bool isKorean);

// The low-limit edit changed to `text`.
LimitEditResult LowLimitEdited(const QString& text, double storedLow, double storedHigh,
                               bool isKorean);

// A limit as the edits show it: general decimal form, "100" or "99.5".
QString LimitText(double value);

}  // namespace qelvo
