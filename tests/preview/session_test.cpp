// A session fed a stream in pieces prints what a render of the whole stream
// prints, however the stream is cut; it bounds each command and what it
// keeps, not the stream, so that it reads on for ever.
#include "preview/session.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/capture.h"
#include "support/counting_allocator.h"
#include "support/picture.h"
#include "zvxlab.h"

namespace zvx::test {
namespace {

using namespace std::string_literals;
using preview::Note;
using preview::PrintedLabel;

// The result is only a view: the string must live through the call it is passed to.
// RandomBytesNeitherGrowItNorStopIt overwrites its piece between feeds, so the tests also count on
// a session not reading a view after Feed returns.
std::span<const std::uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A 1-bit PCX file of width x height dots, every other byte of a row inked.
std::string Pcx(int width, int height) {
  // Bytes 4 to 7 stay zero, so the picture starts at 0,0 and the fields at 8 and 10 are the last
  // column and row, inclusive: width 16 is stored as 15. Only the low byte of each is written, so
  // neither side may exceed 256 dots.
  std::string h(128, '\0');
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = 1;
  h[8] = static_cast<char>(width - 1);
  h[10] = static_cast<char>(height - 1);
  h[65] = 1;
  const int bytesPerLine = (width + 7) / 8;
  h[66] = static_cast<char>(bytesPerLine);
  // In PCX run-length coding a byte with both top bits set is a repeat count, so 0xF0 can't stand
  // alone and is written as a run of one, 0xC1 0xF0, while 0x0F is its own literal. At 16 x 8
  // there are 2 bytes a row and 16 in all, coded in 8 * 2 + 8 * 1 = 24 bytes, which makes a file
  // of 152.
  for (int i = 0; i < bytesPerLine * height; ++i) h += i % 2 ? "\x0F"s : "\xC1\xF0"s;
  return h;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// images[i] and labels[i] come from the same callback. The pending notes are those no label
// carried by the end, and printed also counts labels that were printed but not drawn, so it can
// exceed labels.size().
struct Fed {
  std::vector<preview::Image> images;
  std::vector<PrintedLabel> labels;
  PrintedLabel pending;
  long long printed = 0;
};

// Feeds `stream` in pieces of the sizes `cuts` gives one after another
// (the rest in one piece), then ends it.
Fed FeedInPieces(const std::string& stream, const std::vector<std::size_t>& cuts,
                 const preview::Options& options = {}) {
  // Declared before the session because the callback writes into it by reference.
  Fed f;
  preview::Session session(
      [&](const preview::Image& image, const PrintedLabel& label) {
        f.images.push_back(image);
        f.labels.push_back(label);
      },
      options);
  std::size_t pos = 0;
  for (std::size_t cut : cuts) {
    // The random cuts may add up to more than the stream, and a subspan past the end is undefined,
    // so the last cut is shortened to what is left.
    cut = std::min(cut, stream.size() - pos);
    session.Feed(Span(stream).subspan(pos, cut));
    pos += cut;
  }
  // When the cuts already cover the stream this feeds an empty piece, which must change nothing.
  session.Feed(Span(stream).subspan(pos));
  // The end of the stream can itself bring notes, as for a bitmap or form left incomplete, so the
  // session is finished before its pending notes and totals are read.
  session.Finish();
  f.pending = session.PendingNotes();
  f.printed = session.LabelsPrinted();
  EXPECT_EQ(session.BytesFed(), static_cast<long long>(stream.size()));
  return f;
}

using NoteSet = std::set<std::pair<int, std::string>>;
// Order and repeats are dropped: two notes with the same line and text count as one. The
// comparison is therefore about which notes exist, not how often or in what sequence they came.
NoteSet Set(const std::vector<Note>& notes) {
  NoteSet s;
  for (const Note& n : notes) s.insert({n.line, n.text});
  return s;
}

// What a session fed in pieces printed and noted, against a render.
void ExpectSameAsRender(const std::string& stream, const Fed& fed) {
  const Rendered r = RenderBytes(stream);
  // Stops here on a mismatch, since the loop below indexes both sides by the same i. It leaves
  // only this function, so a caller that wants to stop as well has to ask HasFailure().
  ASSERT_EQ(fed.images.size(), r.labels.size());
  for (std::size_t i = 0; i < r.labels.size(); ++i) {
    SCOPED_TRACE("label " + std::to_string(i + 1));
    EXPECT_EQ(fed.images[i].width, r.labels[i].width);
    EXPECT_EQ(fed.images[i].height, r.labels[i].height);
    EXPECT_TRUE(fed.images[i].ink == r.labels[i].ink);
    EXPECT_EQ(fed.labels[i].info.index, r.report.labels[i].index);
    EXPECT_EQ(fed.labels[i].info.copies, r.report.labels[i].copies);
  }
  EXPECT_EQ(fed.printed, static_cast<long long>(r.labels.size()) + r.report.labelsNotDrawn);
  using List = std::vector<Note> PrintedLabel::*;
  // Pairs each list of a PrintedLabel with the list of the same kind in a Report, so that one loop
  // can compare all four through member pointers.
  const std::pair<List, std::vector<Note> preview::Report::*> lists[] = {
      {&PrintedLabel::warnings, &preview::Report::warnings},
      {&PrintedLabel::approximations, &preview::Report::approximations},
      {&PrintedLabel::noEffect, &preview::Report::noEffect},
      {&PrintedLabel::listings, &preview::Report::listings}};
  for (const auto& [session, render] : lists) {
    // A session hands out a note either with a label or as pending, whereas a render has one list
    // for the whole stream. The union of the session's parts must equal that list, with nothing
    // lost and nothing added.
    NoteSet all = Set(fed.pending.*session);
    for (const PrintedLabel& label : fed.labels) all.merge(Set(label.*session));
    EXPECT_EQ(all, Set(r.report.*render)) << preview::FormatText(r.report);
  }
}

struct Stream {
  const char* name;
  std::string bytes;
};

// The streams of the preview's tests, each kind of command and each kind of
// fault, with raw bytes that hold digits, line ends and nothing printable.
std::vector<Stream> Streams() {
  // Streams holding a zero byte need the s suffix on their literals, as a std::string made from a
  // plain literal ends at the first zero. The literal with \x0F is broken off before B1 because
  // the B would otherwise be read as another hex digit.
  const std::string label = "N\r\nq300\r\nQ100,24\r\n";
  return {
      {"forms with the builders' two-line definitions",
       "FK\"shp\"\r\nFS\"shp\"\r\nN\r\nq300\r\nQ100,24\r\nV0,8,L\r\n\"Name\"\r\nC0,4,R,+5\r\n,"
       "\"Serial\"\r\n\r\nT10,10,0,2,1,1,N,\"To: \"V00\r\nT10,40,0,2,1,1,R,C0\r\nFE\r\n"
       "FR\"shp\"\r\n?\r\nALICE\r\n0010\r\nW3,2\r\nFR\"shp\"\r\n?\r\nBOB\r\n7\r\nW1\r\n"},
      {"definitions on one line, values outside a form",
       label + "V00,8,L,\"Name\"\r\nC0,3,R,+7,\"c\"\r\nT1,1,0,1,1,1,N,V00\r\nT1,30,0,1,1,1,N,C0\r\n"
               "?\r\nBOB\r\n12345\r\nW2\r\n?\r\n\r\n5\r\nW1\r\n"},
      {"a two-line definition at the end", label + "V0,8,L\r\n"},
      {"a counter without its prompt line", label + "C0,4,R,+5\r\nT1,1,0,1,1,1,N,C0\r\nW2\r\n"},
      {"every drawing command",
       "N\r\nq200\r\nQ100,24\r\nR4,2\r\nGW0,0,1,2\xF0\x0F"
       "B1,30,0,1,1,2,20,B,\"A1\"\r\nb100,10,P,90,90,s0,c0,x0,y4,r0,l0,t0,o0,\"p\"\r\n"
       "LS1,1,2,50,60\r\nX0,0,2,199,99\r\nLE5,5,50,3\r\nLO5,15,50,3\r\nLW6,15,10,3\r\n"
       "T10,50,1,3,1,1,R,\"turned\"\r\nZB\r\nW2,1\r\nZT\r\nW1\r\n"s},
      {"stored graphics", label + "GM\"g\"" + std::to_string(Pcx(16, 8).size()) + "\r\n" +
                              Pcx(16, 8) +
                              "GG5,5,\"g\"\r\nGI\r\nGK\"g\"\r\nGG40,5,\"g\"\r\nW1\r\n"},
      {"a bitmap whose data starts with digits",
       label + "GW0,0,1,2" + "12" + "\r\nGW0,0,2,1" + "9\n" + "W1\r\n"},
      {"a bitmap read two ways", "GW0,0,1,11N\r\nN\r\nN\r\nNN"},
      {"a bitmap cut by the end", "N\r\nGW0,0,2,3\x00\x00"s},
      {"a graphic cut by the end", "GM\"x\"500\r\n0123456789"},
      {"a graphic that is no PCX file", "GM\"x\"10\r\n0123456789N\r\n"},
      {"settings, markers and banners",
       "#BD##CP#2\r\nH8\r\nS3\r\nOD\r\nJF5\r\n^ee\r\n" + label + "FI\r\nW1\r\n#ED#\r\n"},
      {"malformed lines",
       "N\r\nZ?\r\n\x01\xFF\x00garbage\r\nT10,10,0,3,1,1,N\r\nB10,10,0,ZZ,2,4,50,N,\"x\"\r\n"
       "B10,10,0,E30,2,4,50,N,\"12ab\"\r\nLE10,10,-5,4\r\nW0\r\nR5\r\nGG1,2,\"none\"\r\n"
       "FR\"none\"\r\nFE\r\nT1,1,0,3,1,1,N,V07\r\nW1\r\n"s},
      {"forms that recall themselves",
       "FS\"b\"\r\nFR\"a\"\r\nFE\r\nFS\"a\"\r\nFR\"b\"\r\nFE\r\nFR\"a\"\r\n"},
      {"forms recalled past the bound", NestedForms(8)},
      {"a form without FE", "N\r\nFS\"f\"\r\nN\r\n"},
      {"values missing at the end", "V00,8,L,\"n\"\r\nC0,3,L,+1,\"c\"\r\n?\r\nonly one"},
      {"bare line ends and a last line without one", "\n\r\n\r\rN\r\nq8\r\nQ8\r\nW1"},
      {"huge counts", "N\r\nq99999999\r\nQ-5,24\r\nT0,0,0,5,24,24,N,\"" + std::string(500, 'W') +
                          "\"\r\nW1200\r\n"},
      {"no label size", "T1,1,0,1,1,1,N,\"x\"\r\nW1\r\n"},
  };
}

// The ways a stream is cut into pieces.
std::vector<std::pair<std::string, std::vector<std::size_t>>> Splits(const std::string& s) {
  std::vector<std::pair<std::string, std::vector<std::size_t>>> splits;
  splits.push_back({"whole", {}});
  splits.push_back({"every byte alone", std::vector<std::size_t>(s.size(), 1)});
  // Each size includes the line feed, so a CR stays with its LF. Text after the last line feed
  // gets no cut of its own and goes out as the remainder: "N\r\nW1" gives {3}, then 2 bytes.
  std::vector<std::size_t> lines;
  for (std::size_t from = 0, lf; (lf = s.find('\n', from)) != std::string::npos; from = lf + 1)
    lines.push_back(lf + 1 - from);
  splits.push_back({"every line alone", lines});
  // Fixed seeds give the same cuts on each run, so a failure can be repeated from its trace.
  // Pieces are 1 to 9 bytes long, and the last may reach beyond the end, which FeedInPieces allows
  // for.
  for (unsigned seed = 1; seed <= 3; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::size_t> cuts;
    for (std::size_t n = 0; n < s.size(); n += cuts.back()) cuts.push_back(1 + random() % 9);
    splits.push_back({"random " + std::to_string(seed), cuts});
  }
  // Two pieces, cut at each place: at each header's end, payload's end and line end.
  const std::size_t step = s.size() < 400 ? 1 : 37;
  for (std::size_t at = 1; at < s.size(); at += step)
    splits.push_back({"cut at " + std::to_string(at), {at}});
  return splits;
}

TEST(PreviewSession, EverySplitPrintsWhatARenderPrints) {
  for (const Stream& stream : Streams()) {
    SCOPED_TRACE(stream.name);
    for (const auto& [name, cuts] : Splits(stream.bytes)) {
      SCOPED_TRACE(name);
      ExpectSameAsRender(stream.bytes, FeedInPieces(stream.bytes, cuts));
      // One fault tends to show at many cuts. The whole test ends at the first failing one, whose
      // stream and split are named by the traces.
      if (HasFailure()) return;
    }
  }
}

// GoogleTest doesn't allow one suite name to mix TEST with TEST_F, so the test that needs the
// capturing fixture has a suite of its own.
class PreviewSessionSample : public CaptureTest {};

// The library calls write a job, Sent() returns its bytes, and those bytes go through both a
// session and a render. This checks the session against what the library really emits instead of a
// handwritten stream.
TEST_F(PreviewSessionSample, TheSampleLabelFedByteByBytePrintsWhatARenderPrints) {
  ASSERT_EQ(ZVX_ClearBuffer(), 0);
  ASSERT_EQ(ZVX_SetLabelHeight(400, 24), 0);
  ASSERT_EQ(ZVX_SetLabelWidth(832), 0);
  ASSERT_EQ(ZVX_SetCoordinateOrigin(0, 0), 0);
  ASSERT_EQ(ZVX_SetPrintSpeed(4), 0);
  ASSERT_EQ(ZVX_SetDarkness(12), 0);
  ASSERT_EQ(ZVX_DefineCounter(0, 6, 'L', "+1", "Serial"), 0);
  ASSERT_EQ(ZVX_DrawText(30, 20, 0, 3, 1, 1, 'N', "ZORVEX Logistics"), 0);
  ASSERT_EQ(ZVX_DrawBarcode(30, 70, 0, "1", 2, 4, 80, 'B', "SHIP-0042"), 0);
  ASSERT_EQ(ZVX_DrawBar2D_Pdf417(520, 70, 240, 160, 0, 0, 0, 4, 0, 0, 0, 0, "TO:Dock 7;QTY:12"), 0);
  ASSERT_EQ(ZVX_DrawRectangle(10, 10, 4, 810, 380), 0);
  ASSERT_EQ(ZVX_DrawLineOr(14, 190, 792, 4), 0);
  ASSERT_EQ(ZVX_PrintLabel(2, 1), 0);
  const std::string job = Sent();
  const Fed fed = FeedInPieces(job, std::vector<std::size_t>(job.size(), 1));
  ExpectSameAsRender(job, fed);
  ASSERT_EQ(fed.labels.size(), 2u);
  // The first set takes the lines from the start to the print; the second
  // only the print.
  const int printLine = static_cast<int>(std::count(job.begin(), job.end(), '\n'));
  EXPECT_EQ(fed.labels[0].firstLine, 1);
  EXPECT_EQ(fed.labels[0].lastLine, printLine);
  EXPECT_EQ(fed.labels[1].firstLine, printLine);
  // A note is handed out once, with the first label after it. The settings lines precede the first
  // set, so the second set of the same print has nothing left to report.
  EXPECT_FALSE(fed.labels[0].noEffect.empty());
  EXPECT_TRUE(fed.labels[1].noEffect.empty());
}

// A session that counts what it prints and keeps the last label.
struct Counting {
  // The callback holds this, so an object must stay where it was built. The session is the last
  // member, so the fields its callback writes are constructed before it and destroyed after it.
  long long labels = 0;
  preview::Image last;
  PrintedLabel lastLabel;
  preview::Session session;
  explicit Counting(const preview::Options& options = {})
      : session(
            [this](const preview::Image& image, const PrintedLabel& label) {
              ++labels;
              last = image;
              lastLabel = label;
            },
            options) {}
  void Feed(const std::string& bytes) { session.Feed(Span(bytes)); }
};

// Matches part of the text on any line. Use HasNote where the line number matters too.
int CountNotes(const std::vector<Note>& notes, const std::string& words) {
  return static_cast<int>(std::count_if(notes.begin(), notes.end(), [&](const Note& n) {
    return n.text.find(words) != std::string::npos;
  }));
}

// Four lines making one label of 8 x 8 = 64 dots. The line arithmetic and the dot bound in the
// tests below depend on both numbers.
const std::string kJob = "N\r\nq8\r\nQ8\r\nW1\r\n";

TEST(PreviewSession, ACommandPastTheBoundIsCutAndTheNextIsRead) {
  struct Case {
    const char* what;
    std::string head;   // fed first
    char fill;          // then 1 MiB of it, in pieces of 1 KiB
    std::string tail;   // then this and the job
    const char* words;  // of the warning at line 1
    int jobLine;        // where the job starts
  };
  const Case cases[] = {
      {"a line", "T1,1,0,1,1,1,N,\"", 'A', "\"\r\n",
       "the line is longer than the 4096 bytes a command holds", 2},
      // The announced bytes are skipped as they come, line ends and all.
      {"a bitmap", "GW0,0,1024,1024", '\n', "", "announces 1048576 data bytes, more than the 4096",
       1 + (1 << 20)},
      {"a graphic", "GM\"g\"1048576\r\n", '\n', "", "announces 1048576 bytes, more than the 4096",
       2 + (1 << 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    preview::Options options;
    options.maxInput = 4096;
    Counting s(options);
    s.Feed(c.head);
    const std::string piece(1024, c.fill);
    const long long before = allocated;
    // The peak is reset to the present level after the piece has been allocated, so peak - before
    // is the growth caused by feeding alone.
    peak = before;
    // 1024 pieces of 1024 bytes are exactly the 1048576 bytes the two raw cases announce, so the
    // job's first byte is the first one after the data.
    for (int i = 0; i < 1024; ++i) s.Feed(piece);
    EXPECT_LT(peak - before, 64 << 10);
    s.Feed(c.tail + kJob);
    ASSERT_EQ(s.labels, 1);
    EXPECT_EQ(s.last.width, 8);
    EXPECT_EQ(CountNotes(s.lastLabel.warnings, c.words), 1) << s.lastLabel.warnings.at(0).text;
    EXPECT_TRUE(HasNote(s.lastLabel.warnings, 1, c.words));
    EXPECT_EQ(s.lastLabel.lastLine, c.jobLine + 3);
  }
}

TEST(PreviewSession, RawBytesAnnouncedBeyondAnyBoundAreSkippedWithoutBeingHeld) {
  // 900 MB and 4 GiB announced: the default bound holds 64 MiB of a command.
  for (const std::string& head : {"GW0,0,100000000,9"s, "GM\"g\"4294967296\r\n"s}) {
    SCOPED_TRACE(head);
    Counting s;
    s.Feed(head);
    const std::string piece(64 << 10, '\xFF');
    const long long before = allocated;
    peak = before;
    // This feeds 4 MiB, less than either command announces, so the skipping is still under way
    // when the checks run. 4 MiB would also fit the default bound, so growth below 1 MiB shows
    // that the bytes aren't being collected, and the warning must already be pending.
    for (int i = 0; i < 64; ++i) s.Feed(piece);
    EXPECT_LT(peak - before, 1 << 20);
    EXPECT_EQ(CountNotes(s.session.PendingWarnings(), "more than the 67108864 a command holds"), 1);
  }
}

TEST(PreviewSession, RandomBytesNeitherGrowItNorStopIt) {
  // 20 MB of noise in pieces of 64 KiB, then a job: it is printed.
  std::mt19937 random(20270101);
  Counting s;
  std::string piece(64 << 10, '\0');
  const long long before = allocated;
  peak = before;
  for (int n = 0; n < 320; ++n) {
    for (char& c : piece) c = static_cast<char>(random() & 0xFF);
    s.Feed(piece);
  }
  // 320 pieces of 64 KiB are 20 MiB, so a session that kept the stream would exceed this limit.
  EXPECT_LT(peak - before, 16 << 20);
  const std::vector<Note> pending = s.session.PendingWarnings();
  EXPECT_EQ(CountNotes(pending, "not a label stream"), 1);
  EXPECT_LE(pending.size(), 2001u);
  // Noise may happen to contain a print command, so the job is checked against the count reached
  // so far and not against 1.
  const long long printed = s.session.LabelsPrinted();
  // The first line end closes whatever line the noise left open, and FE a form it may have begun.
  // R0,0 and ZT set again what a stray command could have changed, so that the label comes out as
  // 8 x 8.
  s.Feed("\r\nFE\r\nN\r\nq8\r\nQ8\r\nR0,0\r\nZT\r\nW1\r\n");
  EXPECT_EQ(s.session.LabelsPrinted(), printed + 1);
  EXPECT_EQ(s.last.width, 8);
  EXPECT_EQ(s.last.height, 8);
}

TEST(PreviewSession, NoiseIsNotALabelStreamOnceARunAndThePrinterReadsOn) {
  const std::string noise = Repeat("Hello\r\n", 1500);
  Counting s;
  s.Feed(noise);
  std::vector<Note> pending = s.session.PendingWarnings();
  // Of the 1500 lines only the first 1000 are noted one by one. With the closing note that makes
  // the 1001 warnings the next label carries.
  EXPECT_EQ(CountNotes(pending, "unknown command"), 1000);
  EXPECT_TRUE(HasNote(pending, 1000, "not a label stream"));
  s.Feed(kJob);
  ASSERT_EQ(s.labels, 1);
  EXPECT_EQ(s.lastLabel.warnings.size(), 1001u);
  EXPECT_TRUE(s.session.PendingWarnings().empty());
  s.Feed(noise);
  pending = s.session.PendingWarnings();
  EXPECT_EQ(CountNotes(pending, "not a label stream"), 1);
  // The printed label starts the count afresh. 1500 lines of noise and the 4 of the job come
  // first, so the second run reaches its thousandth line at 2504.
  EXPECT_TRUE(HasNote(pending, 1504 + 1000, "not a label stream"));
}

TEST(PreviewSession, TheBoundsOfARenderHoldPerLabelSet) {
  // A render draws 3 sets and 1 label's worth of dots in all; a session
  // that many for each print.
  preview::Options options;
  options.maxLabels = 3;
  options.maxDots = 100;
  Counting s(options);
  for (int i = 0; i < 10; ++i) s.Feed(kJob);
  EXPECT_EQ(s.labels, 10);
  s.Feed("W5\r\n");
  // Three of the five sets are drawn, 10 + 3 = 13, but all five count as printed, 10 + 5 = 15.
  EXPECT_EQ(s.labels, 13);
  EXPECT_EQ(s.session.LabelsPrinted(), 15);
  EXPECT_EQ(CountNotes(s.session.PendingWarnings(), "at most 3 label sets are drawn"), 1);
  // Q8 is still in force from the last job, so the label is 20 x 8. It isn't drawn, and the job
  // after it shows that the refusal doesn't carry over.
  s.Feed("q20\r\nW1\r\n");  // 160 dots: more than one set may take
  EXPECT_EQ(s.labels, 13);
  EXPECT_EQ(CountNotes(s.session.PendingWarnings(), "needs more than 100 dots"), 1);
  s.Feed(kJob);
  EXPECT_EQ(s.labels, 14);
}

TEST(PreviewSession, FormsRecalledInManyCommandsRunEachTime) {
  // 150 recalls of 1000 commands: a render stops after 100000 of them.
  Counting s;
  // The form is stored once and each recall runs its 1000 LO commands, 150000 over the loop.
  // Labels without warnings show that the count doesn't run on from one recall to the next.
  s.Feed("FS\"f\"\r\nN\r\nq8\r\nQ8\r\n" + Repeat("LO0,0,1,1\r\n", 1000) + "FE\r\n");
  for (int i = 0; i < 150; ++i) s.Feed("FR\"f\"\r\nW1\r\n");
  EXPECT_EQ(s.labels, 150);
  EXPECT_TRUE(s.lastLabel.warnings.empty());
  EXPECT_TRUE(s.session.PendingWarnings().empty());
}

TEST(PreviewSession, WhatItKeepsHoldsAtMostTheBytesOfACommand) {
  struct Case {
    const char* what;
    std::string stream;
    const char* words;
  };
  // Each line is 1019 bytes with its line end, well within the 4096 a command may have, but five
  // are 5095. It is the sum held that meets the bound, not a single command.
  const std::string text = "T1,1,0,1,1,1,N,\"" + std::string(1000, 'x') + "\"\r\n";
  const Case cases[] = {
      {"the image buffer", Repeat(text, 5) + "W1\r\n",
       "the image buffer holds at most 100000 fields and 4096 bytes"},
      {"the stored forms", "FS\"f\"\r\n" + Repeat(text, 5) + "FE\r\nFR\"f\"\r\nW1\r\n",
       "forms hold at most 100000 commands and 4096 bytes in all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    preview::Options options;
    options.maxInput = 4096;
    Counting s(options);
    s.Feed(c.stream);
    // The warning may come with the label or still be pending, so both places are searched;
    // together they must hold it exactly once.
    EXPECT_EQ(CountNotes(s.lastLabel.warnings, c.words) +
                  CountNotes(s.session.PendingWarnings(), c.words),
              1);
  }
}

TEST(PreviewSession, ALongSessionHoldsNoMoreAsItGoes) {
  // 10,000 labels, one job after another, each with its lines.
  Counting s;
  long long atThousand = 0;
  long long fed = 0;
  for (int i = 1; i <= 10000; ++i) {
    const std::string job =
        "N\r\nq64\r\nQ16\r\nT1,1,0,1,1,1,N,\"" + std::to_string(i) + "\"\r\nW1\r\n";
    s.Feed(job);
    fed += static_cast<long long>(job.size());
    ASSERT_EQ(s.labels, i);
    ASSERT_EQ(s.lastLabel.firstLine, 5 * i - 4);
    ASSERT_EQ(s.lastLabel.lastLine, 5 * i);
    // Measured only after 1000 labels, when the buffers have reached their working size. Over the
    // 9000 labels that follow, keeping even 8 bytes for each would come to 72000 and break the
    // 65536 limit below.
    if (i == 1000) atThousand = allocated;
  }
  EXPECT_LT(allocated - atThousand, 64 << 10);
  EXPECT_EQ(s.session.BytesFed(), fed);
}

TEST(PreviewSession, MemoryRunningOutDropsWhatIsHeldAndThePrinterGoesOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers end the process where memory runs out instead of failing the "
                  "allocation";
#endif
  // In a child whose address space has 96 MiB to spare: a bitmap whose
  // shortest reading waits for 60 MB, fed 100 MB, then a job.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    // The first field of statm is the process's total size in pages. RLIMIT_AS counts that same
    // total, so the 96 MiB to spare are added to it.
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (96 << 20);
    const rlimit as{limit, limit};
    if (setrlimit(RLIMIT_AS, &as) != 0) _exit(2);
    Counting s;
    // 60000000 bytes are below the default bound of 67108864, so this bitmap is held and not
    // skipped, which is what uses up the memory.
    s.Feed("GW0,0,1,60000000");
    const std::string piece(64 << 10, '\xFF');
    for (int i = 0; i < 1600; ++i) s.Feed(piece);
    // The line end closes the line the surplus 0xFF bytes left open, so that N is read as a
    // command.
    s.Feed("\r\n" + kJob);
    const bool ran = s.labels == 1 && CountNotes(s.lastLabel.warnings, "memory ran out") >= 1;
    // _exit skips the exit handlers and stream buffers copied from the parent. The status carries
    // the result: 0 as expected, 1 for a wrong outcome, 2 if the limit couldn't be set.
    _exit(ran ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal, as by an allocation failure nobody caught, has no exit status to
  // compare.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace zvx::test
