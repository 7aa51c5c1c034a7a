// A session: the printer of a render, fed its stream piece by piece. The
// bytes not yet interpreted wait in `pending_` from the start of the first
// command they do not complete; the reader says what that command waits for,
// and the pending bytes are read again only once it may have come.
#include "preview/session.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>
#include <utility>

#include "preview/printer.h"
#include "preview/stream.h"

namespace zvx::preview {

namespace {

// Notes kept per list between two printed label sets: more than any job
// written for the printer has, and room for a run of noise.
constexpr std::size_t kMaxNotes = 2000;
constexpr bool kHeld = true;

bool IsPrintable(char c) { return c >= 0x20 && c <= 0x7E; }

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void SortByLine(std::vector<Note>& notes) {
  std::stable_sort(notes.begin(), notes.end(),
                   [](const Note& a, const Note& b) { return a.line < b.line; });
}

}  // namespace

class Session::Impl {
 public:
  Impl(SessionSink sink, const Options& options)
      : sink_(std::move(sink)),
        options_(options),
        printerSink_([this](const Image& image, const LabelInfo& info) { Printed(image, info); }),
        printer_(printerSink_, options_, true) {
    printer_.Noted().Limit(kMaxNotes);
  }

  void Feed(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    fed_ += static_cast<long long>(bytes.size());
    bool held = false;
    bool met = false;
    // Memory running out drops the bytes held, or the command being read,
    // and the reading goes on after them.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const bool ran = Guarded(held, [&] {
        if (!held) {
          met = !waiting_ || Met(bytes);
          pending_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
          held = true;
        }
        if (met || pending_.size() >= bound_ || unread_ > 0 || skipLine_) Run(false);
      });
      if (ran) return;
      met = true;
    }
  }

  void Finish() {
    for (int attempt = 0; attempt < 3; ++attempt)
      if (Guarded(kHeld, [&] { Run(true); })) break;
    printer_.Finish(0);
  }

  long long BytesFed() const { return fed_; }
  long long LabelsPrinted() const { return drawn_ + notDrawn_; }

  PrintedLabel Pending() const {
    PrintedLabel p;
    const Report& r = printer_.report;
    p.warnings = r.warnings;
    if (printer_.Noted().Dropped() > 0) p.warnings.push_back({lastLine_, DroppedNote()});
    p.approximations = r.approximations;
    p.noEffect = r.noEffect;
    p.listings = r.listings;
    for (auto* notes : {&p.warnings, &p.approximations, &p.noEffect, &p.listings})
      SortByLine(*notes);
    p.firstLine = firstLine_;
    p.lastLine = lastLine_;
    return p;
  }

 private:
  enum class Step { kEnd, kWait, kUnread };

  // Whether `more` bytes may hold what the waiting command waits for.
  bool Met(std::span<const std::uint8_t> more) const {
    if (pending_.size() + more.size() >= wait_.size) return true;
    if (wait_.lineEnd && std::find(more.begin(), more.end(), '\n') != more.end()) return true;
    return wait_.unprintable && std::any_of(more.begin(), more.end(), [](std::uint8_t c) {
             return !IsPrintable(static_cast<char>(c));
           });
  }

  // Reads and runs each command the pending bytes complete (all of them at
  // the end); a command past the bound is read as far as it goes.
  void Run(bool final) {
    waiting_ = false;
    for (;;) {
      SkipPending();
      if (pending_.empty()) return;
      ran_ = 0;
      Reader reader(Bytes(pending_), !final, false, bound_);
      std::size_t done = 0;
      const Step step = Interpret(reader, final, &done);
      Consume(done);
      ran_ = 0;
      if (wait_.size != SIZE_MAX) wait_.size -= done;
      if (step == Step::kEnd) return;
      if (step == Step::kUnread) continue;
      if (pending_.size() < bound_) {
        waiting_ = true;
        return;
      }
      ReadCut();
    }
  }

  // False when memory ran out: `held` when the bytes fed are held, and the
  // command being read is dropped, else the bytes held are.
  template <class Work>
  bool Guarded(const bool& held, const Work& work) {
    try {
      work();
      return true;
    } catch (const std::bad_alloc&) {
      waiting_ = false;
      unread_ = 0;
      const long long line = linesBefore_ + LinesIn(ran_) + 1;
      Consume(held ? ran_ : pending_.size());
      skipLine_ = held;
      SkipPending();
      try {
        printer_.Noted().Warn(Line(line), held ? "memory ran out: the command is not read"
                                               : "memory ran out: the bytes received before "
                                                 "are not read");
      } catch (const std::bad_alloc&) {
      }
      return false;
    }
  }

  // Line numbers stay at the largest an int holds.
  static int Line(long long n) { return static_cast<int>(std::min<long long>(n, INT_MAX)); }

  // Runs the commands `reader` completes; `done` gets the bytes taken.
  Step Interpret(Reader& reader, bool final, std::size_t* done) {
    const LineSource lines = [&](Item& value) {
      if (!reader.NextLine(value)) return false;
      value.line = Line(value.line + linesBefore_);
      return true;
    };
    Item item;
    for (;;) {
      const std::size_t before = reader.Position();
      *done = before;
      const Reader::Read r = reader.Take(item);
      if (r == Reader::Read::kEnd) {
        *done = reader.Position();
        return Step::kEnd;
      }
      if (r == Reader::Read::kWait) {
        wait_ = reader.Waiting();
        return Step::kWait;
      }
      // "?" runs once its values are here.
      const std::size_t wanted = printer_.LinesWanted(item);
      if (!final && wanted > 0 && !LinesFollow(reader.Position(), wanted)) {
        wait_ = {};
        wait_.lineEnd = true;
        return Step::kWait;
      }
      Execute(item, lines);
      *done = ran_ = reader.Position();
      if (reader.Unread() > 0) {
        unread_ = reader.Unread();
        return Step::kUnread;
      }
    }
  }

  // The waiting command has reached the bound: read as the end of a stream
  // cut there, the rest of it skipped.
  void ReadCut() {
    const std::size_t bound = bound_;
    Reader reader(Bytes(pending_).first(bound), false, true, bound);
    Item item;
    if (reader.Take(item) != Reader::Read::kItem) return Consume(reader.Position());
    Execute(item, [](Item&) { return false; });
    const std::size_t taken = reader.Position();
    unread_ = reader.Unread();
    if (unread_ == 0 && item.payload.empty() && taken == bound && pending_[taken - 1] != '\n') {
      printer_.Noted().Warn(item.line, "the line is longer than the " + std::to_string(bound) +
                                           " bytes a command holds: the rest of it is not read");
      skipLine_ = true;
    }
    Consume(taken);
  }

  void Execute(Item& item, const LineSource& lines) {
    item.line = Line(item.line + linesBefore_);
    lastLine_ = item.line;
    printer_.BeginCommand();
    printer_.Execute(item, lines, 0);
    notDrawn_ += printer_.report.labelsNotDrawn;
  }

  // Whether `count` whole lines follow `pos`.
  bool LinesFollow(std::size_t pos, std::size_t count) const {
    for (std::size_t found = 0; found < count; ++found, ++pos) {
      pos = pending_.find('\n', pos);
      if (pos == std::string::npos) return false;
    }
    return true;
  }

  // The pending bytes that a command past the bound still has are skipped:
  // raw bytes it announced, or the rest of its line.
  void SkipPending() {
    if (unread_ > 0) {
      const std::size_t n =
          static_cast<std::size_t>(std::min<unsigned long long>(unread_, pending_.size()));
      unread_ -= n;
      Consume(n);
    }
    if (skipLine_) {
      const std::size_t lf = pending_.find('\n');
      skipLine_ = lf == std::string::npos;
      Consume(skipLine_ ? pending_.size() : lf + 1);
    }
  }

  long long LinesIn(std::size_t n) const {
    return std::count(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n), '\n');
  }

  void Consume(std::size_t n) {
    linesBefore_ += LinesIn(n);
    pending_.erase(0, n);
    // The room a long command took is given back once it has run.
    if (pending_.capacity() > (std::size_t{1} << 20) && pending_.size() < pending_.capacity() / 4)
      pending_.shrink_to_fit();
  }

  std::string DroppedNote() const {
    return std::to_string(printer_.Noted().Dropped()) + " more notes are not kept (at most " +
           std::to_string(kMaxNotes) + " of each kind for one label set)";
  }

  // A label set drawn: it takes the notes told since the last one.
  void Printed(const Image& image, const LabelInfo& info) {
    PrintedLabel label;
    label.info = info;
    label.info.index = static_cast<int>(++drawn_);
    Report& r = printer_.report;
    label.warnings = std::move(r.warnings);
    if (printer_.Noted().Dropped() > 0) label.warnings.push_back({lastLine_, DroppedNote()});
    label.approximations = std::move(r.approximations);
    label.noEffect = std::move(r.noEffect);
    label.listings = std::move(r.listings);
    for (auto* notes : {&r.warnings, &r.approximations, &r.noEffect, &r.listings}) notes->clear();
    for (auto* notes : {&label.warnings, &label.approximations, &label.noEffect, &label.listings})
      SortByLine(*notes);
    printer_.Noted().Forget();
    label.firstLine = std::min(firstLine_, lastLine_);
    label.lastLine = lastLine_;
    firstLine_ = lastLine_ + 1;
    if (sink_) sink_(image, label);
  }

  SessionSink sink_;
  const Options options_;
  const std::size_t bound_ = std::max<std::size_t>(options_.maxInput, 1);  // bytes of a command
  const LabelSink printerSink_;
  Printer printer_;
  std::string pending_;        // received, not yet interpreted
  long long linesBefore_ = 0;  // line ends before pending_
  std::size_t ran_ = 0;        // bytes of pending_ whose commands have run
  bool waiting_ = false;
  Wait wait_;
  unsigned long long unread_ = 0;  // raw bytes of a command past the bound still to skip
  bool skipLine_ = false;          // the rest of a line past the bound is skipped
  long long fed_ = 0;
  long long drawn_ = 0;
  long long notDrawn_ = 0;
  int firstLine_ = 1;  // of the lines since the last label set drawn
  int lastLine_ = 0;   // where the last command read starts
};

Session::Session(SessionSink sink, const Options& options)
    : impl_(std::make_unique<Impl>(std::move(sink), options)) {}
Session::~Session() = default;
void Session::Feed(std::span<const std::uint8_t> bytes) { impl_->Feed(bytes); }
void Session::Finish() { impl_->Finish(); }
long long Session::BytesFed() const { return impl_->BytesFed(); }
long long Session::LabelsPrinted() const { return impl_->LabelsPrinted(); }
std::vector<Note> Session::PendingWarnings() const { return impl_->Pending().warnings; }
PrintedLabel Session::PendingNotes() const { return impl_->Pending(); }

}  // namespace zvx::preview
