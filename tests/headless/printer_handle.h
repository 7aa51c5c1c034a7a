// A printer object that closes itself, and its open, for the printer tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "zvx.h"

namespace zvx {

struct PrinterCloser {
  void operator()(zvx_printer* p) const { zvx_printer_close(p); }
};
using Printer = std::unique_ptr<zvx_printer, PrinterCloser>;

// The printer at `target`; a failed open fails the test with its detail.
inline Printer Open(const std::string& target, const zvx_printer_options* options = nullptr) {
  zvx_error error{};
  Printer p(zvx_printer_open(target.c_str(), options, &error));
  EXPECT_TRUE(p) << error.detail;
  return p;
}

}  // namespace zvx
