// Reading a job for the preview and the check: a regular file or a pipe, up
// to a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zvx::tool {

// The exit status of a job that cannot be read, across the tool (2 is a
// usage error).
constexpr int kUnreadable = 3;

// The job's first `limit` + 1 bytes (one past the bound, so that the render
// sees the job is longer). Only a regular file or a pipe is read: a
// directory or a device is refused, with `error` set.
bool ReadJob(const std::string& path, std::size_t limit, std::vector<std::uint8_t>* bytes,
             std::string* error);

}  // namespace zvx::tool
