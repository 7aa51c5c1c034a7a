// What one render may still spend: dots to draw, and bytes of masks to keep
// between labels. Drawing charges its dots before it paints them; once a
// charge does not fit, the budget is spent and nothing more is drawn.
#pragma once

#include <cstddef>

namespace zvx::preview {

class Budget {
 public:
  Budget(long long dots, std::size_t maskBytes)
      : dots_(dots), dotsLeft_(dots), maskBytes_(maskBytes), maskBytesLeft_(maskBytes) {}

  // Takes `dots` of drawing; false, and spent from then on, when fewer are left.
  bool Take(long long dots) {
    if (spent_ || dots > dotsLeft_) {
      spent_ = true;
      return false;
    }
    dotsLeft_ -= dots;
    return true;
  }
  bool Spent() const { return spent_; }
  // All the dots again (a session's next label set).
  void Refill() {
    dotsLeft_ = dots_;
    spent_ = false;
  }
  long long Dots() const { return dots_; }

  // Room for a mask of `bytes` to be kept; false when it would not fit.
  bool Keep(std::size_t bytes) {
    if (bytes > maskBytesLeft_) return false;
    maskBytesLeft_ -= bytes;
    return true;
  }
  void Release(std::size_t bytes) { maskBytesLeft_ += bytes; }
  // Every kept mask is gone (the buffer was cleared).
  void ReleaseAll() { maskBytesLeft_ = maskBytes_; }

 private:
  long long dots_;
  long long dotsLeft_;
  std::size_t maskBytes_;
  std::size_t maskBytesLeft_;
  bool spent_ = false;
};

}  // namespace zvx::preview
