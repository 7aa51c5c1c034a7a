// Fonts found by face name through fontconfig and opened with FreeType. Faces
// stay open for the life of the process, like a system font cache: a face is
// opened once however many fonts use it, with one HarfBuzz face, so that the
// fonts of every size and style of a file share its shaping tables and plans.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <optional>

namespace zvx::os::posix {

struct FaceRef {
  FT_Face face = nullptr;
  hb_face_t* shaping = nullptr;  // the face's tables for HarfBuzz, null when none could be made
  // What fontconfig asks to be synthesised for the query, because the face
  // lacks it: emboldening, and a slant as a transform (16.16).
  bool embolden = false;
  bool transformed = false;
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
};

// What the font asks for, in fontconfig's terms.
struct FaceQuery {
  const char* family;  // empty: fontconfig's default
  int weight;          // fontconfig weight
  int slant;           // fontconfig slant
};

// Fontconfig's weight for a Windows weight (100..900) and the slant for the
// italic switch.
int FcWeightOf(int windowsWeight);
int FcSlantOf(bool italic);
// True when fontconfig's weight is that of a bold face.
bool IsBoldWeight(int fcWeight);
// True when the face itself (not a synthesis) is bold, or italic or oblique.
bool FaceIsBold(FT_Face face);
bool FaceIsItalic(FT_Face face);

// The face fontconfig picks for the query (as the font mapper picks the
// nearest installed font, an unknown name gives the default face); nullopt
// when no face at all can be opened.
std::optional<FaceRef> MatchFace(const FaceQuery& query);

// The first face in fontconfig's order for the query that has a glyph for
// `c`; nullopt when no installed face has one.
std::optional<FaceRef> FallbackFace(const FaceQuery& query, char32_t c);

}  // namespace zvx::os::posix
