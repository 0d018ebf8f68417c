#pragma once
// The times a range of stored records takes.

namespace qelvo {

// The records a range keeps: time stamps t with from <= t <= to, both inclusive, as
// date-time values (days since 1899-12-30, local time).
struct RecordWindow {
  double from = 0;  // start date at start hour : start minute : 00.000
  double to = 0;    // end date at end hour : end minute : 59.999

  // False for a time stamp that is not a number.
  bool Contains(double t) const { return from <= t && t <= to; }
};

}  // namespace qelvo
