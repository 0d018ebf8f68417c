#include "core/hash_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelvo {
namespace {

TEST(Sha256Hex, MatchesTheStandardTestVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(IsSha256Hex(Sha256Hex("abc")));
  EXPECT_FALSE(IsSha256Hex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  EXPECT_FALSE(IsSha256Hex("abc"));
}

// Every digest of a chain depends on the entries before it: a change anywhere changes each
// digest from there on, and the order of the entries counts.
TEST(ChainDigest, CoversEveryEntryBeforeIt) {
  const auto chain = [](const std::vector<std::string>& entries) {
    std::vector<std::string> digests;
    std::string previous(kChainStart);
    for (const std::string& entry : entries) {
      previous = ChainDigest(previous, entry);
      digests.push_back(previous);
    }
    return digests;
  };
  const auto original = chain({"a", "b", "c"});
  EXPECT_EQ(original[0], Sha256Hex(std::string(kChainStart) + "\na"));
  const auto rewritten = chain({"a", "B", "c"});
  EXPECT_EQ(rewritten[0], original[0]);
  EXPECT_NE(rewritten[1], original[1]);
  EXPECT_NE(rewritten[2], original[2]);
  EXPECT_NE(chain({"b", "a", "c"})[2], original[2]);
  EXPECT_NE(chain({"a", "c"})[1], original[2]);
}

}  // namespace
}  // namespace qelvo
