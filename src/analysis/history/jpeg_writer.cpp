/*
 * Compresses an RGB picture to JPEG in memory and saves the bytes to a file. SaveJpeg calls
 * EncodeJpeg, which checks the picture's size and row layout before Encode runs libjpeg, so the
 * disk is not touched until compression has succeeded. A library error comes back as false from
 * Encode, an empty result from EncodeJpeg and an error text from SaveJpeg.
 */
#include "analysis/history/jpeg_writer.h"

#include <QSaveFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace qelvo {
namespace {

// libjpeg reports a fatal error through error_exit, which would end the process by
// default; here it jumps back to the encoder, which then gives up on the picture.
struct ErrorManager {
  // Must stay the first member: libjpeg hands back a pointer to base, and ErrorExit casts it to
  // the whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(manager->jump, 1);
}

// Replaces the default, which prints to stderr.
void SilentMessage(j_common_ptr /*info*/) {}

// Plain C state only between setjmp and longjmp: nothing here has a destructor to skip.
bool Encode(const RgbImage& image, int quality, unsigned char** buffer, unsigned long* size) {
  jpeg_compress_struct cinfo{};
  ErrorManager errors{};
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = ErrorExit;
  errors.base.output_message = SilentMessage;
  // Set before the first library call that can fail. ErrorExit returns here with 1; as cinfo
  // starts zeroed, destroying it also works when nothing was allocated yet.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, buffer, size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);  // baseline tables (values of at most 255)
  cinfo.optimize_coding = FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  const std::uint8_t* row = image.pixels.data();
  while (cinfo.next_scanline < cinfo.image_height) {
    // jpeg_write_scanlines advances next_scanline itself. Rows lie stride bytes apart, which may
    // exceed width * 3; the cast is needed because the library's row type is not const.
    auto* rowPointer = const_cast<JSAMPROW>(row + cinfo.next_scanline * image.stride);
    jpeg_write_scanlines(&cinfo, &rowPointer, 1);
  }
  // Flushes the remaining data and stores the final buffer and size, so both count only after this
  // call.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

std::optional<QByteArray> EncodeJpeg(const RgbImage& image, int quality) {
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  // The signs are tested first, since a negative size turns huge as std::size_t. The last row
  // needs no padding: 10 x 2 pixels with a stride of 32 need 32 + 30 = 62 bytes.
  if (image.width <= 0 || image.height <= 0 || image.width > JPEG_MAX_DIMENSION ||
      image.height > JPEG_MAX_DIMENSION || image.stride < width * 3 ||
      image.pixels.size() < (height - 1) * image.stride + width * 3) {
    return std::nullopt;
  }
  // A null buffer of size 0 makes jpeg_mem_dest allocate its own with malloc, hence std::free
  // below, after QByteArray has copied the bytes.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool encoded = Encode(image, quality, &buffer, &size);
  std::optional<QByteArray> result;
  if (encoded && buffer != nullptr) {
    result = QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  }
  std::free(buffer);
  return result;
}

// The value returned is the error text, so an empty optional means the picture was saved.
std::optional<QString> SaveJpeg(const RgbImage& image, const QString& path, int quality) {
  const std::optional<QByteArray> bytes = EncodeJpeg(image, quality);
  if (!bytes) {
    return QStringLiteral("cannot encode a picture of %1 x %2 pixels")
        .arg(image.width)
        .arg(image.height);
  }
  QSaveFile file(path);
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) {
    return file.errorString();
  }
  if (file.write(*bytes) != bytes->size()) {
    // Taken before cancelWriting, so that the text describes the failed write.
    const QString error = file.errorString();
    file.cancelWriting();
    return error;
  }
  // Putting the finished file in place can fail too, so success is reported only after commit.
  if (!file.commit()) {
    return file.errorString();
  }
  return std::nullopt;
}

}  // namespace qelvo
