/*
 * Generates a bash completion script from the CLI11 definitions. WriteCompletion joins the
 * subcommand names, writes the fixed shell functions, then has WriteCommand add a case for each
 * listed subcommand. Such a case sets options, words or files, or returns early when the word
 * before the cursor is an option that takes a value; the script's tail completes from what was
 * set. The text is gathered in memory and written to the file in one go at the end.
 */
#include "completion.h"

#include <sstream>
#include <string>
#include <vector>

#include "listed.h"
#include "text_file.h"

namespace zvx::tool {

namespace {

// What may follow an option or stand as a positional.
enum class Takes { kNothing, kFile, kWords };

// The values an option's type lists ("INT:{203,300,600}" -> "203 300 600").
std::string ListedValues(const CLI::Option* o) {
  const std::string type = o->get_type_name();
  const std::size_t open = type.find('{');
  // When there is no opening brace this search starts at npos and finds nothing, so one test
  // covers both positions.
  const std::size_t close = type.find('}', open);
  if (open == std::string::npos || close == std::string::npos) return "";
  std::string words = type.substr(open + 1, close - open - 1);
  for (char& c : words) {
    if (c == ',') c = ' ';
  }
  return words;
}

// A number takes no completion; any other text may be a file.
Takes TakesOf(const CLI::Option* o) {
  if (!ListedValues(o).empty()) return Takes::kWords;
  const std::string type = o->get_type_name();
  for (const char* number : {"INT", "UINT", "FLOAT", "NUMBER"}) {
    // Compares only the start of the type name, so text added after "INT" does not matter. Types
    // with a list never get here: "INT:{203,300,600}" has already returned kWords.
    if (type.rfind(number, 0) == 0) return Takes::kNothing;
  }
  return Takes::kFile;
}

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// The case of one subcommand: its options, then what follows an option that
// takes a value, then what its positionals take.
void WriteCommand(std::ostream& out, CLI::App& sub, const std::string& commands) {
  std::vector<std::string> options = {"--help"};
  std::ostringstream values;
  Takes positional = Takes::kNothing;
  for (const CLI::Option* o : ListedOptions(sub)) {
    if (o->get_positional()) {
      // A later number does not undo an earlier file: with a text JOB and an integer N, the
      // subcommand still offers file names.
      positional = TakesOf(o) == Takes::kNothing ? positional : Takes::kFile;
      continue;
    }
    const std::vector<std::string> names = OptionNames(o);
    options.insert(options.end(), names.begin(), names.end());
    // A flag is offered by name but gets no case of its own, or the word after it would be
    // completed as its value.
    if (IsFlag(o)) continue;
    std::string pattern;
    // The names become alternatives of one shell pattern, as in "-o|--out".
    for (const std::string& n : names) pattern += (pattern.empty() ? "" : "|") + n;
    values << "        " << pattern << ") ";
    switch (TakesOf(o)) {
      case Takes::kWords:
        values << "_zvxlab_words \"" << ListedValues(o) << "\"";
        break;
      case Takes::kFile:
        values << "_zvxlab_files";
        break;
      case Takes::kNothing:
        values << "COMPREPLY=()";
        break;
    }
    values << "; return ;;\n";
  }
  out << "    " << sub.get_name() << ")\n";
  if (!values.str().empty()) out << "      case \"$option\" in\n" << values.str() << "      esac\n";
  // The arms above return, so the script gets here only when the previous word is not an option
  // awaiting a value.
  out << "      options=\"" << Join(options) << "\"\n";
  // Comes before the file test because a plain text positional counts as a file, while help needs
  // the subcommand names.
  if (sub.get_name() == "help") {
    out << "      words=\"" << commands << "\"\n";
  } else if (positional == Takes::kFile) {
    out << "      files=1\n";
  }
  out << "      ;;\n";
}

}  // namespace

int WriteCompletion(CLI::App& app, const std::string& path) {
  std::vector<std::string> names;
  for (const CLI::App* sub : ListedCommands(app)) names.push_back(sub->get_name());
  const std::string commands = Join(names);
  std::ostringstream out;
  out << R"(# bash completion for zvxlab, written by zvxlab from its own definitions.
_zvxlab_words() { COMPREPLY=($(compgen -W "$1" -- "$cur")); }
_zvxlab_files() {
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -- "$cur"))
}
_zvxlab() {
  local cur="${COMP_WORDS[COMP_CWORD]}" option="" command="" i
  # The option a value is being given for: "--dpi 3" or "--dpi=3" (bash
  # splits at "=").
  if [[ $COMP_CWORD -gt 1 ]]; then
    option="${COMP_WORDS[COMP_CWORD - 1]}"
    if [[ $option == "=" ]]; then
      option="${COMP_WORDS[COMP_CWORD - 2]}"
    elif [[ $cur == "=" ]]; then
      cur=""
    fi
  fi
  for ((i = 1; i < COMP_CWORD; i++)); do
    case "${COMP_WORDS[i]}" in
      -*) ;;
      *) command="${COMP_WORDS[i]}"; break ;;
    esac
  done
  local options="" words="" files=0
  case "$command" in
    "")
      options="--help --version"
      words=")"
      << commands << R"("
      ;;
)";
  // These cases must stand before the "*)" arm, since bash takes the first pattern that matches.
  for (CLI::App* sub : ListedCommands(app)) WriteCommand(out, *sub, commands);
  out << R"(    *) return ;;
  esac
  if [[ $cur == -* ]]; then
    _zvxlab_words "$options"
  elif [[ $files == 1 ]]; then
    _zvxlab_files
  else
    _zvxlab_words "$words"
  fi
}
complete -F _zvxlab zvxlab
)";
  return WriteTextFile(path, out.str()) ? 0 : 1;
}

}  // namespace zvx::tool
