// The JPEG encoder, checked by decoding its file back with libjpeg.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include "analysis/history/jpeg_writer.h"
#include "support/files.h"
#include "support/jpeg_decode.h"

namespace qelvo {
namespace {

// The example tables of the JPEG standard (natural order), as libjpeg scales them.
constexpr unsigned kLuminance[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                                     58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                                     22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                                     77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                                     103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
constexpr unsigned kChrominance[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Quality 90 gives a scale of 20, so a base of 16 becomes (320 + 50) / 100 = 3 and 99 becomes 20.
// Results are held to 1..255, since a baseline table stores bytes and a divisor of 0 is not
// allowed. The quality must be at least 1.
unsigned Scaled(unsigned base, int quality) {
  const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  const unsigned q = (base * static_cast<unsigned>(scale) + 50) / 100;
  return q < 1 ? 1 : (q > 255 ? 255 : q);
}

// A picture of two colours, rows padded to a stride longer than the pixels.
struct TestPicture {
  int width = 37;
  int height = 21;
  // 111 bytes of pixels and 5 of padding make 116 a row. The constructor sizes the buffer from
  // stride and height, so both must stay declared before bytes.
  std::size_t stride = 37 * 3 + 5;
  std::vector<std::uint8_t> bytes;
  // The padding keeps 0xEE; an encoder that ignored the stride would read it as pixels and shift
  // each following row.
  TestPicture() : bytes(stride * height, 0xEE) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint8_t* p = &bytes[y * stride + x * 3];
        // Columns 0 to 17 take the first colour, 18 to 36 the second.
        const bool left = x < width / 2;
        p[0] = left ? 200 : 20;
        p[1] = left ? 40 : 120;
        p[2] = left ? 30 : 220;
      }
    }
  }
  RgbImage Image() const { return {bytes, width, height, stride}; }
};

TEST(Jpeg, IsABaselineTwentyFourBitPictureOfQuality90) {
  const TestPicture picture;
  const std::optional<QByteArray> bytes = EncodeJpeg(picture.Image());
  ASSERT_TRUE(bytes.has_value());
  const test::DecodedJpeg d = test::DecodeJpeg(*bytes);
  EXPECT_EQ(d.width, 37);
  EXPECT_EQ(d.height, 21);
  EXPECT_EQ(d.components, 3);
  EXPECT_FALSE(d.progressive);
  EXPECT_TRUE(d.baselineMarker);
  ASSERT_EQ(d.luminance.size(), 64U);
  ASSERT_EQ(d.chrominance.size(), 64U);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(d.luminance[i], Scaled(kLuminance[i], 90)) << i;
    EXPECT_EQ(d.chrominance[i], Scaled(kChrominance[i], 90)) << i;
  }
  // The colours survive: a pixel well inside each half.
  const auto pixel = [&](int x, int y) { return &d.pixels[(y * d.width + x) * 3]; };
  EXPECT_NEAR(pixel(5, 10)[0], 200, 12);
  EXPECT_NEAR(pixel(5, 10)[1], 40, 12);
  EXPECT_NEAR(pixel(30, 10)[2], 220, 12);
}

TEST(Jpeg, SavesTheFileReplacingAnOldOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("C143022_K.JPG"));
  ASSERT_TRUE(test::WriteAll(path, QByteArray(100000, 'x')));
  const TestPicture picture;
  // Here nullopt means success, the reverse of EncodeJpeg, where it means that no picture was
  // made.
  EXPECT_EQ(SaveJpeg(picture.Image(), path), std::nullopt);
  const QByteArray bytes = test::ReadAll(path);
  EXPECT_TRUE(bytes.startsWith(QByteArray("\xFF\xD8", 2)));
  EXPECT_EQ(test::DecodeJpeg(bytes).width, 37);
}

TEST(Jpeg, RefusesAnEmptyOrShortPicture) {
  const TestPicture picture;
  RgbImage image = picture.Image();
  image.width = 0;
  EXPECT_EQ(EncodeJpeg(image), std::nullopt);
  image = picture.Image();
  // The last row needs no padding, so 20 * 116 + 111 = 2431 of the 2436 bytes are enough. Dropping
  // 5 would cost only padding; dropping 6 leaves 2430 and cuts the last pixel.
  image.pixels = image.pixels.first(image.pixels.size() - 6);  // into the last row
  EXPECT_EQ(EncodeJpeg(image), std::nullopt);
  image = picture.Image();
  // A row of 37 pixels needs 111 bytes, so a stride of 10 would make rows overlap.
  image.stride = 10;
  EXPECT_EQ(EncodeJpeg(image), std::nullopt);
  image = picture.Image();
  // JPEG stores each dimension in 16 bits, so 65535 is the largest. This width also exceeds what
  // the stride holds.
  image.width = 70000;
  EXPECT_EQ(EncodeJpeg(image), std::nullopt);
}

TEST(Jpeg, ReportsAFileThatCannotBeSaved) {
  QTemporaryDir dir;
  const TestPicture picture;
  EXPECT_NE(SaveJpeg(picture.Image(), dir.filePath(QStringLiteral("missing/C1_K.JPG"))),
            std::nullopt);
}

}  // namespace
}  // namespace qelvo
