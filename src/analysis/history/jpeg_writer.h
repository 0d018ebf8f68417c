#pragma once
// JPEG encoding of a picture with libjpeg-turbo: baseline, not progressive, 24-bit colour.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace qelvo {

inline constexpr int kJpegQuality = 90;

struct RgbImage {
  std::span<const std::uint8_t> pixels;  // rows of width * 3 bytes (R, G, B), stride apart
  int width = 0;
  int height = 0;
  std::size_t stride = 0;  // bytes from one row to the next, at least width * 3
};

// The JPEG file's bytes, or none when the picture is empty or malformed.
std::optional<QByteArray> EncodeJpeg(const RgbImage& image, int quality = kJpegQuality);

// Encodes and saves, replacing any file of that name once the whole file is written.
// Returns an error text, or none when the file was saved.
std::optional<QString> SaveJpeg(const RgbImage& image, const QString& path,
                                int quality = kJpegQuality);

}  // namespace qelvo
