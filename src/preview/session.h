// A model printer fed its command stream in pieces, as a port delivers
// them, that keeps its state for as long as it runs: what a virtual printer
// on a socket or a serial line interprets its received bytes with.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "preview/image.h"
#include "preview/preview.h"
#include "preview/report.h"

namespace zvx::preview {

// What one label set printed by a session is: the set as LabelInfo (its
// index counts the sets drawn in the session), and what the report says of
// the lines that made it (from the line after the previous print, or the
// session's start, to the print command): its warnings, approximations,
// no-effect notes and listings, and those lines' first and last line numbers
// in the session's stream (1-based, counted over everything ever fed). A
// note about drawing an older field of the buffer is at that field's line.
struct PrintedLabel {
  LabelInfo info;
  std::vector<Note> warnings, approximations, noEffect, listings;
  int firstLine = 0, lastLine = 0;
};

// Called once per label set, in print order, with the set's image.
using SessionSink = std::function<void(const Image&, const PrintedLabel&)>;

// A printer fed its stream in pieces, as a port delivers them; its state
// (forms, graphics, variables, counters, label size, reference point, the
// image buffer) lasts for the session's life. Bounds hold per label set and
// for what is kept, not for the whole stream, so a session may run for ever:
// - `maxInput` is the bytes one command holds (a line, or a header with its
//   raw bytes), not the stream's: a line past it is read as far as it goes
//   and the rest of it skipped; raw bytes announced past it are skipped as
//   they come. Each is a warning at its line.
// - `maxDots` is the work of one command, and of each label set it prints;
//   `maxLabels` the sets one command draws; the commands run from recalled
//   forms are bounded per command. The bounds on what is kept (fields of the
//   buffer, stored forms and graphics, masks kept) are those of a render.
// - A run of lines that are no command (1000 without a label printed) is a
//   warning "not a label stream" once; from there such lines are not
//   reported until a label is printed, and every command is still read.
// - At most 2000 notes of each kind are kept between two printed label
//   sets; past that they are counted.
// The sink is called from Feed or Finish; it must not feed the session. One
// thread at a time may use a session: a printer's ports take turns.
// It holds at most about four times `maxInput` beyond what it keeps. Never
// throws for any input: memory running out is a warning, and the command
// being read (or the bytes held, when new ones find no room) is dropped.
class Session {
 public:
  explicit Session(SessionSink sink, const Options& options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Interprets every command `bytes` completes; a command not yet complete
  // waits for more.
  void Feed(std::span<const std::uint8_t> bytes);
  // The stream's end: a command still waiting is interpreted as it stands
  // (as Render would).
  void Finish();

  // Bytes fed so far, and label sets printed (drawn or not).
  long long BytesFed() const;
  long long LabelsPrinted() const;
  // Notes not tied to a printed label so far (e.g. after the last print; a
  // set counted, not drawn, leaves its notes to the next one drawn).
  std::vector<Note> PendingWarnings() const;
  // All the notes since the last label set drawn (`info` empty), and the
  // lines read since then (firstLine > lastLine when there are none).
  PrintedLabel PendingNotes() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zvx::preview
