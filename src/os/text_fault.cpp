/*
 * Wraps the native text table so that tests can make calls fail, force measurements and inspect
 * what was called. Each wrapper asks the current injector, through g_text, whether to fail, and
 * otherwise forwards to the native table. The injector counts calls per operation, and its
 * constructor and destructor install and remove the table.
 */
#include "os/text_fault.h"

namespace zvx::os {

namespace {

// The table holds plain function pointers, which carry no state, so the wrappers find their
// injector here. Only one injector may exist at a time.
TextFaultInjector* g_text = nullptr;

// Text() would return the wrapping table itself and recurse without end.
const TextApi& Real() { return NativeText(); }

GdiObject CreateFontA(const FontSpec& spec) {
  // Recorded before the failure check, so a refused call still appears in Fonts(), though not in
  // the log.
  g_text->NoteFont(spec);
  if (g_text->Take(TextOp::kCreateFont)) return 0;
  const GdiObject f = Real().CreateFontA(spec);
  if (f) g_text->Made(f);
  g_text->Note(TextOp::kCreateFont, f);
  return f;
}

GdiObject GetStockSystemFont() {
  if (g_text->Take(TextOp::kStockFont)) return 0;
  // Not passed to Made: a stock object need not be released, so it does not count in Live().
  const GdiObject f = Real().GetStockSystemFont();
  g_text->Note(TextOp::kStockFont, f);
  return f;
}

Dc CreateDCA(const char* model) {
  const bool fail = g_text->Take(TextOp::kCreateDC);
  const Dc dc = fail ? 0 : Real().CreateDCA(model);
  if (dc) g_text->Made(dc);
  g_text->Note(TextOp::kCreateDC, dc, 0, 0, model ? model : "");
  return dc;
}

Dc CreateCompatibleDC(Dc dc) {
  const Dc mem = g_text->Take(TextOp::kCreateCompatibleDC) ? 0 : Real().CreateCompatibleDC(dc);
  if (mem) g_text->Made(mem);
  g_text->Note(TextOp::kCreateCompatibleDC, mem);
  return mem;
}

GdiObject SelectObject(Dc dc, GdiObject object) {
  // Logs the object being selected, even if the call then fails; the one selected before is not
  // logged.
  g_text->Note(TextOp::kSelectObject, object, 0, 0);
  if (g_text->Take(TextOp::kSelectObject)) return 0;
  return Real().SelectObject(dc, object);
}

bool GetTextExtentPoint32A(Dc dc, const char* text, int length, TextExtent* out) {
  bool ok =
      !g_text->Take(TextOp::kGetTextExtent) && Real().GetTextExtentPoint32A(dc, text, length, out);
  // A forced extent wins over a failure too, whether injected or real.
  if (auto forced = g_text->Forced()) {
    *out = *forced;
    ok = true;
  }
  g_text->Note(TextOp::kGetTextExtent, dc, ok ? out->cx : -1, ok ? out->cy : -1);
  return ok;
}

GdiObject CreateBitmap(int width, int height) {
  const GdiObject b = g_text->Take(TextOp::kCreateBitmap) ? 0 : Real().CreateBitmap(width, height);
  if (b) g_text->Made(b);
  g_text->Note(TextOp::kCreateBitmap, b, width, height);
  return b;
}

long SetBitmapBits(GdiObject bitmap, std::uint32_t size, const void* bits) {
  g_text->Note(TextOp::kSetBitmapBits, bitmap, static_cast<int>(size));
  if (g_text->Take(TextOp::kSetBitmapBits)) return 0;
  return Real().SetBitmapBits(bitmap, size, bits);
}

long GetBitmapBits(GdiObject bitmap, std::uint32_t size, void* bits) {
  g_text->Note(TextOp::kGetBitmapBits, bitmap, static_cast<int>(size));
  if (g_text->Take(TextOp::kGetBitmapBits)) return 0;
  return Real().GetBitmapBits(bitmap, size, bits);
}

bool GetBitmapSize(GdiObject bitmap, int* width, int* height) {
  if (g_text->Take(TextOp::kGetBitmapSize)) return false;
  return Real().GetBitmapSize(bitmap, width, height);
}

bool TextOutA(Dc dc, int x, int y, const char* text, int length) {
  g_text->Note(TextOp::kTextOut, dc, x, y, std::string(text, static_cast<std::size_t>(length)));
  if (g_text->Take(TextOp::kTextOut)) return false;
  return Real().TextOutA(dc, x, y, text, length);
}

bool DeleteObject(GdiObject object) {
  g_text->Note(TextOp::kDeleteObject, object);
  // Counts as released even when the call is made to fail, so Live() tells what the caller tried
  // to release.
  g_text->Released(object);
  if (g_text->Take(TextOp::kDeleteObject)) return false;
  return Real().DeleteObject(object);
}

bool DeleteDC(Dc dc) {
  g_text->Note(TextOp::kDeleteDC, dc);
  g_text->Released(dc);
  if (g_text->Take(TextOp::kDeleteDC)) return false;
  return Real().DeleteDC(dc);
}

// The order must follow TextApi's members. DeleteObject and DeleteDC have the same signature, so
// swapping them would still compile.
const TextApi kFaultText = {
    CreateFontA,   GetStockSystemFont,    CreateDCA,    CreateCompatibleDC,
    SelectObject,  GetTextExtentPoint32A, CreateBitmap, SetBitmapBits,
    GetBitmapBits, GetBitmapSize,         TextOutA,     DeleteObject,
    DeleteDC,
};

}  // namespace

TextFaultInjector::TextFaultInjector() {
  g_text = this;
  InstallText(&kFaultText);
}

TextFaultInjector::~TextFaultInjector() {
  // The table goes first, so that no call through Text() meets a null g_text.
  InstallText(nullptr);
  g_text = nullptr;
}

// Stored as an absolute call number: after 2 calls, nth = 1 plans call 3.
void TextFaultInjector::Fail(TextOp op, int nth) { planned_[op].insert(calls_[op] + nth); }

void TextFaultInjector::FailAlways(TextOp op) { always_.insert(op); }

// Advances the count, so each wrapper must call it exactly once per call.
bool TextFaultInjector::Take(TextOp op) {
  const int call = ++calls_[op];
  if (always_.count(op)) return true;
  return planned_[op].erase(call) > 0;
}

void TextFaultInjector::NoteFont(const FontSpec& spec) {
  faces_.emplace_back(spec.face ? spec.face : "");
  fonts_.push_back(spec);
  // Points at the copy, as the caller's string may be gone when a test reads Fonts().
  fonts_.back().face = faces_.back().c_str();
}

std::vector<TextCall> TextFaultInjector::CallsOf(TextOp op) const {
  std::vector<TextCall> out;
  for (const TextCall& c : log_) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

}  // namespace zvx::os
