/*
 * Ties a subcommand's limit options to the caller's struct: its present values become the shown
 * defaults, and parsing writes into it, so it must outlive the parse.
 */
#include "bounds.h"

namespace zvx::tool {

void AddBounds(CLI::App& sub, preview::Options& limits) {
  sub.add_option("--max-labels", limits.maxLabels,
                 "Label sets drawn at most; later ones are counted")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  // Zero is refused here, while --max-labels accepts it.
  sub.add_option("--max-dots", limits.maxDots,
                 "Dots drawn at most (a label's pixels, the dots its fields cover); past it "
                 "drawing stops")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  // Has no range check of its own, so zero passes.
  sub.add_option("--max-input", limits.maxInput, "Bytes of the job read at most")
      ->capture_default_str();
}

}  // namespace zvx::tool
