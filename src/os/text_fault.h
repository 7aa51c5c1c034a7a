// Fault injection for the text table: a wrapping table that can force the
// measured extent, make the Nth call of an operation fail, and records what
// was asked of it and which objects are still alive.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "os/text.h"

namespace zvx::os {

enum class TextOp {
  kCreateFont,
  kStockFont,
  kCreateDC,
  kCreateCompatibleDC,
  kSelectObject,
  kGetTextExtent,
  kCreateBitmap,
  kSetBitmapBits,
  kGetBitmapBits,
  kGetBitmapSize,
  kTextOut,
  kDeleteObject,
  kDeleteDC,
};

// One call through the table, in the order made.
struct TextCall {
  TextOp op;
  std::intptr_t handle = 0;  // the object or device context made, used or released
  int a = 0;                 // CreateBitmap: width; TextOut: x; GetTextExtent: cx (-1 failed);
                             // SetBitmapBits, GetBitmapBits: the size asked for
  int b = 0;                 // CreateBitmap: height; TextOut: y; GetTextExtent: cy
  std::string text;          // CreateDCA: the model name; TextOut: the text
};

class TextFaultInjector {
 public:
  // Installs the wrapping table; the destructor restores the native one.
  TextFaultInjector();
  ~TextFaultInjector();
  TextFaultInjector(const TextFaultInjector&) = delete;
  TextFaultInjector& operator=(const TextFaultInjector&) = delete;

  // The `nth` call of `op` from now on (1 = the next one) fails.
  void Fail(TextOp op, int nth = 1);
  void FailAlways(TextOp op);
  // Every measurement from now on reports this extent (the real one is still made).
  void ForceExtent(int cx, int cy) { forced_ = TextExtent{cx, cy}; }

  const std::vector<TextCall>& Log() const { return log_; }
  // The specifications given to CreateFontA (face names copied).
  const std::vector<FontSpec>& Fonts() const { return fonts_; }
  std::vector<TextCall> CallsOf(TextOp op) const;
  // Fonts, bitmaps and device contexts made and not yet released.
  int Live() const { return static_cast<int>(live_.size()); }

  // Used by the wrapping table.
  bool Take(TextOp op);
  void Made(std::intptr_t h) { live_.insert(h); }
  void Released(std::intptr_t h) { live_.erase(h); }
  void Note(TextOp op, std::intptr_t handle, int a = 0, int b = 0, std::string text = {}) {
    log_.push_back({op, handle, a, b, std::move(text)});
  }
  void NoteFont(const FontSpec& spec);
  std::optional<TextExtent> Forced() const { return forced_; }

 private:
  std::map<TextOp, int> calls_;
  std::map<TextOp, std::set<int>> planned_;
  std::set<TextOp> always_;
  std::optional<TextExtent> forced_;
  std::vector<TextCall> log_;
  std::vector<FontSpec> fonts_;
  std::deque<std::string> faces_;  // the copied face names (a deque never moves them)
  std::set<std::intptr_t> live_;
};

}  // namespace zvx::os
