/*
 * Blocks SIGINT and SIGUSR1 in the constructing thread, then lets one waiting thread turn each
 * SIGINT into a flag and a RequestAbort call. The destructor ends and joins that thread before it
 * restores the old mask.
 */
#include "cancel_on_interrupt.h"

#include <pthread.h>

#include <atomic>

#include "zvxlab.h"

namespace zvx::tool {

namespace {

std::atomic<bool> g_interrupted{false};

}  // namespace

bool Interrupted() { return g_interrupted.load(); }

// SIGUSR1 tells the thread to end.
CancelOnInterrupt::CancelOnInterrupt() {
  sigemptyset(&set_);
  sigaddset(&set_, SIGINT);
  sigaddset(&set_, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &set_, &old_);
  thread_ = std::thread([this] {
    for (int sig = 0; sigwait(&set_, &sig) == 0 && sig == SIGINT;) {
      g_interrupted.store(true);
      RequestAbort();
    }
  });
}

CancelOnInterrupt::~CancelOnInterrupt() {
  pthread_kill(thread_.native_handle(), SIGUSR1);
  thread_.join();
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace zvx::tool
