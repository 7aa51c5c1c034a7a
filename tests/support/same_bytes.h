// Comparing byte strings so that a failure says where they part: the first
// offset at which they differ, with a few bytes on each side of it from both,
// rather than both strings whole.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>
#include <type_traits>

namespace zvx::test {

// Any string of bytes as a view: std::string, a literal, a vector of bytes.
template <class T>
std::string_view ByteView(const T& bytes) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string_view(bytes);
  } else {
    static_assert(sizeof(*std::data(bytes)) == 1, "a string of bytes");
    return {reinterpret_cast<const char*>(std::data(bytes)), std::size(bytes)};
  }
}

::testing::AssertionResult SameByteViews(const char* actualText, const char* expectedText,
                                         std::string_view actual, std::string_view expected);

// The predicate-formatter of EXPECT_SAME_BYTES and ASSERT_SAME_BYTES.
template <class A, class E>
::testing::AssertionResult SameBytes(const char* actualText, const char* expectedText,
                                     const A& actual, const E& expected) {
  return SameByteViews(actualText, expectedText, ByteView(actual), ByteView(expected));
}

}  // namespace zvx::test

// EXPECT_EQ and ASSERT_EQ for strings of bytes.
#define EXPECT_SAME_BYTES(actual, expected) \
  EXPECT_PRED_FORMAT2(::zvx::test::SameBytes, actual, expected)
#define ASSERT_SAME_BYTES(actual, expected) \
  ASSERT_PRED_FORMAT2(::zvx::test::SameBytes, actual, expected)
