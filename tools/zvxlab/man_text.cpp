/*
 * Keeps the prose of the manual pages in one constant table, a row per page, and finds a row by
 * its subcommand's name. WriteToolPage and WriteCommandPage in man_page.cpp ask ManTextOf for the
 * row, split its strings at the newlines into paragraphs and exit statuses, and escape them for
 * roff there, so the strings here are plain text without roff requests. A subcommand without a row
 * still gets a page, from its definitions alone, but the tool's own page depends on the row named
 * "".
 */
#include <cstring>

#include "man_page.h"

namespace zvx::tool {

namespace {

// Adjacent literals join with nothing between them, so a piece that runs on must end in its own
// space, and only "\n" starts a new paragraph or status. No "\n" is needed at the end of a string.
// A status line is the number, one space and the meaning, since WriteExitStatus cuts at the first
// space. `command` must equal the name the subcommand is added under; after a rename on one side
// only, the row is no longer found and the page falls back to the short description. The last
// member alone decides whether a page with a row gets ENVIRONMENT, whatever its help footer holds.
constexpr ManText kTexts[] = {
    {"",
     "zvxlab draws, checks and prints labels with the zvxlab library: it shows what a job prints, "
     "checks that each label fits and will scan, prints labels described in a file, sends files "
     "to a port unchanged, says where each port points, explains the library's result codes, "
     "puts a copy count into a stored job and runs printer emulators for tests.\n"
     "Each subcommand has a page of its own, named below; zvxlab help CMD prints a subcommand's "
     "help.",
     "0 success\n"
     "1 the subcommand failed; its message says what failed and why\n"
     "2 a usage error; the message names the help to read\n"
     "3 an input that cannot be read\n"
     "130 a send cancelled with Ctrl-C",
     true},
    {"preview",
     "Draws each label set that JOB prints (a capture file such as PBuffi.txt, a stored job, or "
     "a label file that zvxlab print takes, with its --var and --csv) as a PNG, PDF or SVG file, "
     "and prints a report: the label sets, their size and copies, and "
     "each line that could not be used, with its line number. Nothing is sent to a printer.\n"
     "A PDF holds a page per label set; with several label sets, a PNG or SVG name becomes "
     "NAME-1.png, NAME-2.png and so on.",
     "0 the labels were drawn\n"
     "1 with --check, the check found an error\n"
     "2 a usage error, a file that cannot be written, or memory ran out\n"
     "3 JOB cannot be read or is no label stream",
     false},
    {"check",
     "Draws JOB (a command stream or a label file) as zvxlab preview does and checks each label: "
     "fields off the label or cut by "
     "the gap, barcodes' quiet zones, ink overlapping a text or a barcode, module sizes, PDF417 "
     "symbols larger than their box and human-readable lines cut by the edge; where zxing-cpp is "
     "built in, each barcode is read back as advice. Each finding names its label, field and "
     "line.",
     "0 no error (warnings are printed)\n"
     "1 an error, or with --strict a warning\n"
     "2 a usage error\n"
     "3 JOB cannot be read or is no label stream",
     false},
    {"print",
     "Builds the labels that LABEL (a JSON label file) describes through the library's own "
     "builders, so that the printer gets exactly what the C calls send, and prints them on the "
     "port (--port) or target (--to). Placeholders {{NAME}} take the values of --var NAME=VALUE, "
     "or of each row of a CSV file: one label a row. A failure names the field and the line of "
     "the file. Ctrl-C cancels the print at once; the printer then holds part of a job.",
     "0 every label was printed\n"
     "1 the port did not open or a builder failed; the message says what and why\n"
     "2 a usage error\n"
     "3 a file cannot be read, or the label file is wrong\n"
     "130 cancelled with Ctrl-C",
     true},
    {"codes",
     "Prints what a result code of the library means: its value, its name, the functions that "
     "return it and its text. Without N, every code. A positive N is taken as its negative.",
     "0 the code was explained\n"
     "1 N is not a result code of the library\n"
     "2 a usage error",
     false},
    {"send",
     "Opens the port (--port, LPT1 when left out) or the target (--to) and sends each FILE "
     "unchanged, one after the other, over one connection. A named pipe is sent as its writer "
     "gives it, until the writer closes it. On a terminal a bar shows the bytes sent, the rate "
     "and the time left.\n"
     "Ctrl-C cancels the send at once and says how many bytes went out; the printer then holds "
     "part of a job. The job is named after the first FILE (ZVXLAB_JOB_TITLE): the title that a "
     "CUPS queue shows.",
     "0 every file was sent\n"
     "1 the port did not open or a send failed; the message names the target and the reason\n"
     "2 a usage error\n"
     "3 a FILE cannot be read\n"
     "130 cancelled with Ctrl-C",
     true},
    {"ports",
     "Lists where LPT1 to LPT3 and COM1 to COM3 point and whether each can be reached now, "
     "without sending anything or making a job, and then the USB printers, each with its device "
     "path and IEEE 1284 device id.",
     "0 the list was printed\n"
     "2 a usage error",
     true},
    {"copies",
     "Puts the copy count N into a stored job file (one that begins with #BD##CP#), in place. "
     "The rewrite borrows an open connection: the capture file of a scratch directory beside "
     "the job, removed afterwards, unless --port names a port to open.",
     "0 the job was rewritten\n"
     "1 the rewrite failed\n"
     "2 a usage error\n"
     "3 JOB cannot be read or is no stored job",
     false},
    {"emulate",
     "Runs printers for tests: on TCP ports (--tcp) and on a new pseudo-terminal (--serial), "
     "each taking jobs as a label printer does and storing each label as a PNG file in a "
     "directory. --fault makes a printer misbehave (stall, close, reset, slow down, refuse); "
     "--http serves a page of the labels. Ctrl-C or SIGTERM ends it.",
     "0 ended by Ctrl-C or SIGTERM\n"
     "2 a usage error, or a printer could not start",
     false},
};

}  // namespace

// The pointer leads into the constant table, so it stays valid as long as the program runs and the
// caller frees nothing. The match is exact, case included: "ports" finds its row, "Ports" finds
// none.
const ManText* ManTextOf(const std::string& command) {
  for (const ManText& t : kTexts) {
    // Compares characters, not addresses, so `command` must never be null in a row: the tool's own
    // row has "" instead. Were a name in the table twice, the first row would win.
    if (command == t.command) return &t;
  }
  // An expected answer, not an error: WriteCommandPage then leaves out EXIT STATUS and looks in
  // the help footer to decide on ENVIRONMENT.
  return nullptr;
}

}  // namespace zvx::tool
