#pragma once
// The logger's type indexes, shared by the settings record and the thermocouple family.

namespace qelvo {

// Type index of TcType and ChannelType.
enum TypeIndex : int {
  kTypeMv = 0,
  kTypeK = 1,
  kTypeR = 2,
  kTypeJ = 3,
  kTypeS = 4,
  kTypeT = 5,
  kTypeB = 6,
  kTypeMixed = 7,  // "H": the channels have different types (TcType only)
};

}  // namespace qelvo
