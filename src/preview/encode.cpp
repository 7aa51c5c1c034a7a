/*
 * Turns label pictures into the bytes of one PNG, PDF or SVG file. A format table and a check of
 * the page settings come first, then an Encoder turns each label and passes its encoded bytes to a
 * sink. The sink decides where the bytes end up: a vector in memory for Encode and LabelBytes, an
 * open file stream for LabelFile. Labels are added first and the encoder is finished after the
 * last one, which is also where a job without labels is refused. A failure ends the job, and its
 * message goes to the caller through the error string.
 */
#include "preview/encode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>

#include "preview/output_file.h"
#include "preview/pdf.h"
#include "preview/png.h"
#include "preview/preview.h"
#include "preview/svg.h"

namespace zvx::preview {

namespace {

// A file of one label: its bytes at once.
using OneLabel = bool (*)(const Image& label, const Page& page, std::vector<std::uint8_t>* out,
                          std::string* error);

// Fits EncodeSvg to the OneLabel signature; of the page only the resolution is passed on, so the
// scale has no effect on an SVG.
bool Svg(const Image& label, const Page& page, std::vector<std::uint8_t>* out, std::string* error) {
  return EncodeSvg(label, page.dpi, out, error);
}

struct FormatRow {
  Format format;
  const char* extension;
  const char* file;  // "a PNG file"
  OneLabel encode;   // none: every label, a page each, through PdfWriter
};

constexpr FormatRow kFormats[] = {
    {Format::kPng, ".png", "a PNG file", EncodePng},
    {Format::kPdf, ".pdf", "a PDF file", nullptr},
    {Format::kSvg, ".svg", "an SVG file", Svg},
};

// The row lives in a static table, so an Encoder may keep a reference to it. Null for a value that
// has no row.
const FormatRow* RowOf(Format format) {
  const auto* row = std::find_if(std::begin(kFormats), std::end(kFormats),
                                 [&](const FormatRow& r) { return r.format == format; });
  return row == std::end(kFormats) ? nullptr : row;
}

// The first fault found, or an empty string when the page can be used. Rotations of 450 or -90 are
// multiples of 90 but are refused too, so Add's division by 90 gives 0 to 3.
std::string PageFault(const Page& page) {
  if (!SupportedDpi(page.dpi))
    return "the resolution is 203, 300 or 600 dpi, not " + std::to_string(page.dpi);
  if (page.scale < 1) return "the scale is at least 1, not " + std::to_string(page.scale);
  if (page.rotate % 90 != 0 || page.rotate < 0 || page.rotate > 270)
    return "the turn is 0, 90, 180 or 270 degrees, not " + std::to_string(page.rotate);
  return {};
}

// Takes a pointer so that it can test the entries of a label list, null ones included. The width
// is widened before the multiplication, which keeps a large picture's dot count from overflowing
// int.
bool LabelOk(const Image* label) {
  return label && label->width > 0 && label->height > 0 &&
         label->ink.size() == static_cast<std::size_t>(label->width) * label->height;
}

// Labels encoded one by one, their bytes going to a sink: a PDF's as each
// page is made, another format's at its one label.
class Encoder {
 public:
  Encoder(const FormatRow& row, const Page& page, ByteSink sink)
      : row_(row), page_(page), sink_(std::move(sink)) {
    // pdf_ is set exactly when the row has no encode function; Add and Finish choose their path by
    // it.
    if (!row.encode) pdf_.emplace(page.dpi, sink_);
  }

  bool Add(const Image& label, std::string* error) {
    if (!LabelOk(&label)) {
      *error = "image size out of range";
      return false;
    }
    if (row_.encode && labels_ > 0) {
      *error = std::string(row_.file) + " holds one label";
      return false;
    }
    ++labels_;
    // The whole picture turned: each label's dots turned, then laid out as is.
    std::optional<Image> turned;
    // A rotation of 270 becomes three quarter turns; an unturned label is used in place, without a
    // copy.
    if (page_.rotate != 0) turned = Turned(label, page_.rotate / 90);
    const Image& shown = turned ? *turned : label;
    if (pdf_) return pdf_->Add(shown, error);
    std::vector<std::uint8_t> bytes;
    if (!row_.encode(shown, page_, &bytes, error)) return false;
    if (sink_(bytes.data(), bytes.size())) return true;
    *error = "cannot be written";
    return false;
  }

  bool Finish(std::string* error) {
    if (labels_ == 0) {
      *error = "no label to encode";
      return false;
    }
    // Formats without a PdfWriter gave all their bytes to the sink in Add, so nothing is left to
    // write here.
    return !pdf_ || pdf_->Finish(error);
  }

