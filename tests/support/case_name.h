// Names of the cases of a parameterised suite, made from each row's
// description, so that one case runs by name:
// --gtest_filter='Faults/SendCaseTest.ResultAndBytes/CancelAfter2Bytes'.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zvx::test {

// "cancel after 2 bytes" -> "CancelAfter2Bytes": every run of letters and
// digits with its first letter capitalised, the rest dropped.
std::string CaseName(std::string_view description);

// The name generator of INSTANTIATE_TEST_SUITE_P for rows described by the
// member Description: test::NamedBy<&SendCase::what>{}. GoogleTest refuses
// two cases of one name.
template <auto Description>
struct NamedBy {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return CaseName(info.param.*Description);
  }
};

}  // namespace zvx::test
