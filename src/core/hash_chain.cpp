/*
 * Hashes bytes with Qt's SHA-256 into lower-case hex, the form ChainDigest takes back as
 * previousDigest for the next entry.
 */
#include "core/hash_chain.h"

#include <QCryptographicHash>

#include <algorithm>

namespace qelvo {

std::string Sha256Hex(std::string_view bytes) {
  const QByteArray digest =
      QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                               QCryptographicHash::Sha256);
  return digest.toHex().toStdString();
}

std::string ChainDigest(std::string_view previousDigest, std::string_view entryText) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(
      QByteArrayView(previousDigest.data(), static_cast<qsizetype>(previousDigest.size())));
  // Keeps the two parts apart: without it "ab" then "c" would hash the same as "a" then "bc".
  hash.addData(QByteArrayView("\n", 1));
  hash.addData(QByteArrayView(entryText.data(), static_cast<qsizetype>(entryText.size())));
  return hash.result().toHex().toStdString();
}

bool IsSha256Hex(std::string_view text) {
  // Upper-case digits are refused, since toHex writes lower case; empty text fails on its length.
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace qelvo
