// Label pictures as the pages of a PDF, written out page by page as the
// labels come, so that a long job is never held whole. Written here, not
// through cairo: cairo 1.16 clips a page to its whole points, and a label's
// size in points is rarely whole (832 dots at 203 dpi are 295.09 points), so
// its last column and row of dots were lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "preview/image.h"

namespace zvx::preview {

// Takes the bytes of a file as they are made; false when they cannot be
// written.
using ByteSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

class PdfWriter {
 public:
  // The document's bytes go to `sink`. Each page is its label's size at
  // `dpi` dots per inch.
  PdfWriter(int dpi, ByteSink sink);

  // One page more: the label's dots as a one-bit image mask, each dot a
  // square of 1/dpi inch, drawn without smoothing. False with `error` set.
  bool Add(const Image& label, std::string* error);
  // Ends the document. False with `error` set when it or any page failed.
  bool Finish(std::string* error);

 private:
  // Object `number` begins here.
  void Begin(int number);
  bool Put(const std::string& text) { return Put(text.data(), text.size()); }
  bool Put(const void* data, std::size_t size);

  int dpi_;
  ByteSink sink_;
  bool failed_ = false;
  std::size_t written_ = 0;
  std::vector<std::size_t> offsets_;  // of objects 1, 2, ...
  std::vector<int> pages_;            // their object numbers
};

}  // namespace zvx::preview
