#pragma once
// A JPEG file decoded by libjpeg, for the tests of the picture exports: the frame, its
// quantisation tables and its pixels.

#include <QByteArray>

#include <cstddef>
#include <vector>

#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

namespace qelvo::test {

struct DecodedJpeg {
  int width = 0;
  int height = 0;
  int components = 0;
  bool progressive = true;
  bool baselineMarker = false;      // SOF0
  std::vector<unsigned> luminance;  // the quantisation tables in natural order
  std::vector<unsigned> chrominance;
  std::vector<unsigned char> pixels;  // RGB, rows without padding
};

inline DecodedJpeg DecodeJpeg(const QByteArray& bytes) {
  DecodedJpeg d;
  d.baselineMarker = bytes.contains(QByteArray("\xFF\xC0", 2));
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  d.width = static_cast<int>(cinfo.image_width);
  d.height = static_cast<int>(cinfo.image_height);
  d.components = cinfo.num_components;
  d.progressive = cinfo.progressive_mode != 0;
  for (int i = 0; i < DCTSIZE2; ++i) {
    if (cinfo.quant_tbl_ptrs[0] != nullptr) {
      d.luminance.push_back(cinfo.quant_tbl_ptrs[0]->quantval[i]);
    }
    if (cinfo.quant_tbl_ptrs[1] != nullptr) {
      d.chrominance.push_back(cinfo.quant_tbl_ptrs[1]->quantval[i]);
    }
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const std::size_t rowBytes = static_cast<std::size_t>(d.width) * 3;
  d.pixels.resize(rowBytes * static_cast<std::size_t>(d.height));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = d.pixels.data() + cinfo.output_scanline * rowBytes;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return d;
}

}  // namespace qelvo::test
