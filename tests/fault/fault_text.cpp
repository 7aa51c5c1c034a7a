// The fault wrapper of the text table (text.h): part of the one injector of
// fault.h, which installs it beside the OS table's. It forces a measured
// extent, makes the Nth call of an operation fail, and records the calls made
// and the objects still alive.
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fault/fault.h"

namespace zvx::os {

namespace {

// The text side of the injector's state; never destroyed, like the rest.
struct TextFaults {
  // Guards the fields below. It is not recursive, and each method here takes it itself, so no
  // caller may hold it when calling one of them.
  std::mutex mutex;
  std::map<TextOp, int> calls;
  // Absolute call numbers, counted from the last install; each is erased as it fires, so it fails
  // one call.
  std::map<TextOp, std::set<int>> planned;
  std::map<TextOp, int> from;  // first call number that fails
  int fired = 0;
  std::optional<TextExtent> forced;
  std::vector<TextCall> log;
  std::vector<FontSpec> fonts;
  std::deque<std::string> faces;  // the copied face names (a deque never moves them)
  std::set<std::intptr_t> live;

  // Counts the call, failed or not, and decides its fate. With 3 calls made and 5 planned, the
  // next call passes and the one after fails. A `from` entry keeps failing calls until it is
  // cleared or moved.
  bool TakeFault(TextOp op) {
    std::lock_guard lock(mutex);
    const int call = ++calls[op];
    const auto f = from.find(op);
    if ((f != from.end() && call >= f->second) || planned[op].erase(call) > 0) {
      ++fired;
      return true;
    }
    return false;
  }
  void ObjectMade(std::intptr_t h) {
    std::lock_guard lock(mutex);
    live.insert(h);
  }
  // Erasing a handle that was never added, such as the stock font's, changes nothing.
  void ObjectReleased(std::intptr_t h) {
    std::lock_guard lock(mutex);
    live.erase(h);
  }
  void RecordCall(TextOp op, std::intptr_t handle, int a = 0, int b = 0, std::string text = {}) {
    std::lock_guard lock(mutex);
    log.push_back({op, handle, a, b, std::move(text)});
  }
  // Points the stored spec at a copy of the face name, because the caller's string may be gone
  // when a test reads it. A null face is recorded as an empty string.
  void RecordFont(const FontSpec& spec) {
    std::lock_guard lock(mutex);
    faces.emplace_back(spec.face ? spec.face : "");
    fonts.push_back(spec);
    fonts.back().face = faces.back().c_str();
  }
  std::optional<TextExtent> Forced() {
    std::lock_guard lock(mutex);
    return forced;
  }
};

TextFaults& Texts() {
  static TextFaults* state = new TextFaults;
  return *state;
}

const TextApi& Real() { return NativeText(); }

// The spec is recorded before the fault is taken, so a creation made to fail still appears in
// Fonts(), though not in the call log.
GdiObject CreateFontA(const FontSpec& spec) {
  Texts().RecordFont(spec);
  if (Texts().TakeFault(TextOp::kCreateFont)) return 0;
  const GdiObject f = Real().CreateFontA(spec);
  if (f) Texts().ObjectMade(f);
  Texts().RecordCall(TextOp::kCreateFont, f);
  return f;
}

// The stock font is not counted as alive, since the caller has no duty to delete it.
GdiObject GetStockSystemFont() {
  if (Texts().TakeFault(TextOp::kStockFont)) return 0;
  const GdiObject f = Real().GetStockSystemFont();
  Texts().RecordCall(TextOp::kStockFont, f);
  return f;
}

// Unlike CreateFontA, a failed creation is logged too, with handle 0.
Dc CreateDCA(const char* model) {
  const bool fail = Texts().TakeFault(TextOp::kCreateDC);
  const Dc dc = fail ? 0 : Real().CreateDCA(model);
  if (dc) Texts().ObjectMade(dc);
  Texts().RecordCall(TextOp::kCreateDC, dc, 0, 0, model ? model : "");
  return dc;
}

Dc CreateCompatibleDC(Dc dc) {
  const Dc mem = Texts().TakeFault(TextOp::kCreateCompatibleDC) ? 0 : Real().CreateCompatibleDC(dc);
  if (mem) Texts().ObjectMade(mem);
  Texts().RecordCall(TextOp::kCreateCompatibleDC, mem);
  return mem;
}

GdiObject SelectObject(Dc dc, GdiObject object) {
  Texts().RecordCall(TextOp::kSelectObject, object, 0, 0);
  if (Texts().TakeFault(TextOp::kSelectObject)) return 0;
  return Real().SelectObject(dc, object);
}

// A forced extent wins over both an injected fault and a real failure, yet the fault still counts
// as fired. Without one, a failure is logged as -1, -1 because `out` may hold nothing usable.
bool GetTextExtentPoint32A(Dc dc, const char* text, int length, TextExtent* out) {
  bool ok = !Texts().TakeFault(TextOp::kGetTextExtent) &&
            Real().GetTextExtentPoint32A(dc, text, length, out);
  if (auto forced = Texts().Forced()) {
    *out = *forced;
    ok = true;
  }
  Texts().RecordCall(TextOp::kGetTextExtent, dc, ok ? out->cx : -1, ok ? out->cy : -1);
  return ok;
}

GdiObject CreateBitmap(int width, int height) {
  const GdiObject b =
      Texts().TakeFault(TextOp::kCreateBitmap) ? 0 : Real().CreateBitmap(width, height);
  if (b) Texts().ObjectMade(b);
  Texts().RecordCall(TextOp::kCreateBitmap, b, width, height);
  return b;
}

long SetBitmapBits(GdiObject bitmap, std::uint32_t size, const void* bits) {
  Texts().RecordCall(TextOp::kSetBitmapBits, bitmap, static_cast<int>(size));
  if (Texts().TakeFault(TextOp::kSetBitmapBits)) return 0;
  return Real().SetBitmapBits(bitmap, size, bits);
}

long GetBitmapBits(GdiObject bitmap, std::uint32_t size, void* bits) {
  Texts().RecordCall(TextOp::kGetBitmapBits, bitmap, static_cast<int>(size));
  if (Texts().TakeFault(TextOp::kGetBitmapBits)) return 0;
  return Real().GetBitmapBits(bitmap, size, bits);
}

// Counted for faults but not logged, so CallsOf() finds no calls of this operation.
bool GetBitmapSize(GdiObject bitmap, int* width, int* height) {
  if (Texts().TakeFault(TextOp::kGetBitmapSize)) return false;
  return Real().GetBitmapSize(bitmap, width, height);
}

// Copies exactly `length` bytes, so the text needs no terminator.
bool TextOutA(Dc dc, int x, int y, const char* text, int length) {
  Texts().RecordCall(TextOp::kTextOut, dc, x, y,
                     std::string(text, static_cast<std::size_t>(length)));
  if (Texts().TakeFault(TextOp::kTextOut)) return false;
  return Real().TextOutA(dc, x, y, text, length);
}

// The handle leaves the live set before the fault is taken. An injected failure therefore does not
// show up as a leak, although the real object is not deleted.
bool DeleteObject(GdiObject object) {
  Texts().RecordCall(TextOp::kDeleteObject, object);
  Texts().ObjectReleased(object);
  if (Texts().TakeFault(TextOp::kDeleteObject)) return false;
  return Real().DeleteObject(object);
}

bool DeleteDC(Dc dc) {
  Texts().RecordCall(TextOp::kDeleteDC, dc);
  Texts().ObjectReleased(dc);
  if (Texts().TakeFault(TextOp::kDeleteDC)) return false;
  return Real().DeleteDC(dc);
}

constexpr TextApi kFaultText = {
    .CreateFontA = CreateFontA,
    .GetStockSystemFont = GetStockSystemFont,
    .CreateDCA = CreateDCA,
    .CreateCompatibleDC = CreateCompatibleDC,
    .SelectObject = SelectObject,
    .GetTextExtentPoint32A = GetTextExtentPoint32A,
    .CreateBitmap = CreateBitmap,
    .SetBitmapBits = SetBitmapBits,
    .GetBitmapBits = GetBitmapBits,
    .GetBitmapSize = GetBitmapSize,
    .TextOutA = TextOutA,
    .DeleteObject = DeleteObject,
    .DeleteDC = DeleteDC,
};

}  // namespace

// Switching on starts from empty state, so call numbers begin at 1. Switching off keeps the log
// and counts readable.
void InstallTextFaults(bool on) {
  if (on) {
    TextFaults& t = Texts();
    {
      std::lock_guard lock(t.mutex);
      t.calls.clear();
      t.planned.clear();
      t.from.clear();
      t.fired = 0;
      t.forced.reset();
      t.log.clear();
      t.fonts.clear();
      t.faces.clear();
      t.live.clear();
    }
    InstallText(&kFaultText);
  } else {
    InstallText(nullptr);
  }
}

// `nth` is relative to the calls already made: after 3 calls, 1 means call 4. A value of 0 or less
// names a past call and never fires.
void FaultInjector::Inject(TextOp op, int nth) {
  std::lock_guard lock(Texts().mutex);
  Texts().planned[op].insert(Texts().calls[op] + nth);
}

// Replaces any earlier threshold for the operation.
void FaultInjector::InjectFrom(TextOp op, int nth) {
  std::lock_guard lock(Texts().mutex);
  Texts().from[op] = Texts().calls[op] + nth;
}

// Call counts, the fired count, the log and a forced extent all stay.
void ClearTextFaults() {
  std::lock_guard lock(Texts().mutex);
  Texts().planned.clear();
  Texts().from.clear();
}

int TextFaultsFired() {
  std::lock_guard lock(Texts().mutex);
  return Texts().fired;
}

// Indexed by the enumerator's value, so the names must keep the order of TextOp.
const char* TextOpName(TextOp op) {
  static constexpr const char* kNames[] = {
      "CreateFontA",   "GetStockSystemFont", "CreateDCA",     "CreateCompatibleDC", "SelectObject",
      "GetTextExtent", "CreateBitmap",       "SetBitmapBits", "GetBitmapBits",      "GetBitmapSize",
      "TextOutA",      "DeleteObject",       "DeleteDC"};
  return kNames[static_cast<int>(op)];
}

// Stays in force until the next InstallTextFaults(true).
void FaultInjector::ForceExtent(int cx, int cy) {
  std::lock_guard lock(Texts().mutex);
  Texts().forced = TextExtent{cx, cy};
}

std::vector<TextCall> FaultInjector::TextCalls() const {
  std::lock_guard lock(Texts().mutex);
  return Texts().log;
}

// Takes no lock itself, because TextCalls() does and a second lock on the same thread would
// deadlock.
std::vector<TextCall> FaultInjector::CallsOf(TextOp op) const {
  std::vector<TextCall> out;
  for (const TextCall& c : TextCalls()) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

// The copied specs still point into `faces`, so their face names are valid only until the next
// InstallTextFaults(true).
std::vector<FontSpec> FaultInjector::Fonts() const {
  std::lock_guard lock(Texts().mutex);
  return Texts().fonts;
}

int FaultInjector::LiveTextObjects() const {
  std::lock_guard lock(Texts().mutex);
  return static_cast<int>(Texts().live.size());
}

}  // namespace zvx::os
