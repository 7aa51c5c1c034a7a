// The posix back-end's text table: a device of 203 dots per inch whose fonts
// come from fontconfig and whose glyphs FreeType renders in one bit.
#include <cstring>
#include <new>

#include "os/posix/text/code_page.h"
#include "os/posix/text/draw.h"
#include "os/posix/text/font_faces.h"
#include "os/posix/text/objects.h"
#include "os/text.h"

namespace zvx::os {

namespace posix {
namespace {

// Largest bitmap the device makes, in bits (256 MB).
constexpr std::int64_t kMaxBitmapBits = std::int64_t{1} << 31;

// Every entry catches what the standard library may throw (out of memory)
// and answers with its failure value.
template <class F, class R>
R Guarded(F&& f, R failure) {
  try {
    return f();
  } catch (...) {
    return failure;
  }
}

// Takes over a newly made object. When registering fails it frees the object and returns null,
// which HandleOf turns into 0, the callers' failure value.
template <class T>
T* Adopt(T* object) {
  if (object && !Register(object)) {
    delete object;
    return nullptr;
  }
  return object;
}

FontObject& StockFont() {
  static FontObject* font = [] {
    auto* f = new FontObject;
    f->stock = true;
    Register(f);
    return f;
  }();
  return *font;
}

// A 1 by 1 black bitmap that fills a new memory context, so that SelectObject has an earlier
// bitmap to return there.
BitmapObject& StockBitmap() {
  static BitmapObject* bitmap = [] {
    auto* b = new BitmapObject;
    b->stock = true;
    b->width = b->height = 1;
    b->stride = 2;
    b->bits.assign(2, 0);
    Register(b);
    return b;
  }();
  return *bitmap;
}

// Takes the realised font on first use and keeps it in the object. After a failure `real` stays
// null, so the next call tries again; callers must check for null.
RealFont* Realise(FontObject* font) {
  if (!font) return nullptr;
  if (!font->real) font->real = TakeFont(font->spec, font->face);
  return font->real.get();
}

GdiObject CreateFontA(const FontSpec& spec) {
  return Guarded(
      [&]() -> GdiObject {
        auto* f = new FontObject;
        f->spec = spec;
        f->face = spec.face ? std::string(spec.face).substr(0, 31) : std::string();
        // The name now lives in `face`; the copied pointer is the caller's and may dangle after
        // the call.
        f->spec.face = nullptr;
        return HandleOf(Adopt(f));
      },
      GdiObject{0});
}

GdiObject GetStockSystemFont() {
  return Guarded([] { return HandleOf(&StockFont()); }, GdiObject{0});
}

Dc CreateDCA(const char* model) {
  return Guarded(
      [&]() -> Dc {
        bool known = false;
        for (const char* m : kPrinterModels) known = known || (model && std::strcmp(model, m) == 0);
        const std::string codePage = CurrentCodePage();
        if (!known || !IsKnownCodePage(codePage)) return 0;
        // A device without a single font can neither measure nor draw.
        if (!MatchFace({"", FcWeightOf(400), FcSlantOf(false)})) return 0;
        auto* dc = new DcObject;
        dc->codePage = codePage;
        dc->font = &StockFont();
        return HandleOf(Adopt(dc));
      },
      Dc{0});
}

Dc CreateCompatibleDC(Dc dc) {
  return Guarded(
      [&]() -> Dc {
        auto* parent = LiveAs<DcObject>(dc);
        // Handle 0 is allowed and takes the current code page; any other handle must be a live
        // device context.
        if (dc && !parent) return 0;
        auto* mem = new DcObject;
        mem->memory = true;
        mem->codePage = parent ? parent->codePage : CurrentCodePage();
        mem->font = &StockFont();
        mem->bitmap = &StockBitmap();
        return HandleOf(Adopt(mem));
      },
      Dc{0});
}

// Returns the handle that was selected before, for the caller to select back later. The object's
// type picks the slot, and a bitmap is accepted only by a memory context; 0 means nothing changed.
GdiObject SelectObject(Dc dc, GdiObject object) {
  auto* d = LiveAs<DcObject>(dc);
  if (!d) return 0;
  if (auto* f = LiveAs<FontObject>(object)) {
    FontObject* before = d->font;
    d->font = f;
    return HandleOf(before);
  }
  if (auto* b = LiveAs<BitmapObject>(object); b && d->memory) {
    BitmapObject* before = d->bitmap;
    d->bitmap = b;
    return HandleOf(before);
  }
  return 0;
}

bool GetTextExtentPoint32A(Dc dc, const char* text, int length, TextExtent* out) {
  return Guarded(
      [&] {
        auto* d = LiveAs<DcObject>(dc);
        RealFont* font = d ? Realise(d->font) : nullptr;
        if (!font || !out || length < 0 || (length > 0 && !text)) return false;
        *out = MeasureRun(*font, Decode(text, length, d->codePage));
        return true;
      },
      false);
}

GdiObject CreateBitmap(int width, int height) {
  return Guarded(
      [&]() -> GdiObject {
        if (width <= 0 || height <= 0) return 0;
        // Bytes per row, rounded up to whole 16-bit words: width 16 gives 31 / 16 * 2 = 2, width
        // 17 gives 32 / 16 * 2 = 4.
        const int stride = (width + 15) / 16 * 2;
        if (std::int64_t{stride} * 8 * height > kMaxBitmapBits) return 0;
        auto* b = new BitmapObject;
        b->width = width;
        b->height = height;
        b->stride = stride;
        // Guarded would catch the failure too, but nothing owns `b` yet and it would leak.
        try {
          b->bits.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
        } catch (...) {
          delete b;
          return 0;
        }
        return HandleOf(Adopt(b));
      },
      GdiObject{0});
}

// Copies rows in the bitmap's own layout, at most its whole size, and returns the bytes copied. A
// shorter input leaves the remaining bytes as they were.
long SetBitmapBits(GdiObject bitmap, std::uint32_t size, const void* bits) {
  auto* b = LiveAs<BitmapObject>(bitmap);
  if (!b || !bits) return 0;
  const std::size_t n = std::min<std::size_t>(size, b->bits.size());
  std::memcpy(b->bits.data(), bits, n);
  return static_cast<long>(n);
}

long GetBitmapBits(GdiObject bitmap, std::uint32_t size, void* bits) {
  auto* b = LiveAs<BitmapObject>(bitmap);
  if (!b || !bits) return 0;
  const std::size_t n = std::min<std::size_t>(size, b->bits.size());
  std::memcpy(bits, b->bits.data(), n);
  return static_cast<long>(n);
}

bool GetBitmapSize(GdiObject bitmap, int* width, int* height) {
  auto* b = LiveAs<BitmapObject>(bitmap);
  if (!b) return false;
  *width = b->width;
  *height = b->height;
  return true;
}

bool TextOutA(Dc dc, int x, int y, const char* text, int length) {
  return Guarded(
      [&] {
        auto* d = LiveAs<DcObject>(dc);
        // Only a memory context has a bitmap to draw on, so a printer context fails here though it
        // can measure.
        if (!d || !d->memory || !d->bitmap || length < 0 || (length > 0 && !text)) return false;
        RealFont* font = Realise(d->font);
        if (!font) return false;
        DrawRun(*font, Decode(text, length, d->codePage), *d->bitmap, x, y,
                d->font->spec.escapement);
        return true;
      },
      false);
}

// A device context is refused, as it goes through DeleteDC. A stock object reports success and
// stays alive, even while selected; other objects are refused while a context still points to
// them.
bool DeleteObject(GdiObject object) {
  GdiBase* o = Live(object);
  if (!o || dynamic_cast<DcObject*>(o)) return false;
  if (o->stock) return true;
  if (IsSelected(o)) return false;
  // Leaves the live set first, so the handle stops resolving before its memory is freed. A font's
  // destructor then hands its realised font to the kept fonts.
  Forget(o);
  delete o;
  return true;
}

// Contexts do not own what they have selected: the font and bitmap live on and, once no other
// context holds them, can be deleted.
bool DeleteDC(Dc dc) {
  auto* d = LiveAs<DcObject>(dc);
  if (!d) return false;
  Forget(d);
  delete d;
  return true;
}

}  // namespace
}  // namespace posix

const TextApi& NativeText() {
  static constexpr TextApi kTable = {
      .CreateFontA = posix::CreateFontA,
      .GetStockSystemFont = posix::GetStockSystemFont,
      .CreateDCA = posix::CreateDCA,
      .CreateCompatibleDC = posix::CreateCompatibleDC,
      .SelectObject = posix::SelectObject,
      .GetTextExtentPoint32A = posix::GetTextExtentPoint32A,
      .CreateBitmap = posix::CreateBitmap,
      .SetBitmapBits = posix::SetBitmapBits,
      .GetBitmapBits = posix::GetBitmapBits,
      .GetBitmapSize = posix::GetBitmapSize,
      .TextOutA = posix::TextOutA,
      .DeleteObject = posix::DeleteObject,
      .DeleteDC = posix::DeleteDC,
  };
  return kTable;
}

}  // namespace zvx::os
