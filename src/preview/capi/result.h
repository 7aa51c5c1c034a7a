// What one call of the C interface made, behind the opaque zvxp_result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct zvxp_result {  // NOLINT(readability-identifier-naming): the C name
  struct Output {
    std::vector<std::uint8_t> bytes;  // zvxp_render
    std::string path;                 // zvxp_render_to_file
  };
  std::size_t labels = 0;
  std::vector<Output> outputs;
  std::string json;
  std::string message;  // a line for each output that failed
};
