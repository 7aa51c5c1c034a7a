// A file written under a new name of its own beside its destination, made
// exclusively (nothing standing under that name is written or followed), and
// renamed over the destination once complete: a link planted under the
// destination's name is replaced, never written through, and a write that
// fails leaves nothing behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zvx::preview {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // a file not committed is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Makes the new file for `path`. False with `error` set.
  bool Create(const std::string& path, std::string* error);
  std::FILE* Stream() const { return file_; }
  // Closes the file and puts it in the place of `path`. False with `error`
  // set when a write or the rename failed (the file is then removed).
  bool Commit(std::string* error);

 private:
  std::string path_;
  std::string temp_;
  std::FILE* file_ = nullptr;
};

// `bytes` written to `path` through an OutputFile. False with `error` set.
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string* error);

}  // namespace zvx::preview
