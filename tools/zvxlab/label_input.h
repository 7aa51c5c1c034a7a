// What the label subcommands read: a label file, the placeholders' values
// (--var NAME=VALUE, and --csv ROWS.csv with one label per row), all read
// and checked before anything is built.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "label_file.h"

namespace zvx::tool {

struct LabelRequest {
  std::vector<std::string> vars;  // NAME=VALUE
  std::string csv;
};

// --var and --csv.
void AddLabelOptions(CLI::App* sub, LabelRequest& request);

// A label file: a name ending in .json, or a first byte other than white
// space that is '{'.
bool IsLabelFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The labels of the file at `path`: one, or one per CSV row. False with
// `error` naming the file, the line and the part.
bool ReadLabels(const std::string& path, const LabelRequest& request, LabelFile* file,
                std::vector<Label>* labels, std::string* error);

// The bytes the preview and the check read: a command stream's own (at most
// `limit` + 1), or those a label file's labels make. 0, or the exit status
// with `error` saying what failed.
int ReadJobOrLabels(const std::string& path, std::size_t limit, const LabelRequest& request,
                    std::vector<std::uint8_t>* bytes, std::string* error);

}  // namespace zvx::tool
