// Arguments of any export taken from the fuzzer's input, by parameter type:
// integers and characters of every value, texts of any bytes (empty or
// absent included), held until the call has returned.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <deque>
#include <string>
#include <tuple>
#include <type_traits>

#include "zvxlab.h"

namespace zvx::fuzz {

class Args {
 public:
  explicit Args(FuzzedDataProvider& in) : in_(in) {}

  template <class T>
  T Take() {
    if constexpr (std::is_same_v<T, const char*>) {
      if (in_.ConsumeIntegralInRange<int>(0, 15) == 0) return nullptr;
      // Mostly short texts, now and then one past every length limit.
      const std::size_t length = in_.ConsumeBool()
                                     ? in_.ConsumeIntegralInRange<std::size_t>(0, 40)
                                     : in_.ConsumeIntegralInRange<std::size_t>(0, 4000);
      return texts_.emplace_back(in_.ConsumeBytesAsString(length)).c_str();
    } else {
      return in_.ConsumeIntegral<T>();
    }
  }

  // Calls `f` with arguments taken in parameter order.
  template <class... P>
  int Call(int(ZVX_CALL* f)(P...)) {
    std::tuple<P...> args{Take<P>()...};  // braces: taken left to right
    return std::apply(f, args);
  }

 private:
  FuzzedDataProvider& in_;
  std::deque<std::string> texts_;
};

}  // namespace zvx::fuzz
