#pragma once
// What several benchmark programs need around libjpeg: encoding a generated test photo, and the
// bare decode of a full frame that many goals are measured against.
#include <jpeglib.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace benchjpeg {

using Bytes = std::vector<unsigned char>;

// Baseline JPEG of width x height RGB pixels (3 bytes each, rows packed).
inline Bytes EncodeRgb(const unsigned char* rgb, int width, int height, int quality = 90) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgb) + size_t(c.next_scanline) * size_t(width) * 3;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes bytes(out, out + outSize);
    std::free(out);
    return bytes;
}

// Decodes the whole picture into a new 32-bit frame, the output our own decoder asks for: a
// decoder that shows a picture makes a new bitmap of it, so the yardstick does too (rows are
// not consumed one at a time into a reused buffer, which at large sizes hides most of the cost).
inline std::unique_ptr<unsigned char[]> BareDecode(const unsigned char* data, size_t size) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d);
    const size_t stride = size_t(d.output_width) * 4;
    std::unique_ptr<unsigned char[]> frame(new unsigned char[stride * d.output_height]);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = frame.get() + size_t(d.output_scanline) * stride;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return frame;
}

}  // namespace benchjpeg
