#include "preview/pdf.h"

#include <zlib.h>

#include <cstdio>
#include <utility>

namespace zvx::preview {

namespace {

// Objects 1 and 2 are the catalog and the page tree (written last); each
// page takes three: the page, its content and its image.
constexpr int kCatalog = 1;
constexpr int kPageTree = 2;

// A length in points, to a millionth, without trailing zeros.
std::string Points(int dots, int dpi) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", dots * 72.0 / dpi);
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// The label's rows, a bit a dot from the high bit, 0 where it is black (the
// mask paints its 0 samples), each row padded to a whole byte; compressed.
bool MaskBytes(const Image& label, std::vector<std::uint8_t>* out) {
  const std::size_t rowBytes = (static_cast<std::size_t>(label.width) + 7) / 8;
  std::vector<std::uint8_t> rows(rowBytes * label.height, 0xFF);
  for (int y = 0; y < label.height; ++y) {
    const std::uint8_t* ink = label.ink.data() + static_cast<std::size_t>(y) * label.width;
    std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * rowBytes;
    for (int x = 0; x < label.width; ++x)
      if (ink[x]) row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
  }
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  out->resize(size);
  if (compress2(out->data(), &size, rows.data(), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return false;
  out->resize(size);
  return true;
}

}  // namespace

PdfWriter::PdfWriter(int dpi, ByteSink sink) : dpi_(dpi), sink_(std::move(sink)) {
  // The second line's bytes above 127 mark the file as binary.
  Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  offsets_.resize(kPageTree);  // filled in at Finish
}

bool PdfWriter::Put(const void* data, std::size_t size) {
  if (!failed_ && !sink_(static_cast<const std::uint8_t*>(data), size)) failed_ = true;
  written_ += size;
  return !failed_;
}

void PdfWriter::Begin(int number) {
  if (offsets_.size() < static_cast<std::size_t>(number)) offsets_.resize(number);
  offsets_[number - 1] = written_;
  Put(std::to_string(number) + " 0 obj\n");
}

bool PdfWriter::Add(const Image& label, std::string* error) {
  std::vector<std::uint8_t> mask;
  if (!MaskBytes(label, &mask)) {
    *error = "the PDF page cannot be made";
    return false;
  }
  const int page = static_cast<int>(offsets_.size()) + 1;
  pages_.push_back(page);
  const std::string w = Points(label.width, dpi_), h = Points(label.height, dpi_);
  Begin(page);
  Put("<< /Type /Page /Parent " + std::to_string(kPageTree) + " 0 R /MediaBox [0 0 " + w + " " + h +
      "]\n   /Resources << /XObject << /Dots " + std::to_string(page + 2) +
      " 0 R >> >>\n   /Contents " + std::to_string(page + 1) + " 0 R >>\nendobj\n");
  // The image fills the page: black where its samples are 0.
  const std::string content = "q 0 g " + w + " 0 0 " + h + " 0 0 cm /Dots Do Q\n";
  Begin(page + 1);
  Put("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
      "endstream\nendobj\n");
  Begin(page + 2);
  Put("<< /Type /XObject /Subtype /Image /Width " + std::to_string(label.width) + " /Height " +
      std::to_string(label.height) +
      " /ImageMask true /BitsPerComponent 1 /Interpolate false\n   /Filter /FlateDecode /Length " +
      std::to_string(mask.size()) + " >>\nstream\n");
  Put(mask.data(), mask.size());
  if (Put("\nendstream\nendobj\n")) return true;
  *error = "cannot be written";
  return false;
}

bool PdfWriter::Finish(std::string* error) {
  std::string kids;
  for (const int page : pages_) kids += (kids.empty() ? "" : " ") + std::to_string(page) + " 0 R";
  Begin(kCatalog);
  Put("<< /Type /Catalog /Pages " + std::to_string(kPageTree) + " 0 R >>\nendobj\n");
  Begin(kPageTree);
  Put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) +
      " >>\nendobj\n");
  const std::size_t xref = written_;
  std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets_) {
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    table += entry;
  }
  table += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
           std::to_string(kCatalog) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  if (Put(table)) return true;
  *error = "cannot be written";
  return false;
}

}  // namespace zvx::preview
