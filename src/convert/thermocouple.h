#pragma once
// The ITS-90 thermocouple reference functions (temperature to emf) and their inverse
// functions (emf to temperature) for the letter types K, R, J, S, T and B, evaluated
// piecewise over the standard's sub-ranges. Temperatures in degrees Celsius, emfs in
// millivolts. A range error is a status code with a message, never an exception.

#include <cstdint>
#include <memory>
#include <string>

namespace qelvo {

// Status codes left by the operations.
inline constexpr std::int32_t kTcOk = 0;
inline constexpr std::int32_t kTcTemperatureTooLow = 1;  // also a temperature that is not a number
inline constexpr std::int32_t kTcTemperatureTooHigh = 2;
inline constexpr std::int32_t kTcEmfTooLow = 3;  // also an emf that is not a number
inline constexpr std::int32_t kTcEmfTooHigh = 4;

// The constant data of one type: its ranges, sub-range boundaries and coefficient tables.
struct ThermocoupleTables;

// One thermocouple type over its tables: every letter type is this class with its own
// constant data. Every operation overwrites Status and Message, so one object must not be
// shared between threads without the caller's own locking.
class Thermocouple {
 public:
  explicit Thermocouple(const ThermocoupleTables& tables) : tables_(&tables) {}

  char Letter() const;  // 'K', 'R', 'J', 'S', 'T' or 'B'

  // emf at temperature t; 0.0 with Status 1 or 2 outside the type's range.
  double TempToEmf(double t);
  // Temperature at which the thermocouple gives e1 + e2; the sum is what is checked.
  // 0.0 with Status 3 or 4 outside the inverse function's range.
  double EmfToTemp(double e1, double e2);
  // TempToEmf(t) - e, for callers that solve TempToEmf(t) = e themselves; 0.0 on error.
  double EmfDifference(double t, double e);

  std::int32_t Status = kTcOk;
  std::string Message;  // the latest range error; empty after a success

 private:
  // A power series summed term by term (not Horner): sum += c[i] * x^i. With the letter
  // 'K' and x > 0 the type K exponential term is added.
  static double EvalPolynomial(double x, const double* coefficients, int count, char letter);
  // 0, or 1 / 2 with Message naming the violated limit. Both limits are inclusive.
  std::int32_t CheckTemperature(double t, double low, double high);
  // 0, or 3 / 4 with Message naming the violated limit. Both limits are inclusive.
  std::int32_t CheckEmf(double e, double low, double high);

  const ThermocoupleTables* tables_;
};

// The converter of a type index 1..6 (K, R, J, S, T, B); null for any other index.
std::unique_ptr<Thermocouple> CreateThermocouple(int typeIndex);

}  // namespace qelvo
