#pragma once
// Configuration replies as a logger writes them, for the link tests.

#include <string>
#include <vector>

namespace qelvo::test {

struct ReplyParts {
  std::string model = "QYXR-4400";
  std::string serial = "A30000";
  std::vector<std::string> ranges{"6", "6", "6", "6", "6", "6", "6"};
  std::string letters = "KKKKKKK";
  std::string a1 = "1";
  std::string a0 = "0";
  std::string vapp = "5";
  bool conversion = false;
  std::string t1 = "1,1,1,1,1,1";
  std::string t0 = "0,0,0,0,0,0";
};

// "S\r" model "\r" serial "\r" ranges... letters... "M\r" A1 "\r" A0 "\r" Vapp "\r" [T1 "\r"
// T0 "\r"] "E": the reply byte for byte.
inline std::string MakeReply(const ReplyParts& parts = {}) {
  std::string r = "S\r" + parts.model + "\r" + parts.serial + "\r";
  for (const auto& range : parts.ranges) r += range + "\r";
  for (const char letter : parts.letters) {
    r += letter;
    r += '\r';
  }
  r += "M\r" + parts.a1 + "\r" + parts.a0 + "\r" + parts.vapp + "\r";
  if (parts.conversion) r += parts.t1 + "\r" + parts.t0 + "\r";
  return r + "E";
}

// A reply of exactly n bytes (25 <= n): "S", a model padded to length, a serial, "M", the
// numbers, "E"; the head holds no channel table, so ranges stay 6 and letters "V".
inline std::string ReplyOfLength(std::size_t n) {
  const std::string fixed = "S\r\rs\rM\r1\r0\r5\rE";  // 14 bytes besides the model
  return "S\r" + std::string(n - fixed.size(), 'Q') + "\rs\rM\r1\r0\r5\rE";
}

}  // namespace qelvo::test
