// The preview's bounds as options of a subcommand (preview, check).
#pragma once

#include <CLI/CLI.hpp>

#include "preview/preview.h"

namespace zvx::tool {

void AddBounds(CLI::App& sub, preview::Options& limits);

}  // namespace zvx::tool
