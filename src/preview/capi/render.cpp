// zvxp_render and zvxp_render_to_file: the options checked, the stream drawn within their bounds,
// each label encoded as it comes (a PDF's as a page of one document), and for files each output
// written through a new file renamed into place.
// Nothing is thrown out of these calls.
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "preview/capi/options.h"
#include "preview/capi/result.h"
#include "preview/encode.h"
#include "preview/file_names.h"
#include "preview/output_file.h"
#include "preview/preview.h"
#include "zvxlab_preview.h"

namespace zvx::preview {

namespace {

// The format to make: the options' own, else the path's, else PNG (in memory).
bool FormatFor(int format, const char* path, Format* out) {
  constexpr Format kFormats[] = {Format::kPng, Format::kPng, Format::kPdf, Format::kSvg};
  if (format != ZVXP_FORMAT_AUTO || !path) {
    *out = kFormats[format];
    return true;
  }
  return FormatOf(path, out);
}

// Draws the stream, encoding each label as it comes into `result->outputs`
// (a PDF's labels all into one). False when a label could not be encoded.
bool Draw(std::span<const std::uint8_t> stream, const zvxp_options& o, Format format,
          zvxp_result* result, preview::Report* report) {
  const Page page{o.dpi, o.scale, o.rotate};
  std::optional<LabelBytes> document;  // a PDF's, made at its first page
  bool encoded = true;
  std::string error;
  const auto fail = [&](const std::string& what) {
    result->message += what + ": " + error + "\n";
    encoded = false;
  };
  const LabelSink sink = [&](const Image& image, const LabelInfo& info) {
    if (HoldsAllLabels(format)) {
      if (!document) document.emplace(format, page);
      if (encoded && !document->Add(image, &error)) fail("label " + std::to_string(info.index));
      return;
    }
    result->outputs.emplace_back();
    if (!Encode({&image}, format, page, &result->outputs.back().bytes, &error))
      fail("label " + std::to_string(info.index));
  };
  Options bounds = RenderBounds(o);
  bounds.pixelsPerDot = static_cast<long long>(o.scale) * o.scale;
  *report = Render(stream, sink, bounds);
  if (document) {
    result->outputs.emplace_back();
    if (encoded && !document->Finish(&result->outputs.back().bytes, &error)) fail("the document");
  }
  result->labels = report->labels.size();
  return encoded;
}

// Writes each output to its file: `path` for one, NAME-N.EXT for several.
// False when one could not be written; the others are.
bool Store(const std::string& path, zvxp_result* result, preview::Report* report) {
  const std::size_t count = result->outputs.size();
  bool stored = true;
  for (std::size_t i = 0; i < count; ++i) {
    zvxp_result::Output& out = result->outputs[i];
    out.path = count == 1 ? path : NumberedFileName(path, static_cast<int>(i + 1));
    std::string error;
    if (out.bytes.empty()) continue;  // not encoded: said already
    if (!WriteBytes(out.path, out.bytes, &error)) {
      result->message += error + "\n";
      stored = false;
    }
    std::vector<std::uint8_t>().swap(out.bytes);
  }
  // Each label names its file; all of a PDF's name the one document.
  for (std::size_t i = 0; i < report->labels.size() && count > 0; ++i)
    report->labels[i].file = result->outputs[count == 1 ? 0 : i].path;
  return stored;
}

int RenderCall(const void* data, std::size_t size, const zvxp_options* options, const char* path,
               zvxp_result** result) {
  if (!result) return ZVXP_E_ARGUMENT;
  *result = nullptr;
  if (!data && size > 0) return ZVXP_E_ARGUMENT;
  zvxp_options o;
  if (const int code = ReadOptions(options, &o); code != ZVXP_OK) return code;
  Format format{};
  if ((path && !*path) || !FormatFor(o.format, path, &format)) return ZVXP_E_PATH;
  try {
    auto made = std::make_unique<zvxp_result>();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    preview::Report report;
    const bool encoded = Draw({bytes, bytes ? size : 0}, o, format, made.get(), &report);
    const bool stored = !path || Store(path, made.get(), &report);
    made->json = FormatJson(report);
    *result = made.release();
    return !encoded ? ZVXP_E_ENCODE : !stored ? ZVXP_E_WRITE : ZVXP_OK;
  } catch (const std::bad_alloc&) {
    return ZVXP_E_NO_MEMORY;
  } catch (...) {
    return ZVXP_E_INTERNAL;
  }
}

}  // namespace

}  // namespace zvx::preview

extern "C" {

int zvxp_render(const void* data, size_t size, const zvxp_options* options, zvxp_result** result) {
  return zvx::preview::RenderCall(data, size, options, nullptr, result);
}

int zvxp_render_to_file(const void* data, size_t size, const zvxp_options* options,
                        const char* path, zvxp_result** result) {
  if (!path) {
    if (result) *result = nullptr;
    return ZVXP_E_ARGUMENT;
  }
  return zvx::preview::RenderCall(data, size, options, path, result);
}

}  // extern "C"
