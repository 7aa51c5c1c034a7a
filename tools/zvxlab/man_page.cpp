/*
 * Builds the manual pages as roff text from the parser's subcommands and options, with the prose
 * that ManTextOf finds for a page. WriteManPages makes the tool's page first, then one for each
 * subcommand Commands returns; a page is put together section by section in a string stream and
 * stored by WriteTextFile once complete. Roff escapes text as it is placed, and Bold and Italic
 * call it themselves, so they must be given raw text.
 */
#include "man_page.h"

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "environment_help.h"
#include "listed.h"
#include "text_file.h"

namespace zvx::tool {

namespace {

// Text for roff: a backslash printed as one, a line that would begin with a
// request ('.' or '\'') kept as text, and a hyphen that begins a word (an
// option, a negative number) a minus, so that it can be copied.
std::string Roff(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool lineStart = i == 0 || text[i - 1] == '\n';
    // \& prints nothing but takes the line's first place, so roff reads no request there: ".json"
    // becomes "\&.json".
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && (i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1])) ||
                            text[i - 1] == '-' || text[i - 1] == '[' || text[i - 1] == '(')) {
      // The test looks at the source text, not at `out`, so both hyphens of "--port" become "\-",
      // while the one in "NAME-1.png" stays a plain hyphen.
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// For raw text only: in a string already escaped, the backslashes would be escaped again and
// printed. \fR goes back to roman, not to the font before, so these calls do not nest.
std::string Bold(const std::string& text) { return "\\fB" + Roff(text) + "\\fR"; }
std::string Italic(const std::string& text) { return "\\fI" + Roff(text) + "\\fR"; }

// The subcommands a page is made for: those the help lists, but help itself
// (zvxlab(1) says what it does).
std::vector<CLI::App*> Commands(CLI::App& app) {
  std::vector<CLI::App*> commands = ListedCommands(app);
  std::erase_if(commands, [](const CLI::App* sub) { return sub->get_name() == "help"; });
  return commands;
}

// "--port N|NAME" in the synopsis; "FILE..." for a positional.
std::string Usage(const CLI::Option* o) {
  std::string text;
  if (o->get_positional()) {
    text = Italic(o->get_name(true)) + (Repeats(o) ? "..." : "");
  } else {
    // One name is enough here, the long one where there is one (--output for "-o,--output");
    // WriteOption lists them all.
    text = Bold(o->get_name());
    if (!IsFlag(o)) text += " " + Italic(o->get_type_name());
  }
  return o->get_required() ? text : "[" + text + "]";
}

// An option's names, what it takes, its description and its ties to others.
void WriteOption(std::ostream& out, const CLI::Option* o) {
  std::string head;
  if (o->get_positional()) {
    head = Italic(o->get_name(true)) + (Repeats(o) ? "..." : "");
  } else {
    for (const std::string& name : OptionNames(o)) head += (head.empty() ? "" : ", ") + Bold(name);
    if (!IsFlag(o)) head += " " + Italic(o->get_type_name());
  }
  std::string text = o->get_description();
  if (!o->get_default_str().empty()) text += " (default: " + o->get_default_str() + ")";
  // CLI11 records an exclusion on both options but a need only on the one that has it: --port and
  // --to each name the other, while --strict names --check and --check says nothing of --strict.
  for (const CLI::Option* other : o->get_excludes()) text += "; not with " + other->get_name();
  for (const CLI::Option* other : o->get_needs()) text += "; only with " + other->get_name();
  if (Repeats(o) && !o->get_positional()) text += "; may be given more than once";
  out << ".TP\n" << head << "\n" << Roff(text) << "\n";
}

// Paragraphs separated by "\n".
void WriteParagraphs(std::ostream& out, const std::string& text) {
  std::istringstream lines(text);
  bool first = true;
  for (std::string line; std::getline(lines, line);) {
    out << (first ? "" : ".PP\n") << Roff(line) << "\n";
    first = false;
  }
}

void WriteExitStatus(std::ostream& out, const std::string& text) {
  out << ".SH EXIT STATUS\n";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Cut at the first space: "2 a usage error" gives the tag "2" and the text "a usage error". A
    // line needs that space: without one, npos + 1 wraps to 0 and the whole line is written as
    // both.
    const std::size_t space = line.find(' ');
    out << ".TP\n" << Bold(line.substr(0, space)) << "\n" << Roff(line.substr(space + 1)) << "\n";
  }
}

void WriteEnvironment(std::ostream& out) {
  out << ".SH ENVIRONMENT\n";
  for (const EnvironmentVariable& v : EnvironmentVariables()) {
    out << ".TP\n" << Bold(v.names) << "\n" << Roff(v.meaning) << "\n";
  }
}

