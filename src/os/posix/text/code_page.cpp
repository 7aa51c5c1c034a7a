/*
 * Turns the bytes of a named code page into UTF-32 characters through iconv. The name leads to a
 * cached converter, shared by the check of a name and by decoding. Because a converter keeps state
 * between calls, decoding resets it before the first byte and after each bad one.
 */
#include "os/posix/text/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace zvx::os::posix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// One converter per code page, opened once (calls come one at a time) and
// closed at exit.
struct Converters {
  std::map<std::string, iconv_t> byName;
  ~Converters() {
    for (auto& [name, cd] : byName) iconv_close(cd);
  }
};

iconv_t ConverterFor(const std::string& codePage) {
  static Converters converters;
  if (auto it = converters.byName.find(codePage); it != converters.byName.end()) {
    return it->second;
  }
  iconv_t cd = iconv_open("UTF-32LE", codePage.c_str());
  // Failed opens are not kept, so iconv_close never gets the error value and an unknown name is
  // tried again at each call.
  if (cd != kNoConverter) converters.byName.emplace(codePage, cd);
  return cd;
}

}  // namespace

std::string CurrentCodePage() {
  const char* name = std::getenv("ZVXLAB_CODEPAGE");
  return name && *name ? name : "UTF-8";
}

bool IsKnownCodePage(const std::string& codePage) { return ConverterFor(codePage) != kNoConverter; }

std::u32string Decode(const char* text, int length, const std::string& codePage) {
  std::u32string out;
  iconv_t cd = ConverterFor(codePage);
  if (cd == kNoConverter || length <= 0) return out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.reserve(static_cast<std::size_t>(length));
  std::vector<char> buffer(4096);
  char* in = const_cast<char*>(text);
  std::size_t inLeft = static_cast<std::size_t>(length);
  while (inLeft > 0) {
    char* to = buffer.data();
    std::size_t toLeft = buffer.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &to, &toLeft);
    const int e = errno;
    for (const char* p = buffer.data(); p + 4 <= to; p += 4) {
      const auto* b = reinterpret_cast<const unsigned char*>(p);
      out.push_back(static_cast<char32_t>(b[0] | b[1] << 8 | b[2] << 16 |
                                          static_cast<std::uint32_t>(b[3]) << 24));
    }
    // On E2BIG the buffer, which holds 1024 characters, was full; in and inLeft have already
    // advanced, so the next round carries on from there.
    if (r != static_cast<std::size_t>(-1) || e == E2BIG) continue;
    // EILSEQ or EINVAL: one replacement for the offending byte, then go on.
    out.push_back(kReplacement);
    // iconv leaves in at the start of the bad sequence and one byte is skipped at a time, so a
    // UTF-8 text ending in E2 82 gives two replacements.
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace zvx::os::posix
