// Accuracy against the published NIST ITS-90 tables (one row per whole degree, emf in mV
// to three decimals), kept in tests/data/nist (QELVO_NIST_DIR).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "convert/thermocouple.h"
#include "core/settings.h"

namespace qelvo {
namespace {

struct TableRow {
  int celsius;
  double emf;
};

struct TypeCase {
  const char* file;
  int typeIndex;
  double emfLow;  // the inverse function's emf range
  double emfHigh;
  double band;  // NIST's published error band of the inverse functions, deg C
};

std::ostream& operator<<(std::ostream& os, const TypeCase& c) { return os << c.file; }

// Reads "temp_c,emf_mv" rows; an empty result means the file is missing or unreadable.
std::vector<TableRow> ReadTable(const std::filesystem::path& path) {
  std::vector<TableRow> rows;
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) {
    return rows;
  }
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty()) {
      continue;
    }
    std::istringstream fields(line);
    TableRow row{};
    char comma = 0;
    fields >> row.celsius >> comma >> row.emf;
    if (!fields || comma != ',') {
      ADD_FAILURE() << path << ": unreadable row \"" << line << "\"";
      return {};
    }
    rows.push_back(row);
  }
  return rows;
}

class NistTable : public ::testing::TestWithParam<TypeCase> {
 protected:
  void SetUp() override {
    const std::filesystem::path path = std::filesystem::path(QELVO_NIST_DIR) / GetParam().file;
    // The tables ship with the sources: a missing one is a broken checkout, not a skip.
    ASSERT_TRUE(std::filesystem::exists(path))
        << "NIST table " << path.string()
        << " is not there; QELVO_NIST_DIR names the folder of the ITS-90 CSVs (tests/data/nist)";
    rows_ = ReadTable(path);
    ASSERT_GT(rows_.size(), 600u) << path;
    tc_ = CreateThermocouple(GetParam().typeIndex);
    ASSERT_NE(tc_, nullptr);
  }

  std::vector<TableRow> rows_;
  std::unique_ptr<Thermocouple> tc_;
};

TEST_P(NistTable, EveryWholeDegreeGivesTheTableEmf) {
  for (const TableRow& row : rows_) {
    const double emf = tc_->TempToEmf(row.celsius);
    ASSERT_EQ(tc_->Status, 0) << row.celsius << " deg C: " << tc_->Message;
    EXPECT_NEAR(emf, row.emf, 0.0006) << row.celsius << " deg C";
  }
}

TEST_P(NistTable, EveryTableEmfInTheInverseRangeConvertsBack) {
  const TypeCase& c = GetParam();
  int checked = 0;
  for (const TableRow& row : rows_) {
    if (row.emf < c.emfLow || row.emf > c.emfHigh) {
      continue;
    }
    // The table's own rounding, 0.0005 mV, in degrees at the local slope.
    const double lo = std::max(row.celsius - 0.5, static_cast<double>(rows_.front().celsius));
    const double hi = std::min(row.celsius + 0.5, static_cast<double>(rows_.back().celsius));
    const double slope = std::fabs(tc_->TempToEmf(hi) - tc_->TempToEmf(lo)) / (hi - lo);
    const double tolerance = c.band + 0.0005 / slope;
    const double t = tc_->EmfToTemp(row.emf, 0.0);
    ASSERT_EQ(tc_->Status, 0) << row.emf << " mV: " << tc_->Message;
    EXPECT_NEAR(t, row.celsius, tolerance) << row.emf << " mV";
    ++checked;
  }
  EXPECT_GT(checked, 300);
}

INSTANTIATE_TEST_SUITE_P(ItsNinety, NistTable,
                         ::testing::Values(TypeCase{"type_k.csv", kTypeK, -5.891, 54.886, 0.06},
                                           TypeCase{"type_j.csv", kTypeJ, -8.095, 69.553, 0.05},
                                           TypeCase{"type_t.csv", kTypeT, -5.603, 20.872, 0.04},
                                           TypeCase{"type_r.csv", kTypeR, -0.226, 21.103, 0.02},
                                           TypeCase{"type_s.csv", kTypeS, -0.235, 18.693, 0.02},
                                           TypeCase{"type_b.csv", kTypeB, 0.291, 13.82, 0.03}),
                         [](const ::testing::TestParamInfo<TypeCase>& table) {
                           return std::string(1,
                                              static_cast<char>(std::toupper(table.param.file[5])));
                         });

}  // namespace
}  // namespace qelvo
