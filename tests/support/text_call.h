// ZVX_DrawTextTrueTypeW with named arguments, and what a call left behind:
// the result, the register, the commands sent and the decoded image.
#pragma once

#include <optional>
#include <string>

#include "support/pcx_image.h"
#include "support/stored_graphic.h"

namespace zvx::test {

struct TextArgs {
  int x = 10;
  int y = 20;
  int height = 48;
  int width = 0;
  const char* face = "DejaVu Sans";
  int direction = 0;
  int weight = 400;
  int italic = 0;
  int underline = 0;
  int strikeOut = 0;
  const char* name = "txt";
  const char* text = "Hello 123";
};

int DrawText(const TextArgs& a);

struct TextOutcome {
  int result = 0;
  int registerValue = 0;
  std::string sent;
  std::optional<StoredGraphic> graphic;  // when the commands parse
  std::optional<Image> image;            // when their file decodes
  std::string error;                     // why either did not
  int liveBlocks = 0;                    // memory and handles still held,
  int liveHandles = 0;                   // where a test counts them
};

// Takes apart what a call returned, recorded and sent.
TextOutcome Outcome(int result, int registerValue, std::string sent);

}  // namespace zvx::test
