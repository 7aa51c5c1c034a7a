// Stand-in until the encoders arrive: PNG at 0 degrees only.
#include "preview/encode.h"

#include <png.h>

#include <cmath>
#include <cstring>

#include "preview/output_file.h"

namespace zvx::preview {

namespace {

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void Flush(png_structp) {}

bool EncodePng(const Image& image, const Page& page, std::vector<std::uint8_t>* out) {
  const int scale = page.scale;
  std::vector<png_byte> row((static_cast<std::size_t>(image.width) * scale + 7) / 8);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width * scale),
               static_cast<png_uint_32>(image.height * scale), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const auto ppm = static_cast<png_uint_32>(std::lround(page.dpi * scale / 0.0254));
  png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    std::memset(row.data(), 0xFF, row.size());
    const std::uint8_t* ink = image.ink.data() + static_cast<std::size_t>(y) * image.width;
    for (int x = 0, px = 0; x < image.width; ++x, px += scale)
      if (ink[x])
        for (int p = px; p < px + scale; ++p)
          row[p >> 3] &= static_cast<png_byte>(~(0x80 >> (p & 7)));
    for (int n = 0; n < scale; ++n) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool FormatOf(const std::string& path, Format* format) {
  const auto ends = [&](const char* ext) {
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ext) == 0;
  };
  if (ends(".png")) *format = Format::kPng;
  else if (ends(".pdf")) *format = Format::kPdf;
  else if (ends(".svg")) *format = Format::kSvg;
  else return false;
  return true;
}

bool Encode(const std::vector<const Image*>& labels, Format format, const Page& page,
            std::vector<std::uint8_t>* out, std::string* error) {
  out->clear();
  if (format != Format::kPng || labels.size() != 1 || page.rotate != 0) {
    *error = "not encoded yet";
    return false;
  }
  if (!EncodePng(*labels[0], page, out)) {
    *error = "cannot be encoded";
    return false;
  }
  return true;
}

bool WriteFile(const std::vector<const Image*>& labels, Format format, const Page& page,
               const std::string& path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!Encode(labels, format, page, &bytes, error)) return false;
  OutputFile file;
  if (!file.Create(path, error)) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file.Stream());
  return file.Commit(error);
}

}  // namespace zvx::preview
