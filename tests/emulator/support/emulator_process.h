// `zvxlab emulate` run as a child process, as a user runs it: its lines on
// standard output collected as they come, waited for by pattern, and its
// end by a signal, with its status.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace zvx::test {

class EmulatorProcess {
 public:
  // Starts the tool with `args` after "emulate"; `addressSpace` > 0 limits
  // the child's address space (RLIMIT_AS, as prlimit --as does).
  explicit EmulatorProcess(const std::vector<std::string>& args, long long addressSpace = 0) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> all = {ZVX_TOOL, "emulate"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      if (addressSpace > 0) {
        const rlimit limit{static_cast<rlim_t>(addressSpace), static_cast<rlim_t>(addressSpace)};
        ::setrlimit(RLIMIT_AS, &limit);
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    reader_ = std::thread([this, fd = out[0]] {
      std::string partial;
      char buf[4096];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
        partial.append(buf, static_cast<std::size_t>(n));
        std::lock_guard lock(mutex_);
        for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
          lines_.push_back(partial.substr(0, end));
          partial.erase(0, end + 1);
        }
        cv_.notify_all();
      }
      ::close(fd);
    });
  }
  ~EmulatorProcess() { Stop(); }
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  // The first line at or after line `from` matching `pattern` (its match
  // groups in `match`), waited for up to `limit`; false when none came.
  bool WaitLine(const std::string& pattern, std::smatch* match = nullptr,
                std::chrono::seconds limit = std::chrono::seconds(30), std::size_t from = 0) {
    const std::regex re(pattern);
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, limit, [&] {
      for (std::size_t i = from; i < lines_.size(); ++i) {
        std::smatch m;
        if (std::regex_search(lines_[i], m, re)) {
          found_ = lines_[i];
          if (match) std::regex_search(found_, *match, re);
          return true;
        }
      }
      return false;
    });
  }
  // Waits up to `limit` until `count` lines have come, without looking at
  // them (cheap however many come); the last of them in `last`.
  bool WaitLines(std::size_t count, std::string* last,
                 std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, limit, [&] { return lines_.size() >= count; })) return false;
    *last = lines_[count - 1];
    return true;
  }
  // The line the last WaitLine found.
  std::string Found() {
    std::lock_guard lock(mutex_);
    return found_;
  }
  std::size_t LineCount() {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  // Its lines so far, and how it ended if it has (for a failure's message:
  // a wait that failed because it is gone says so).
  std::string Output() {
    std::string all;
    {
      std::lock_guard lock(mutex_);
      for (const std::string& l : lines_) all += l + "\n";
    }
    if (pid_ > 0 && ::waitpid(pid_, &wait_, WNOHANG) == pid_) pid_ = -1;
    if (pid_ < 0 && WIFEXITED(wait_))
      all += "(ended with status " + std::to_string(Status()) + ")\n";
    if (pid_ < 0 && WIFSIGNALED(wait_))
      all += "(ended by signal " + std::to_string(WTERMSIG(wait_)) + ")\n";
    return all;
  }
  // The port of printer `n` once it listens ("printer N: listening on HOST:PORT").
  std::string Address(int n) {
    std::smatch m;
    if (!WaitLine("^printer " + std::to_string(n) + ": listening on (\\S+?)(,|$)", &m)) return "";
    return m[1];
  }
  std::string Directory() {
    std::smatch m;
    if (!WaitLine("^labels in (.+)$", &m)) return "";
    return m[1];
  }

  // Ends it with `signal` and waits; its exit status, -1 when a signal ended it.
  int Stop(int signal = SIGTERM) {
    if (pid_ > 0) {
      ::kill(pid_, signal);
      ::waitpid(pid_, &wait_, 0);
      pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
    return Status();
  }

 private:
  int Status() const { return WIFEXITED(wait_) ? WEXITSTATUS(wait_) : -1; }

  pid_t pid_ = -1;
  int wait_ = -1;  // as waitpid gives it once it has ended (-1: neither exited nor signalled)
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> lines_;
  std::string found_;
};

}  // namespace zvx::test
