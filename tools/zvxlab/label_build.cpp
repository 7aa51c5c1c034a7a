/*
 * Runs the labels' calls against the library in order and can capture the bytes they produce.
 * BuildLabels stops at the first failing call and leaves opening the port to its caller.
 * CaptureLabels does that in a scratch folder, where port 0 writes its file, then closes the port
 * and reads the file back.
 */
#include "label_build.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "code_meaning.h"
#include "read_job.h"
#include "zvxlab.h"

namespace zvx::tool {

namespace {

namespace fs = std::filesystem;

// The capture file that port 0 writes in the current folder.
constexpr const char* kCaptureFile = "PBuffi.txt";

}  // namespace

std::string BuildLabels(const LabelFile& file, const std::vector<Label>& labels) {
  for (const Label& label : labels) {
    for (const Call& call : label) {
      if (const int r = call.part->call(call.args); r != 0) {
        return file.path + ":" + std::to_string(call.line) + ": " +
               (call.where.empty() ? "" : call.where + ": ") + std::string(call.part->builder) +
               ": " + FailureText(r);
      }
    }
  }
  return "";
}

bool CaptureLabels(const LabelFile& file, const std::vector<Label>& labels,
                   std::vector<std::uint8_t>* bytes, std::string* error) {
  std::error_code ec;
  const fs::path previous = fs::current_path(ec);
  if (ec) {
    *error = "the current folder: " + ec.message();
    return false;
  }
  std::string scratch = (fs::temp_directory_path(ec) / "zvxlab-label-XXXXXX").string();
  if (ec || !::mkdtemp(scratch.data())) {
    *error = "a temporary folder: " + std::string(std::strerror(ec ? ec.value() : errno));
    return false;
  }
  fs::current_path(scratch, ec);
  if (ec) {
    *error = scratch + ": " + ec.message();
  } else if (const int r = OpenPort(0); r != 0) {
    *error = "the capture file: " + FailureText(r);
  } else {
    *error = BuildLabels(file, labels);
    // Closes after a failed build too. The failure is already text by now, so a code recorded by
    // the close cannot replace it.
    ClosePort();
    if (error->empty() && !ReadJob(kCaptureFile, SIZE_MAX, bytes, error))
      *error = "the capture file " + *error;
  }
  // Every path past mkdtemp comes through here. The process leaves the scratch folder before it is
  // removed, and errors of either step stay in ec, so they do not change the result.
  fs::current_path(previous, ec);
  fs::remove_all(scratch, ec);
  return error->empty();
}

}  // namespace zvx::tool
