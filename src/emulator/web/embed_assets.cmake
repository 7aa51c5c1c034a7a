# Writes OUTPUT, a C++ file defining Assets() (assets.h) from the page's
# files: each file's text in a raw string literal. Run as cmake -P with
# -DOUTPUT=... -DASSETS_DIR=...
set(rows "")
set(bodies "")
set(n 0)
foreach(entry "/|index.html|text/html; charset=utf-8" "/page.js|page.js|text/javascript; charset=utf-8"
              "/page.css|page.css|text/css; charset=utf-8")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 file)
  list(GET parts 2 type)
  file(READ "${ASSETS_DIR}/${file}" text)
  string(FIND "${text}" ")zvxasset\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the literal's closing delimiter")
  endif()
  string(APPEND bodies "constexpr char kBody${n}[] = R\"zvxasset(${text})zvxasset\";\n")
  string(APPEND rows "      {\"${path}\", \"${type}\", {kBody${n}, sizeof kBody${n} - 1}},\n")
  math(EXPR n "${n} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Generated from src/emulator/web/assets/ by embed_assets.cmake.
#include \"emulator/web/assets.h\"

namespace zvx::emulator::web {

namespace {
${bodies}}  // namespace

std::span<const Asset> Assets() {
  static constexpr Asset kAssets[] = {
${rows}  };
  return kAssets;
}

}  // namespace zvx::emulator::web
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
