#include "preview/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace zvx::preview {

namespace {

// A name taken again and again by others: give up rather than spin.
constexpr int kAttempts = 16;

// Six letters or digits, hard to guess ahead.
std::string Suffix(std::mt19937_64& random) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s(6, 'x');
  // sizeof counts the closing zero of the string, which must not be drawn.
  for (char& c : s) c = kChars[random() % (sizeof kChars - 1)];
  return s;
}

// A seed that differs between threads and processes: the clock, the
// process id and a count of the seeds this process made, with the system's
// entropy where it has any.
std::uint64_t Seed() {
  static std::atomic<std::uint64_t> seeds{0};
  std::uint64_t seed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      static_cast<std::uint64_t>(::getpid()) ^ (seeds.fetch_add(1) << 48);
  try {
    seed ^= static_cast<std::uint64_t>(std::random_device{}()) << 32;
  } catch (...) {
    // No entropy source: the clock, the process id and the count make the name.
  }
  return seed;
}

// This thread's generator, seeded once (opening the entropy source costs
// more than writing a small file) and again in a child process, which would
// otherwise draw the names its parent draws.
std::mt19937_64& Random() {
  thread_local pid_t owner = 0;
  thread_local std::mt19937_64 random;
  if (const pid_t pid = ::getpid(); pid != owner) {
    random.seed(Seed());
    owner = pid;
  }
  return random;
}

}  // namespace

OutputFile::~OutputFile() {
  if (!file_) return;
  std::fclose(file_);
  ::unlink(temp_.c_str());
}

bool OutputFile::Create(const std::string& path, std::string* error) {
  path_ = path;
  std::mt19937_64& random = Random();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temp_ = path + ".zvx" + Suffix(random);
    const int fd =
        ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0) file_ = ::fdopen(fd, "wb");
    if (file_) return true;
    *error = path + ": " + std::strerror(errno);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(temp_.c_str());
    }
    return false;
  }
  *error = path + ": no new file could be made beside it";
  return false;
}

bool OutputFile::Commit(std::string* error) {
  // ferror catches an earlier write that failed even if this flush succeeds.
  const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (written && closed && ::rename(temp_.c_str(), path_.c_str()) == 0) return true;
  *error = path_ + ": " + (written && closed ? std::strerror(errno) : "cannot be written");
  ::unlink(temp_.c_str());
  return false;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string* error) {
  OutputFile file;
  if (!file.Create(path, error)) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    *error = path + ": cannot be written";
    return false;
  }
  return file.Commit(error);
}

}  // namespace zvx::preview
