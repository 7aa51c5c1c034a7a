#include "os/posix/text/shape.h"

#include <fribidi.h>

#include <algorithm>
#include <memory>
#include <new>

namespace zvx::os::posix {

namespace {

// Off, so that Latin text measures as the Windows text engine measures it.
const hb_feature_t kFeatures[] = {
    {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

struct Run {
  std::size_t start = 0;
  std::size_t length = 0;
  FriBidiLevel level = 0;
  int face = 0;
  hb_script_t script = HB_SCRIPT_COMMON;
};

// Embedding levels of the characters, paragraph direction left to right.
std::vector<FriBidiLevel> Levels(const std::u32string& text) {
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size(), 0);
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) ==
      0) {
    std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
  }
  return levels;
}

// Whether `c` goes with the character before it: a joiner or another format
// character always, a combining mark when that character's face has it.
bool JoinsPrevious(hb_unicode_funcs_t* u, RealFont& font, int previousFace, char32_t c) {
  switch (hb_unicode_general_category(u, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
      return true;
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return font.Has(previousFace, c);
    default:
      return false;
  }
}

// Runs in logical order: a new run wherever the level, the face or a real
// script changes. Marks and joiners stay with the character before them;
// common characters (spaces, digits, punctuation) take the script around them.
std::vector<Run> Runs(RealFont& font, const std::u32string& text,
                      const std::vector<FriBidiLevel>& levels) {
  hb_unicode_funcs_t* u = hb_unicode_funcs_get_default();
  std::vector<Run> runs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    hb_script_t script = hb_unicode_script(u, c);
    const bool joins = i > 0 && JoinsPrevious(u, font, runs.back().face, c);
    const int face = joins ? runs.back().face : font.FaceFor(c);
    const bool common = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED;
    if (!runs.empty()) {
      Run& r = runs.back();
      if (common || joins) script = r.script;
      if (r.script == HB_SCRIPT_COMMON && !common) r.script = script;
      if (r.level == levels[i] && r.face == face && r.script == script) {
        ++r.length;
        continue;
      }
    }
    runs.push_back({i, 1, levels[i], face, script});
  }
  return runs;
}

// Rule L2 of the bidirectional algorithm on whole runs: from the highest
// level down to the lowest odd one, every stretch of runs at that level or
// above is reversed.
void ToVisualOrder(std::vector<Run>& runs) {
  if (runs.empty()) return;
  int highest = 0;
  int lowestOdd = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL + 2;
  for (const Run& r : runs) {
    highest = std::max<int>(highest, r.level);
    if (r.level % 2) lowestOdd = std::min<int>(lowestOdd, r.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (auto it = runs.begin(); it != runs.end();) {
      if (it->level < level) {
        ++it;
        continue;
      }
      auto end = std::find_if(it, runs.end(), [level](const Run& r) { return r.level < level; });
      std::reverse(it, end);
      it = end;
    }
  }
}

std::int64_t Pixels(std::int64_t v26Dot6) { return (v26Dot6 + 32) >> 6; }

}  // namespace

const ShapedLine& ShapeLine(RealFont& font, const std::u32string& text) {
  static const ShapedLine kEmpty;
  if (text.empty()) return kEmpty;
  if (const ShapedLine* known = font.LaidOut(text)) return *known;
  ShapedLine line;
  std::vector<Run> runs = Runs(font, text, Levels(text));
  ToVisualOrder(runs);
  std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                    hb_buffer_destroy);
  if (!hb_buffer_allocation_successful(buffer.get())) throw std::bad_alloc();
  const auto* chars = reinterpret_cast<const std::uint32_t*>(text.data());
  std::int64_t pen = 0;  // pixels
  for (const Run& r : runs) {
    hb_buffer_t* b = buffer.get();
    hb_buffer_clear_contents(b);
    // The whole text as context, so that joining looks across run ends.
    hb_buffer_add_utf32(b, chars, static_cast<int>(text.size()), static_cast<unsigned>(r.start),
                        static_cast<int>(r.length));
    hb_buffer_set_direction(b, r.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(b, r.script);
    hb_buffer_set_language(b, hb_language_get_default());
    hb_shape(font.ShapingFont(r.face), b, kFeatures, std::size(kFeatures));
    if (!hb_buffer_allocation_successful(b)) throw std::bad_alloc();
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &count);
    const std::int64_t extra = font.ExtraAdvance(r.face);
    for (unsigned i = 0; i < count; ++i) {
      line.glyphs.push_back(
          {r.face, info[i].codepoint, pen + Pixels(pos[i].x_offset), Pixels(pos[i].y_offset)});
      // Whole pixels per glyph, as the glyphs are drawn; a mark adds nothing.
      if (pos[i].x_advance != 0) pen += Pixels(pos[i].x_advance + extra);
    }
  }
  line.width = pen;
  return font.KeepLaidOut(text, std::move(line));
}

}  // namespace zvx::os::posix
