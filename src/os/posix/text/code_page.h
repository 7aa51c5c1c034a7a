// The bytes of a text as characters: UTF-8, or the code page that the
// environment variable ZVXLAB_CODEPAGE names (any name iconv knows).
#pragma once

#include <string>

namespace zvx::os::posix {

// The code page in effect: ZVXLAB_CODEPAGE, else "UTF-8".
std::string CurrentCodePage();

// True when iconv can convert from `codePage`.
bool IsKnownCodePage(const std::string& codePage);

// The characters of `length` bytes. A byte that is not valid in the code page
// (or an incomplete sequence at the end) becomes U+FFFD and decoding goes on
// after it. Empty on failure of the code page itself.
std::u32string Decode(const char* text, int length, const std::string& codePage);

}  // namespace zvx::os::posix