 private:
  const FormatRow& row_;
  Page page_;
  ByteSink sink_;
  std::optional<PdfWriter> pdf_;
  int labels_ = 0;
};

}  // namespace

bool FormatOf(const std::string& path, Format* format) {
  // Only the part from the last dot counts: "a.pdf.PNG" is a PNG, while a file named just ".png"
  // has no extension and is refused.
  std::string extension = std::filesystem::path(path).extension().string();
  // std::tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const FormatRow& row : kFormats)
    if (extension == row.extension) {
      *format = row.format;
      return true;
    }
  return false;
}

bool HoldsAllLabels(Format format) {
  const FormatRow* row = RowOf(format);
  return row && !row->encode;
}

bool Encode(const std::vector<const Image*>& labels, Format format, const Page& page,
            std::vector<std::uint8_t>* out, std::string* error) {
  out->clear();
  const FormatRow* row = RowOf(format);
  // An unknown format sets the fault at once, and the empty-fault tests below then keep the null
  // row from being dereferenced.
  std::string fault = row ? PageFault(page) : "unknown format";
  if (fault.empty() && std::find_if_not(labels.begin(), labels.end(), LabelOk) != labels.end())
    fault = "image size out of range";
  if (fault.empty() && row->encode && labels.size() > 1)
    fault = std::string(row->file) + " holds one label, not " + std::to_string(labels.size());
  if (!fault.empty()) {
    *error = std::move(fault);
    return false;
  }
  Encoder encoder(*row, page, [out](const std::uint8_t* data, std::size_t size) {
    out->insert(out->end(), data, data + size);
    return true;
  });
  bool ok = true;
  // After the first failure no further label is added, so its message stays in error. An empty
  // list skips the loop and fails in Finish.
  for (const Image* label : labels) ok = ok && encoder.Add(*label, error);
  ok = ok && encoder.Finish(error);
  // Pages encoded before the failure are dropped, so the caller gets a whole file or no bytes.
  if (!ok) out->clear();
  return ok;
}

struct LabelFile::State {
  std::string path;
  OutputFile file;
  // Declared after file, so it is destroyed first: its sink holds the stream that file owns.
  std::optional<Encoder> encoder;
  bool failed = false;

  // `error` led by the path, and the file given up.
  bool Fail(std::string* error) {
    *error = path + ": " + *error;
    failed = true;
    return false;
  }
};

// Defined here because State is incomplete in the header, and unique_ptr needs the full type to
// delete it.
LabelFile::LabelFile() = default;
LabelFile::~LabelFile() = default;

bool LabelFile::Create(Format format, const Page& page, const std::string& path,
                       std::string* error) {
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.path = path;
  const FormatRow* row = RowOf(format);
  *error = row ? PageFault(page) : "unknown format";
  if (!error->empty()) return s.Fail(error);
  // This message is passed on as OutputFile words it, without the path that Fail puts in front.
  if (!s.file.Create(path, error)) {
    s.failed = true;
    return false;
  }
  std::FILE* stream = s.file.Stream();
  s.encoder.emplace(*row, page, [stream](const std::uint8_t* data, std::size_t size) {
    // A short write counts as a failure.
    return std::fwrite(data, 1, size, stream) == size;
  });
  return true;
}

bool LabelFile::Add(const Image& label, std::string* error) {
  if (!state_ || state_->failed) {
    *error = "the file was not made";
    return false;
  }
  return state_->encoder->Add(label, error) || state_->Fail(error);
}

bool LabelFile::Commit(std::string* error) {
  if (!state_ || state_->failed) {
    *error = "the file was not made";
    return false;
  }
  // Finishing comes before the commit because a PDF's writer may still have to complete the file.
  if (!state_->encoder->Finish(error)) return state_->Fail(error);
  state_->failed = true;  // committed or not, done with
  return state_->file.Commit(error);
}

bool WriteFile(const std::vector<const Image*>& labels, Format format, const Page& page,
               const std::string& path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  // Everything is encoded in memory first, so an encoding failure returns before the path is
  // touched.
  if (!Encode(labels, format, page, &bytes, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return WriteBytes(path, bytes, error);
}

struct LabelBytes::State {
  std::vector<std::uint8_t> bytes;
  std::optional<Encoder> encoder;
  // While it is empty the encoder exists; once set it stays, and each later call reports it again.
  std::string fault;  // the request's, or the first failure's
};

LabelBytes::LabelBytes(Format format, const Page& page) : state_(std::make_unique<State>()) {
  State& s = *state_;
  const FormatRow* row = RowOf(format);
  s.fault = row ? PageFault(page) : "unknown format";
  if (s.fault.empty())
    s.encoder.emplace(*row, page, [out = &s.bytes](const std::uint8_t* data, std::size_t size) {
      out->insert(out->end(), data, data + size);
      return true;
    });
}

LabelBytes::~LabelBytes() = default;

bool LabelBytes::Add(const Image& label, std::string* error) {
  State& s = *state_;
  // The fallback text matters because an empty fault means success: an encoder failing without a
  // message would otherwise pass as one.
  if (s.fault.empty() && !s.encoder->Add(label, &s.fault) && s.fault.empty())
    s.fault = "cannot be encoded";
  if (s.fault.empty()) return true;
  *error = s.fault;
  return false;
}

bool LabelBytes::Finish(std::vector<std::uint8_t>* out, std::string* error) {
  State& s = *state_;
  if (s.fault.empty() && !s.encoder->Finish(&s.fault) && s.fault.empty())
    s.fault = "cannot be encoded";
  if (!s.fault.empty()) {
    *error = s.fault;
    return false;
  }
  *out = std::move(s.bytes);
  return true;
}

}  // namespace zvx::preview
