/*
 * Compresses an image into an in-memory JPEG with libjpeg, after converting it to packed 24-bit
 * RGB. Library errors do not end the process: the error handler jumps back into EncodeJpeg.
 * EncodeJpeg then frees the compressor and any partial output and returns an empty array, so
 * callers test the result for emptiness.
 */
#include "print/JpegEncoder.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

namespace dotarix {

namespace {

// The libjpeg error record is the first member, so the err pointer that the library passes to the
// handler can be cast back to the whole struct to reach the jump buffer.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires error_exit never to return; jumping back to the setjmp in EncodeJpeg is how a
// failure leaves the library.
void ExitOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings and trace messages are dropped instead of being printed.
void IgnoreMessage(j_common_ptr) { }

} // namespace

QByteArray EncodeJpeg(const QImage& image, int quality)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    jpeg_compress_struct info {};
    ErrorManager errors {};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ExitOnError;
    errors.base.output_message = IgnoreMessage;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Any later library error lands here with a nonzero value. By then jpeg_mem_dest may already
    // have allocated a partial output buffer, so that buffer is freed as well.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality is clamped to 0..100; for example, 150 becomes 100.
    jpeg_set_quality(&info, qBound(0, quality, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // An RGB888 row is width × 3 packed bytes, which matches input_components 3. The
        // const_cast only fits the non-const row type of the libjpeg API.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the library-allocated buffer is freed.
    QByteArray result(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return result;
}

} // namespace dotarix
