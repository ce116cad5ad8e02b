/*
 * Encodes a QImage as JPEG, PNG or BMP, chosen by the path's extension, and writes it to disk in
 * one piece. JPEG goes through libjpeg with an error handler that jumps back instead of exiting.
 * PNG and BMP go through Qt's own writers into a memory buffer. SavePicture joins encoding and
 * writing and fills an error text that names the step that failed.
 */
#include "printing/engine/picture_save.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include <QBuffer>
#include <QImage>

#include "storage/failure_text.h"
#include "storage/whole_file.h"

namespace olbrax::print {

namespace {

// The libjpeg error manager must come first, so that the pointer libjpeg holds to it can be cast
// back to the whole struct to reach the jump buffer.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Warnings and messages are dropped instead of printed.
void Quiet(j_common_ptr) {}

std::string EncodeJpeg(const QImage& source) {
  QImage rgb = source.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) return {};
  jpeg_compress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = Quiet;
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // libjpeg errors come back here through longjmp: the compressor and any output memory are
  // released, and an empty string reports the failure.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::free(mem);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &mem, &size);
  info.image_width = static_cast<JDIMENSION>(rgb.width());
  info.image_height = static_cast<JDIMENSION>(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // RGB888 rows hold three bytes per pixel in R, G, B order, which matches JCS_RGB with three
    // components.
    JSAMPROW row = rgb.scanLine(static_cast<int>(info.next_scanline));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<const char*>(mem), size);
  jpeg_destroy_compress(&info);
  std::free(mem);
  return out;
}

bool EndsWith(const Text& up, std::string_view ext) {
  return up.size() >= ext.size() && up.compare(up.size() - ext.size(), ext.size(), ext) == 0;
}

}  // namespace

PictureFormat PictureFormatFor(std::string_view path) {
  Text up = UpStr(path);
  if (EndsWith(up, ".JPG") || EndsWith(up, ".JPEG")) return PictureFormat::Jpeg;
  if (EndsWith(up, ".PNG")) return PictureFormat::Png;
  // Any other extension, or none, gives BMP.
  return PictureFormat::Bmp;
}

std::string EncodePicture(const QImage& image, PictureFormat format) {
  if (image.isNull()) return {};
  if (format == PictureFormat::Jpeg) return EncodeJpeg(image);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format == PictureFormat::Png ? "PNG" : "BMP")) return {};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool SavePicture(std::string_view path, const QImage& image, Text& error) {
  const Text shown = "\"" + Text(path) + "\"";
  std::string bytes = EncodePicture(image, PictureFormatFor(path));
  if (bytes.empty()) {
    error = "Kan ej koda bilden f\xF6r " + shown;
    return false;
  }
  if (int e = disk::WriteWholeFile(path, bytes); e != disk::kErrNone) {
    error = "Kan ej spara bilden: " + FileWriteFailureText(path, e);
    return false;
  }
  return true;
}

}  // namespace olbrax::print
