/*
 * Builds the line from the code's name and text, then calls GetErrDetail twice: first for the
 * size, NUL included, then for the detail itself.
 */
#include "code_meaning.h"

#include "zvxlab.h"

namespace zvx::tool {

std::string FailureText(int code) {
  std::string line = std::to_string(code) + " " + zvx_result_name(code) + ": ";
  const std::string text = zvx_result_text(code);
  line += text;
  std::string detail(static_cast<std::size_t>(GetErrDetail(nullptr, 0)), '\0');
  GetErrDetail(detail.data(), static_cast<int>(detail.size()));
  detail.resize(detail.size() - 1);  // the NUL
  if (!detail.empty() && detail != text) line += " \u2014 " + detail;
  return line;
}

}  // namespace zvx::tool
