/*
 * Converts temperature to emf and back for six thermocouple types, each a pair of piecewise
 * polynomials held in constant tables. CreateThermocouple picks the pair for a type index; the
 * object keeps only a pointer to it, so the tables need static storage. Both directions take the
 * same path: reset the status, check the range, let TableFor pick the sub-range, then sum its
 * series. The range check has to come before the table choice, because TableFor accepts any
 * number. Status must be read before the result is used, since an error returns 0.0, which can
 * also be a real value.
 */
#include "convert/thermocouple.h"

#include <cmath>

#include "core/number_text.h"
#include "core/type_index.h"

namespace qelvo {

// One type's constant data. Coefficient tables are stored row after row, each padded
// with trailing zeros to the type's table length; table i serves the values up to and
// including boundary i (the last table up to the range's upper limit).
struct PiecewiseFunction {
  // Both limits are checked before a table is chosen, so the boundaries hold only the inner
  // switching points.
  double low;
  double high;
  // In ascending order, because TableFor stops at the first boundary that x does not pass.
  const double* boundaries;
  int boundaryCount;
  const double* coefficients;  // (boundaryCount + 1) tables of `length` coefficients
  // One length for all rows, so a row's start is a plain multiplication. The padding zeros are
  // evaluated too and add nothing.
  int length;
};

// Stays outside the unnamed namespace because the header forward-declares it there; inside, it
// would be a different type and tables_ could not point to it.
struct ThermocoupleTables {
  // Besides naming the type, it goes to EvalPolynomial, where 'K' switches on the exponential
  // term.
  char letter;
  PiecewiseFunction reference;  // temperature (deg C) -> emf (mV)
  PiecewiseFunction inverse;    // emf (mV) -> temperature (deg C)
};

namespace {

// The inverse functions never take the type K exponential term.
constexpr char kPlainSeries = '\0';

// NIST Monograph 175 (ITS-90) coefficients, c0.. for the reference functions and d0.. for
// the inverse functions, each row one sub-range.

// ---- type K ----
constexpr double kKRefBounds[] = {0.0};
// At exactly 0 deg C the first row applies and gives 0.0 mV. Just above 0 the second row starts at
// -0.0176 and the exponential adds 0.1185976 * exp(-0.0001183432 * 126.9686^2), about 0.0176, so
// the two rows meet. Neither the row nor the exponential may be used without the other.
constexpr double kKRef[2][11] = {
    // -270 .. 0 deg C
    {0.000000000000E+00, 0.394501280250E-01, 0.236223735980E-04, -0.328589067840E-06,
     -0.499048287770E-08, -0.675090591730E-10, -0.574103274280E-12, -0.310888728940E-14,
     -0.104516093650E-16, -0.198892668780E-19, -0.163226974860E-22},
    // 0 .. 1372 deg C (plus the exponential term)
    {-0.176004136860E-01, 0.389212049750E-01, 0.185587700320E-04, -0.994575928740E-07,
     0.318409457190E-09, -0.560728448890E-12, 0.560750590590E-15, -0.320207200030E-18,
     0.971511471520E-22, -0.121047212750E-25, 0.0},
};
constexpr double kKInvBounds[] = {0.0, 20.644};
constexpr double kKInv[3][10] = {
    // -200 .. 0 deg C
    {0.0000000E+00, 2.5173462E+01, -1.1662878E+00, -1.0833638E+00, -8.9773540E-01, -3.7342377E-01,
     -8.6632643E-02, -1.0450598E-02, -5.1920577E-04, 0.0},
    // 0 .. 500 deg C
    {0.000000E+00, 2.508355E+01, 7.860106E-02, -2.503131E-01, 8.315270E-02, -1.228034E-02,
     9.804036E-04, -4.413030E-05, 1.057734E-06, -1.052755E-08},
    // 500 .. 1372 deg C
    {-1.318058E+02, 4.830222E+01, -1.646031E+00, 5.464731E-02, -9.650715E-04, 8.802193E-06,
     -3.110810E-08, 0.0, 0.0, 0.0},
};

// ---- type J ----
constexpr double kJRefBounds[] = {760.0};
constexpr double kJRef[2][9] = {
    // -210 .. 760 deg C
    {0.000000000000E+00, 0.503811878150E-01, 0.304758369300E-04, -0.856810657200E-07,
     0.132281952950E-09, -0.170529583370E-12, 0.209480906970E-15, -0.125383953360E-18,
     0.156317256970E-22},
    // 760 .. 1200 deg C
    {0.296456256810E+03, -0.149761277860E+01, 0.317871039240E-02, -0.318476867010E-05,
     0.157208190040E-08, -0.306913690560E-12, 0.0, 0.0, 0.0},
};
// These are emfs, not temperatures: 42.919 mV stands for the 760 deg C at which kJRefBounds
// switches.
constexpr double kJInvBounds[] = {0.0, 42.919};
constexpr double kJInv[3][9] = {
    // -210 .. 0 deg C
    {0.0000000E+00, 1.9528268E+01, -1.2286185E+00, -1.0752178E+00, -5.9086933E-01, -1.7256713E-01,
     -2.8131513E-02, -2.3963370E-03, -8.3823321E-05},
    // 0 .. 760 deg C
    {0.000000E+00, 1.978425E+01, -2.001204E-01, 1.036969E-02, -2.549687E-04, 3.585153E-06,
     -5.344285E-08, 5.099890E-10, 0.0},
    // 760 .. 1200 deg C
    {-3.11358187E+03, 3.00543684E+02, -9.94773230E+00, 1.70276630E-01, -1.43033468E-03,
     4.73886084E-06, 0.0, 0.0, 0.0},
};

// ---- type T ----
constexpr double kTRefBounds[] = {0.0};
constexpr double kTRef[2][15] = {
    // -270 .. 0 deg C
    {0.000000000000E+00, 0.387481063640E-01, 0.441944343470E-04, 0.118443231050E-06,
     0.200329735540E-07, 0.901380195590E-09, 0.226511565930E-10, 0.360711542050E-12,
     0.384939398830E-14, 0.282135219250E-16, 0.142515947790E-18, 0.487686622860E-21,
     0.107955392700E-23, 0.139450270620E-26, 0.797951539270E-30},
    // 0 .. 400 deg C
    {0.000000000000E+00, 0.387481063640E-01, 0.332922278800E-04, 0.206182434040E-06,
     -0.218822568460E-08, 0.109968809280E-10, -0.308157587720E-13, 0.454791352900E-16,
     -0.275129016730E-19, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
};
constexpr double kTInvBounds[] = {0.0};
constexpr double kTInv[2][8] = {
    // -200 .. 0 deg C
    {0.0000000E+00, 2.5949192E+01, -2.1316967E-01, 7.9018692E-01, 4.2527777E-01, 1.3304473E-01,
     2.0241446E-02, 1.2668171E-03},
    // 0 .. 400 deg C
    {0.000000E+00, 2.592800E+01, -7.602961E-01, 4.637791E-02, -2.165394E-03, 6.048144E-05,
     -7.293422E-07, 0.0},
};

// ---- type R ----
constexpr double kRRefBounds[] = {1064.18, 1664.5};
constexpr double kRRef[3][10] = {
    // -50 .. 1064.18 deg C
    {0.000000000000E+00, 0.528961729765E-02, 0.139166589782E-04, -0.238855693017E-07,
     0.356916001063E-10, -0.462347666298E-13, 0.500777441034E-16, -0.373105886191E-19,
     0.157716482367E-22, -0.281038625251E-26},
    // 1064.18 .. 1664.5 deg C
    {0.295157925316E+01, -0.252061251332E-02, 0.159564501865E-04, -0.764085947576E-08,
     0.205305291024E-11, -0.293359668173E-15, 0.0, 0.0, 0.0, 0.0},
    // 1664.5 .. 1768.1 deg C
    {0.152232118209E+03, -0.268819888545E+00, 0.171280280471E-03, -0.345895706453E-07,
     -0.934633971046E-14, 0.0, 0.0, 0.0, 0.0, 0.0},
};
constexpr double kRInvBounds[] = {1.923, 13.228, 19.739};
// The temperature ranges of the second and third rows overlap, but the choice is made by emf
// alone: 13.228 mV still uses the second row, 13.229 mV the third.
constexpr double kRInv[4][11] = {
    // -50 .. 250 deg C
    {0.0000000E+00, 1.8891380E+02, -9.3835290E+01, 1.3068619E+02, -2.2703580E+02, 3.5145659E+02,
     -3.8953900E+02, 2.8239471E+02, -1.2607281E+02, 3.1353611E+01, -3.3187769E+00},
    // 250 .. 1200 deg C
    {1.334584505E+01, 1.472644573E+02, -1.844024844E+01, 4.031129726E+00, -6.249428360E-01,
     6.468412046E-02, -4.458750426E-03, 1.994710149E-04, -5.313401790E-06, 6.481976217E-08, 0.0},
    // 1064 .. 1664.5 deg C
    {-8.199599416E+01, 1.553962042E+02, -8.342197663E+00, 4.279433549E-01, -1.191577910E-02,
     1.492290091E-04, 0.0, 0.0, 0.0, 0.0, 0.0},
    // 1664.5 .. 1768.1 deg C
    {3.406177836E+04, -7.023729171E+03, 5.582903813E+02, -1.952394635E+01, 2.560740231E-01, 0.0,
     0.0, 0.0, 0.0, 0.0, 0.0},
};

// ---- type S ----
constexpr double kSRefBounds[] = {1064.18, 1664.5};
constexpr double kSRef[3][9] = {
    // -50 .. 1064.18 deg C
    {0.000000000000E+00, 0.540313308631E-02, 0.125934289740E-04, -0.232477968689E-07,
     0.322028823036E-10, -0.331465196389E-13, 0.255744251786E-16, -0.125068871393E-19,
     0.271443176145E-23},
    // 1064.18 .. 1664.5 deg C
    {0.132900444085E+01, 0.334509311344E-02, 0.654805192818E-05, -0.164856259209E-08,
     0.129989605174E-13, 0.0, 0.0, 0.0, 0.0},
    // 1664.5 .. 1768.1 deg C
    {0.146628232636E+03, -0.258430516752E+00, 0.163693574641E-03, -0.330439046987E-07,
     -0.943223690612E-14, 0.0, 0.0, 0.0, 0.0},
};
constexpr double kSInvBounds[] = {1.874, 11.95, 17.536};
constexpr double kSInv[4][10] = {
    // -50 .. 250 deg C
    {0.00000000E+00, 1.84949460E+02, -8.00504062E+01, 1.02237430E+02, -1.52248592E+02,
     1.88821343E+02, -1.59085941E+02, 8.23027880E+01, -2.34181944E+01, 2.79786260E+00},
    // 250 .. 1200 deg C
    {1.291507177E+01, 1.466298863E+02, -1.534713402E+01, 3.145945973E+00, -4.163257839E-01,
     3.187963771E-02, -1.291637500E-03, 2.183475087E-05, -1.447379511E-07, 8.211272125E-09},
    // 1064 .. 1664.5 deg C
    {-8.087801117E+01, 1.621573104E+02, -8.536869453E+00, 4.719686976E-01, -1.441693666E-02,
     2.081618890E-04, 0.0, 0.0, 0.0, 0.0},
    // 1664.5 .. 1768.1 deg C
    {5.333875126E+04, -1.235892298E+04, 1.092657613E+03, -4.265693686E+01, 6.247205420E-01, 0.0,
     0.0, 0.0, 0.0, 0.0},
};

// ---- type B ----
constexpr double kBRefBounds[] = {630.615};
constexpr double kBRef[2][9] = {
    // 0 .. 630.615 deg C
    {0.000000000000E+00, -0.246508183460E-03, 0.590404211710E-05, -0.132579316360E-08,
     0.156682919010E-11, -0.169445292400E-14, 0.629903470940E-18, 0.0, 0.0},
    // 630.615 .. 1820 deg C
    {-0.389381686210E+01, 0.285717474700E-01, -0.848851047850E-04, 0.157852801640E-06,
     -0.168353448640E-09, 0.111097940130E-12, -0.445154310330E-16, 0.989756408210E-20,
     -0.937913302890E-24},
};
constexpr double kBInvBounds[] = {2.431};
constexpr double kBInv[2][9] = {
    // 250 .. 700 deg C
    {9.8423321E+01, 6.9971500E+02, -8.4765304E+02, 1.0052644E+03, -8.3345952E+02, 4.5508542E+02,
     -1.5523037E+02, 2.9886750E+01, -2.4742860E+00},
    // 700 .. 1820 deg C
    {2.1315071E+02, 2.8510504E+02, -5.2742887E+01, 9.9160804E+00, -1.2965303E+00, 1.1195870E-01,
     -6.0625199E-03, 1.8661696E-04, -2.4878585E-06},
};

// Takes the arrays by reference so that their sizes are deduced: the boundary count and row length
// cannot drift from the data when a table is edited.
template <std::size_t Bounds, std::size_t Tables, std::size_t Length>
constexpr PiecewiseFunction Function(double low, double high, const double (&bounds)[Bounds],
                                     const double (&tables)[Tables][Length]) {
  // TableFor returns row boundaryCount for a value past the last boundary, so one row too few
  // would make it point beyond the array.
  static_assert(Tables == Bounds + 1, "one table more than boundaries");
  // Flattens the rows into one run of numbers; for kKRef the second row then starts at element 11.
  return {low, high, bounds, static_cast<int>(Bounds), &tables[0][0], static_cast<int>(Length)};
}

// The reference range goes down to -270 deg C but the inverse starts at -5.891 mV, near -200 deg
// C, so colder temperatures convert to an emf that EmfToTemp refuses with status 3.
constexpr ThermocoupleTables kTypeKTables{'K', Function(-270.0, 1372.0, kKRefBounds, kKRef),
                                          Function(-5.891, 54.886, kKInvBounds, kKInv)};
constexpr ThermocoupleTables kTypeJTables{'J', Function(-210.0, 1200.0, kJRefBounds, kJRef),
                                          Function(-8.095, 69.553, kJInvBounds, kJInv)};
constexpr ThermocoupleTables kTypeTTables{'T', Function(-270.0, 400.0, kTRefBounds, kTRef),
                                          Function(-5.603, 20.872, kTInvBounds, kTInv)};
constexpr ThermocoupleTables kTypeRTables{'R', Function(-50.0, 1768.1, kRRefBounds, kRRef),
                                          Function(-0.226, 21.103, kRInvBounds, kRInv)};
constexpr ThermocoupleTables kTypeSTables{'S', Function(-50.0, 1768.1, kSRefBounds, kSRef),
                                          Function(-0.235, 18.693, kSInvBounds, kSInv)};
// The two ranges differ at the low end here as well: 100 deg C gives about 0.033 mV, which is
// below the inverse limit of 0.291 mV and cannot be converted back on its own.
constexpr ThermocoupleTables kTypeBTables{'B', Function(0.0, 1820.0, kBRefBounds, kBRef),
                                          Function(0.291, 13.82, kBInvBounds, kBInv)};

// The first table whose upper boundary is not below x: a value on a boundary belongs to
// the lower sub-range.
const double* TableFor(const PiecewiseFunction& f, double x) {
  int i = 0;
  // For type R's inverse, 15.0 mV passes 1.923 and 13.228 and stops at 19.739, so i is 2 and the
  // row starts at coefficient 2 * 11 = 22. A value past the last boundary ends with i equal to
  // boundaryCount, the last row.
  while (i < f.boundaryCount && x > f.boundaries[i]) {
    ++i;
  }
  return f.coefficients + static_cast<std::ptrdiff_t>(i) * f.length;
}

}  // namespace

char Thermocouple::Letter() const { return tables_->letter; }

double Thermocouple::EvalPolynomial(double x, const double* coefficients, int count, char letter) {
  double sum = 0.0;
  // Holds x^i at the start of pass i; beginning at 1.0 lets the constant term in unscaled.
  double power = 1.0;
  for (int i = 0; i < count; ++i) {
    sum = sum + coefficients[i] * power;
    power = power * x;
  }
  // The condition matches the switch to the second row of kKRef, which is used only above 0.
  // Making it x >= 0 would add about 0.0176 mV at 0 deg C, where the first row needs no
  // correction.
  if (letter == 'K' && x > 0.0) {
    // The type K reference function's exponential term for 0 to 1372 deg C.
    constexpr double a0 = 0.1185976;
    constexpr double a1 = -0.0001183432;
    constexpr double a2 = 126.9686;
    // A bell curve around a2: at x = 126.9686 the exponent is 0 and the full 0.1185976 mV is
    // added, with less on either side.
    sum += a0 * std::exp(a1 * (x - a2) * (x - a2));
  }
  return sum;
}

std::int32_t Thermocouple::CheckTemperature(double t, double low, double high) {
  // Written as a negation so that NaN, for which each comparison is false, is refused here; t <
  // low would let it through.
  if (!(t >= low)) {
    Message = FormatC("Reference temperature is too low(>%.0f degC)", low);
    return kTcTemperatureTooLow;
  }
  if (t > high) {
    // The limit is printed without decimals, so type R's 1768.1 reads as 1768 while the test uses
    // the exact value.
    Message = FormatC("Reference temperature is too high(<%.0f degC)", high);
    return kTcTemperatureTooHigh;
  }
  return kTcOk;
}

std::int32_t Thermocouple::CheckEmf(double e, double low, double high) {
  // The negated form catches NaN here too, including one produced by adding the two emfs.
  if (!(e >= low)) {
    Message = FormatC("Thermocouple Emf is too low(>%.3f mV)", low);
    return kTcEmfTooLow;
  }
  if (e > high) {
    Message = FormatC("Thermocouple Emf is too high(<%.3f mV)", high);
    return kTcEmfTooHigh;
  }
  return kTcOk;
}

double Thermocouple::TempToEmf(double t) {
  Status = kTcOk;
  // The check writes Message only on failure, so an old error text would survive a good conversion
  // without this.
  Message.clear();
  const PiecewiseFunction& f = tables_->reference;
  Status = CheckTemperature(t, f.low, f.high);
  if (Status != kTcOk) {
    return 0.0;
  }
  // Passing the real letter is what adds the exponential for type K.
  return EvalPolynomial(t, TableFor(f, t), f.length, tables_->letter);
}

double Thermocouple::EmfToTemp(double e1, double e2) {
  Status = kTcOk;
  Message.clear();
  // The emfs are added before the check, so one part may lie outside the range alone: for type K,
  // -7.0 + 2.0 = -5.0 mV is accepted.
  const double e = e1 + e2;
  const PiecewiseFunction& f = tables_->inverse;
  Status = CheckEmf(e, f.low, f.high);
  if (Status != kTcOk) {
    return 0.0;
  }
  // The plain letter matters for type K: with 'K', an emf of 4.0 mV would pick up the exponential
  // and read about 0.02 deg C too high.
  return EvalPolynomial(e, TableFor(f, e), f.length, kPlainSeries);
}

double Thermocouple::EmfDifference(double t, double e) {
  const double emf = TempToEmf(t);
  // Without this test a failed conversion would return 0.0 - e, which looks like an ordinary
  // difference. The 0.0 returned instead equals an exact solution, so a solver has to check Status
  // before it stops.
  if (Status != kTcOk) {
    return 0.0;
  }
  return emf - e;
}

// Each call makes a new object with its own Status and Message, while the constant tables are
// shared by all objects of a type.
std::unique_ptr<Thermocouple> CreateThermocouple(int typeIndex) {
  switch (typeIndex) {
    case kTypeK:
      return std::make_unique<Thermocouple>(kTypeKTables);
    case kTypeR:
      return std::make_unique<Thermocouple>(kTypeRTables);
    case kTypeJ:
      return std::make_unique<Thermocouple>(kTypeJTables);
    case kTypeS:
      return std::make_unique<Thermocouple>(kTypeSTables);
    case kTypeT:
      return std::make_unique<Thermocouple>(kTypeTTables);
    case kTypeB:
      return std::make_unique<Thermocouple>(kTypeBTables);
    default:
      // Callers have to test for null before use, since an index outside the six types ends here.
      return nullptr;
  }
}

}  // namespace qelvo