void WriteHeading(std::ostream& out, const std::string& page, const std::string& summary) {
  std::string upper = page;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The empty argument is the date, so the page does not change with the day it is made. .nh and
  // .ad l turn off hyphenation and the stretching of lines, which would break up long names and
  // pad the gaps between words.
  out << ".TH " << Roff(upper) << " 1 \"\" \"zvxlab " ZVX_TOOL_VERSION "\" \"User Commands\"\n"
      << ".nh\n.ad l\n"
      << ".SH NAME\n"
      << Roff(page) << " \\- " << Roff(summary) << "\n";
}

void WriteSeeAlso(std::ostream& out, CLI::App& app, const std::string& self) {
  out << ".SH SEE ALSO\n";
  std::string list;
  if (!self.empty()) list = ".BR zvxlab (1)";
  for (const CLI::App* sub : Commands(app)) {
    if (sub->get_name() == self) continue;
    list +=
        std::string(list.empty() ? "" : ",\n") + ".BR zvxlab\\-" + Roff(sub->get_name()) + " (1)";
  }
  out << list << "\n";
}

// zvxlab-CMD(1).
void WriteCommandPage(std::ostream& out, CLI::App& app, CLI::App& sub) {
  const std::string name = sub.get_name();
  const ManText* text = ManTextOf(name);
  WriteHeading(out, "zvxlab-" + name, sub.get_description());
  out << ".SH SYNOPSIS\n" << Bold("zvxlab " + name);
  const std::vector<CLI::Option*> options = ListedOptions(sub);
  for (const CLI::Option* o : options) {
    if (!o->get_positional()) out << "\n" << Usage(o);
  }
  for (const CLI::Option* o : options) {
    if (o->get_positional()) out << "\n" << Usage(o);
  }
  out << "\n.SH DESCRIPTION\n";
  WriteParagraphs(out, text ? text->description : sub.get_description());
  out << ".SH OPTIONS\n";
  for (const CLI::Option* o : options) {
    if (o->get_positional()) WriteOption(out, o);
  }
  for (const CLI::Option* o : options) {
    if (!o->get_positional()) WriteOption(out, o);
  }
  // The footer but the variables (ENVIRONMENT, below) is the help's own detail.
  std::string footer = sub.get_footer();
  // The search needs the text in the footer exactly as EnvironmentHelp gives it, which is how
  // AddPorts sets it. `variables` keeps its value after the erase, for the ENVIRONMENT choice
  // below. For ports nothing is left of the footer, so DETAILS is not written.
  const std::size_t variables = footer.find(EnvironmentHelp());
  if (variables != std::string::npos) footer.erase(variables, EnvironmentHelp().size());
  while (!footer.empty() && std::isspace(static_cast<unsigned char>(footer.back())))
    footer.pop_back();
  if (!footer.empty()) out << ".SH DETAILS\n.nf\n" << Roff(footer) << "\n.fi\n";
  if (text) WriteExitStatus(out, text->exitStatus);
  // A row's flag decides alone; the footer is asked only when the subcommand has no row.
  if (text ? text->environment : variables != std::string::npos) WriteEnvironment(out);
  WriteSeeAlso(out, app, name);
}

// zvxlab(1): the tool and its subcommands.
void WriteToolPage(std::ostream& out, CLI::App& app) {
  // Used below without a null check: the table must keep its row for "".
  const ManText* text = ManTextOf("");
  WriteHeading(out, "zvxlab", "label printer tool");
  out << ".SH SYNOPSIS\n"
      << Bold("zvxlab") << " " << Italic("COMMAND") << " [" << Italic("ARGS") << "...]\n.br\n"
      << Bold("zvxlab help") << " [" << Italic("COMMAND") << "]\n.br\n"
      << Bold("zvxlab --version") << "\n"
      << ".SH DESCRIPTION\n";
  WriteParagraphs(out, text->description);
  out << ".SH COMMANDS\n";
  for (CLI::App* sub : ListedCommands(app)) {
    const bool paged = sub->get_name() != "help";
    out << ".TP\n"
        << Bold(sub->get_name()) << "\n"
        << Roff(sub->get_description()) << (paged ? "; see\n.BR zvxlab\\-" : "")
        << (paged ? Roff(sub->get_name()) + " (1)." : "") << "\n";
  }
  WriteExitStatus(out, text->exitStatus);
  WriteEnvironment(out);
  WriteSeeAlso(out, app, "");
}

}  // namespace

// Stops at the first file that fails; the pages written before it stay in `dir`. main returns the
// result as the tool's exit status.
int WriteManPages(CLI::App& app, const std::string& dir) {
  std::ostringstream tool;
  WriteToolPage(tool, app);
  if (!WriteTextFile(dir + "/zvxlab.1", tool.str())) return 1;
  for (CLI::App* sub : Commands(app)) {
    std::ostringstream page;
    WriteCommandPage(page, app, *sub);
    if (!WriteTextFile(dir + "/zvxlab-" + sub->get_name() + ".1", page.str())) return 1;
  }
  return 0;
}

}  // namespace zvx::tool
