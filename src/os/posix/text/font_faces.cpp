/*
 * Turns a family, weight and slant into an opened FreeType face. MatchFace takes fontconfig's best
 * match and, if that will not open, the first face in the sorted list that does; FallbackFace
 * walks the same list for a face that has a given character. Both build their fontconfig pattern
 * in PatternOf and open files through OpenFace, whose map gives every query that lands on the same
 * file and index the same FT_Face. The caches are function-local statics that live across calls.
 */
#include "os/posix/text/font_faces.h"

#include <fontconfig/fontconfig.h>

#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace zvx::os::posix {

namespace {

// Bounds of the caches of lookups by name (every face name a caller gives
// makes an entry); a full cache is emptied. Opened faces are not counted:
// they are bounded by the installed fonts.
constexpr std::size_t kMaxCachedQueries = 64;

FT_Library Library() {
  // Runs once: if FreeType fails to start, the null stays for the process and every OpenFace
  // returns nullopt.
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

bool InitFontconfig() {
  static const bool ok = FcInit() == FcTrue;
  return ok;
}

// A NUL cannot occur inside the family, so queries share a key only when all three fields agree.
std::string KeyOf(const FaceQuery& q) {
  return std::string(q.family) + '\0' + std::to_string(q.weight) + '\0' + std::to_string(q.slant);
}

// The face of a font pattern (file and index), opened once.
std::optional<FaceRef> OpenFace(FcPattern* font) {
  // Points into the pattern, which must therefore outlive the key built from it below.
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !Library()) {
    return std::nullopt;
  }
  int index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  // Synthesis belongs to the pattern, not the file, so it is read before the cache lookup: two
  // queries may share one FT_Face yet differ in embolden and matrix.
  FaceRef ref;
  FcBool embolden = FcFalse;
  ref.embolden = FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
  FcMatrix* m = nullptr;
  if (FcPatternGetMatrix(font, FC_MATRIX, 0, &m) == FcResultMatch && m &&
      (m->xx != 1 || m->xy != 0 || m->yx != 0 || m->yy != 1)) {
    ref.transformed = true;
    // To 16.16: a shear of 0.2 becomes 0.2 * 65536 = 13107, the fraction cut off.
    ref.matrix = {static_cast<FT_Fixed>(m->xx * 0x10000), static_cast<FT_Fixed>(m->xy * 0x10000),
                  static_cast<FT_Fixed>(m->yx * 0x10000), static_cast<FT_Fixed>(m->yy * 0x10000)};
  }

  // Kept for the process and never destroyed: the faces stay reachable to the end.
  static auto& opened = *new std::map<std::string, std::pair<FT_Face, hb_face_t*>>;
  const std::string key =
      reinterpret_cast<const char*>(file) + std::string("#") + std::to_string(index);
  if (auto it = opened.find(key); it != opened.end()) {
    std::tie(ref.face, ref.shaping) = it->second;
    return ref;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), reinterpret_cast<const char*>(file), index, &face) != 0) {
    return std::nullopt;
  }
  hb_face_t* shaping = hb_ft_face_create_referenced(face);
  // HarfBuzz reports failure with its empty face rather than null; RealFont::AddFace tests for
  // null.
  if (shaping == hb_face_get_empty()) shaping = nullptr;
  opened.emplace(key, std::pair{face, shaping});
  ref.face = face;
  ref.shaping = shaping;
  return ref;
}

// The caller destroys the pattern. An empty family is left out, so that the substitutions supply
// the default one.
FcPattern* PatternOf(const FaceQuery& q) {
  FcPattern* p = FcPatternCreate();
  if (!p) return nullptr;
  if (q.family && *q.family) {
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(q.family));
  }
  FcPatternAddInteger(p, FC_WEIGHT, q.weight);
  FcPatternAddInteger(p, FC_SLANT, q.slant);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  return p;
}

// Fontconfig's order of all fonts for a query, kept per query.
struct SortCache {
  std::map<std::string, FcFontSet*> byQuery;
  void Clear() {
    for (auto& [key, set] : byQuery) FcFontSetDestroy(set);
    byQuery.clear();
  }
  ~SortCache() { Clear(); }
};

// The set belongs to the cache and lasts until a miss finds the cache full, so callers use it at
// once and don't destroy it.
FcFontSet* SortedFonts(const FaceQuery& q) {
  static SortCache cache;
  auto& sorted = cache.byQuery;
  const std::string key = KeyOf(q);
  if (auto it = sorted.find(key); it != sorted.end()) return it->second;
  if (sorted.size() >= kMaxCachedQueries) cache.Clear();
  FcPattern* p = PatternOf(q);
  if (!p) return nullptr;
  FcResult result = FcResultNoMatch;
  // Untrimmed, so fonts adding no new characters stay in the list as substitutes for ones that
  // fail to open.
  FcFontSet* set = FcFontSort(nullptr, p, FcFalse, nullptr, &result);
  FcPatternDestroy(p);
  if (set) sorted.emplace(key, set);
  return set;
}

}  // namespace

int FcWeightOf(int windowsWeight) {
  return FcWeightFromOpenType(windowsWeight < 1 ? 1 : windowsWeight > 1000 ? 1000 : windowsWeight);
}
int FcSlantOf(bool italic) { return italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN; }
// Windows weight 600 maps to FC_WEIGHT_DEMIBOLD, so this border agrees with the 600 in FaceIsBold.
bool IsBoldWeight(int fcWeight) { return fcWeight >= FC_WEIGHT_DEMIBOLD; }

bool FaceIsBold(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF; then, or with weight class 0, the
  // style flag decides.
  if (os2 && os2->version != 0xFFFF && os2->usWeightClass > 0) return os2->usWeightClass >= 600;
  return (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

bool FaceIsItalic(FT_Face face) { return (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

std::optional<FaceRef> MatchFace(const FaceQuery& query) {
  if (!InitFontconfig()) return std::nullopt;
  static std::map<std::string, FaceRef> matched;
  const std::string key = KeyOf(query);
  if (auto it = matched.find(key); it != matched.end()) return it->second;
  // Dropping entries closes no face: they are copies, and the faces stay in OpenFace's map.
  if (matched.size() >= kMaxCachedQueries) matched.clear();

  FcPattern* p = PatternOf(query);
  if (!p) return std::nullopt;
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  std::optional<FaceRef> ref = font ? OpenFace(font) : std::nullopt;
  if (font) FcPatternDestroy(font);
  if (!ref) {
    // The best match may be unreadable; any face that opens will do.
    if (FcFontSet* set = SortedFonts(query)) {
      for (int i = 0; i < set->nfont && !ref; ++i) ref = OpenFace(set->fonts[i]);
    }
  }
  // A failure is not remembered, so the next call searches again.
  if (ref) matched.emplace(key, *ref);
  return ref;
}

std::optional<FaceRef> FallbackFace(const FaceQuery& query, char32_t c) {
  if (!InitFontconfig()) return std::nullopt;
  FcFontSet* set = SortedFonts(query);
  if (!set) return std::nullopt;
  for (int i = 0; i < set->nfont; ++i) {
    FcCharSet* chars = nullptr;
    // The charset test comes first because it needs no file opened.
    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, c)) {
      continue;
    }
    if (auto ref = OpenFace(set->fonts[i])) {
      // Asks FreeType too, as RealFont::Has does, since the face's selected charmap may lack a
      // character the charset lists.
      if (FT_Get_Char_Index(ref->face, c) != 0) return ref;
    }
  }
  return std::nullopt;
}

}  // namespace zvx::os::posix
