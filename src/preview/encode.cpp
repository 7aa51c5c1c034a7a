#include "preview/encode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "preview/output_file.h"
#include "preview/png.h"

namespace zvx::preview {

namespace {

using Encoder = bool (*)(const std::vector<const Image*>& labels, const Page& page,
                         std::vector<std::uint8_t>* out, std::string* error);

bool OnePng(const std::vector<const Image*>& labels, const Page& page,
            std::vector<std::uint8_t>* out, std::string* error) {
  return EncodePng(*labels.front(), page, out, error);
}

bool NotBuilt(const std::vector<const Image*>&, const Page&, std::vector<std::uint8_t>*,
              std::string* error) {
  *error = "not built yet";
  return false;
}

struct FormatRow {
  Format format;
  const char* extension;
  const char* name;
  bool oneLabel;  // a file holds one label, not one page per label
  Encoder encode;
};

constexpr FormatRow kFormats[] = {
    {Format::kPng, ".png", "PNG", true, OnePng},
    {Format::kPdf, ".pdf", "PDF", false, NotBuilt},
    {Format::kSvg, ".svg", "SVG", true, NotBuilt},
};

const FormatRow& RowOf(Format format) {
  return *std::find_if(std::begin(kFormats), std::end(kFormats),
                       [&](const FormatRow& r) { return r.format == format; });
}

constexpr int kDpis[] = {203, 300, 600};

// What is wrong with the request, or nothing.
std::string Fault(const std::vector<const Image*>& labels, const FormatRow& row, const Page& page) {
  if (std::find(std::begin(kDpis), std::end(kDpis), page.dpi) == std::end(kDpis))
    return "the resolution is 203, 300 or 600 dpi, not " + std::to_string(page.dpi);
  if (page.scale < 1) return "the scale is at least 1, not " + std::to_string(page.scale);
  if (page.rotate % 90 != 0 || page.rotate < 0 || page.rotate > 270)
    return "the turn is 0, 90, 180 or 270 degrees, not " + std::to_string(page.rotate);
  if (labels.empty()) return "no label to encode";
  if (row.oneLabel && labels.size() > 1)
    return std::string("a ") + row.name + " file holds one label, not " +
           std::to_string(labels.size());
  for (const Image* label : labels)
    if (!label || label->width <= 0 || label->height <= 0 ||
        label->ink.size() != static_cast<std::size_t>(label->width) * label->height)
      return "image size out of range";
  return {};
}

}  // namespace

bool FormatOf(const std::string& path, Format* format) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const FormatRow& row : kFormats)
    if (extension == row.extension) {
      *format = row.format;
      return true;
    }
  return false;
}

bool Encode(const std::vector<const Image*>& labels, Format format, const Page& page,
            std::vector<std::uint8_t>* out, std::string* error) {
  const FormatRow& row = RowOf(format);
  if (std::string fault = Fault(labels, row, page); !fault.empty()) {
    *error = std::move(fault);
    return false;
  }
  if (page.rotate == 0) return row.encode(labels, page, out, error);
  // The whole picture turned: each label's dots turned, then laid out as is.
  std::vector<Image> turned;
  turned.reserve(labels.size());
  std::vector<const Image*> pointers;
  pointers.reserve(labels.size());
  for (const Image* label : labels)
    pointers.push_back(&turned.emplace_back(Turned(*label, page.rotate / 90)));
  return row.encode(pointers, page, out, error);
}

bool WriteFile(const std::vector<const Image*>& labels, Format format, const Page& page,
               const std::string& path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!Encode(labels, format, page, &bytes, error)) {
    *error = path + ": " + *error;
    return false;
  }
  OutputFile file;
  if (!file.Create(path, error)) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    *error = path + ": cannot be written";
    return false;
  }
  return file.Commit(error);
}

}  // namespace zvx::preview
