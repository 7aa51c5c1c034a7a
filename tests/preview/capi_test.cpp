// The preview's C library (libzvxpreview.so) as a program calls it: what it
// refuses, that its bytes in memory are the tool's files, how it names and
// writes files, and renders side by side on threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/capture.h"
#include "support/picture.h"
#include "zvxlab_preview.h"

namespace zvx::test {
namespace {

namespace fs = std::filesystem;

// Both streams describe one 64 x 32 dot label with an 8 x 8 box at its origin, sizes the tests
// look for in the JSON and in the pixels. They differ only in the last command: W1 gives one label
// set, W2 gives two, which is what makes the library number its files.
const std::string kOne = "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW1\r\n";
const std::string kTwo = "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW2\r\n";

// Starts from the library's own defaults, so a test that changes one field knows the rest are
// valid. The check inside is an EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value.
zvxp_options Options(int format = ZVXP_FORMAT_AUTO, int scale = 1) {
  zvxp_options o;
  EXPECT_EQ(zvxp_options_init(&o, sizeof o), ZVXP_OK);
  o.format = format;
  o.scale = scale;
  return o;
}

// A result freed when the test is done with it.
struct Result {
  // Owned by this struct alone: hand a Result on by pointer, since a copy would free the same
  // result twice. It may stay NULL, which zvxp_result_free accepts.
  zvxp_result* r = nullptr;
  ~Result() { zvxp_result_free(r); }
  // Copies the bytes, so the string outlives the result. An output without bytes in memory gives
  // an empty string.
  std::string Output(std::size_t i) const {
    std::size_t size = 0;
    const unsigned char* bytes = zvxp_result_output(r, i, &size);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
  }
  std::string Json() const { return zvxp_result_json(r); }
};

// Expects a fresh Result: the pointer is overwritten without freeing what it held before.
int Render(const std::string& stream, const zvxp_options* o, Result* out) {
  return zvxp_render(stream.data(), stream.size(), o, &out->r);
}

using CapiTest = TempDirTest;

TEST_F(CapiTest, RefusesBadArgumentsAndGivesNoResult) {
  struct Case {
    const char* what;
    int code;
    std::function<void(zvxp_options*)> change;  // of valid options
    // Three bytes, to match the size of 3 passed with every case; a case that sets this to nullptr
    // therefore tests NULL with a nonzero size.
    const void* data = "N\r\n";
    bool toFile = false;  // zvxp_render_to_file with `path`, else zvxp_render
    const char* path = nullptr;
  };
  const auto none = [](zvxp_options*) {};
  const Case cases[] = {
      {"NULL data with a size", ZVXP_E_ARGUMENT, none, nullptr},
      {"NULL path", ZVXP_E_ARGUMENT, none, "N\r\n", true, nullptr},
      {"format 4", ZVXP_E_OPTIONS, [](zvxp_options* o) { o->format = 4; }},
      {"format -1", ZVXP_E_OPTIONS, [](zvxp_options* o) { o->format = -1; }},
      {"dpi 200", ZVXP_E_OPTIONS, [](zvxp_options* o) { o->dpi = 200; }},
      {"rotate 45", ZVXP_E_OPTIONS, [](zvxp_options* o) { o->rotate = 45; }},
      {"rotate -90", ZVXP_E_OPTIONS, [](zvxp_options* o) { o->rotate = -90; }},
      {"scale 0", ZVXP_E_OPTIONS, [](zvxp_options* o) { o->scale = 0; }},
      {"scale 17", ZVXP_E_OPTIONS, [](zvxp_options* o) { o->scale = 17; }},
      {"max_labels -1", ZVXP_E_OPTIONS, [](zvxp_options* o) { o->max_labels = -1; }},
      {"max_dots 0", ZVXP_E_OPTIONS, [](zvxp_options* o) { o->max_dots = 0; }},
      {"size of another version", ZVXP_E_OPTIONS, [](zvxp_options* o) { o->size += 8; }},
      {"empty path", ZVXP_E_PATH, none, "N\r\n", true, ""},
      {"a path of no format", ZVXP_E_PATH, none, "N\r\n", true, "label.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zvxp_options o = Options();
    c.change(&o);
    // Starts at an address other than NULL, so a call that refuses its arguments but leaves the
    // pointer untouched fails the check below. It is only compared, never followed.
    zvxp_result* r = reinterpret_cast<zvxp_result*>(&o);  // must come back NULL
    const int code =
        c.toFile ? zvxp_render_to_file(c.data, 3, &o, c.path, &r) : zvxp_render(c.data, 3, &o, &r);
    EXPECT_EQ(code, c.code) << zvxp_error_name(code);
    EXPECT_EQ(r, nullptr);
  }
  // NULL options are allowed and mean the defaults, so the refusal here comes from the missing
  // place for the result.
  EXPECT_EQ(zvxp_render("N\r\n", 3, nullptr, nullptr), ZVXP_E_ARGUMENT);
  EXPECT_EQ(zvxp_render_to_file("N\r\n", 3, nullptr, "a.png", nullptr), ZVXP_E_ARGUMENT);
  zvxp_options o;
  EXPECT_EQ(zvxp_options_init(&o, sizeof o - 1), ZVXP_E_OPTIONS);
  EXPECT_EQ(zvxp_options_init(nullptr, sizeof o), ZVXP_E_ARGUMENT);
  // Several refused calls named a file; none may have created one.
  EXPECT_TRUE(fs::is_empty("."));

  // NULL data with size 0 is an empty stream; the NULL result reads as nothing.
  Result empty;
  ASSERT_EQ(zvxp_render(nullptr, 0, nullptr, &empty.r), ZVXP_OK);
  EXPECT_EQ(zvxp_result_labels(empty.r), 0u);
  EXPECT_EQ(zvxp_result_outputs(empty.r), 0u);
  EXPECT_NE(empty.Json().find("\"labels\": []"), std::string::npos) << empty.Json();
  EXPECT_EQ(zvxp_result_outputs(nullptr), 0u);
  EXPECT_STREQ(zvxp_result_json(nullptr), "");
  EXPECT_EQ(zvxp_result_output(empty.r, 0, nullptr), nullptr);
  zvxp_result_free(nullptr);
}

TEST_F(CapiTest, CodesHaveNamesAndTexts) {
  std::vector<std::string> names;
  // Relies on the codes running downwards without a gap from ZVXP_OK to ZVXP_E_INTERNAL, so that
  // names[1] belongs to the code just below ZVXP_OK.
  for (int code = ZVXP_OK; code >= ZVXP_E_INTERNAL; --code) {
    names.emplace_back(zvxp_error_name(code));
    EXPECT_NE(std::string(zvxp_error_text(code)), "") << code;
  }
  EXPECT_EQ(names[1], "ZVXP_E_ARGUMENT");
  EXPECT_EQ(names.back(), "ZVXP_E_INTERNAL");
  EXPECT_STREQ(zvxp_error_name(-100), "ZVXP_E_UNKNOWN");
  // std::unique only compares neighbours, so the names are sorted first; it returns end() just
  // when no name occurs twice.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST_F(CapiTest, InMemoryOutputsAreTheToolsFiles) {
  struct Case {
    int format;
    const char* args;                // of the tool, besides -o
    const char* output;              // the tool's -o
    std::vector<const char*> files;  // what the tool writes
    zvxp_options options;
  };
  const auto with = [](int format, int scale, int dpi, int rotate) {
    zvxp_options o = Options(format, scale);
    o.dpi = dpi;
    o.rotate = rotate;
    return o;
  };
  // Each row states the same settings twice, as arguments of the tool and as options of the
  // library, and the two must be changed together. The row with ZVXP_FORMAT_AUTO expects PNG, as
  // there is no path to take a format from.
  const Case cases[] = {
      {ZVXP_FORMAT_PNG, "", "t.png", {"t-1.png", "t-2.png"}, with(ZVXP_FORMAT_PNG, 1, 203, 0)},
      {ZVXP_FORMAT_AUTO,
       "--scale 3 --dpi 300 --rotate 90",
       "t.png",
       {"t-1.png", "t-2.png"},
       with(ZVXP_FORMAT_AUTO, 3, 300, 90)},
      {ZVXP_FORMAT_PDF,
       "--dpi 600 --rotate 180",
       "t.pdf",
       {"t.pdf"},
       with(ZVXP_FORMAT_PDF, 1, 600, 180)},
      {ZVXP_FORMAT_SVG,
       "--rotate 270",
       "t.svg",
       {"t-1.svg", "t-2.svg"},
       with(ZVXP_FORMAT_SVG, 1, 203, 270)},
  };
  // The unknown command ZAP draws nothing but puts a warning in the report, so the JSON comparison
  // covers a warning as well as the labels.
  const std::string job = kTwo + "ZAP\r\n";
  WriteFileBytes("two.txt", job);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + std::string(" -o ") + c.output);
    const std::string command = std::string(ZVX_TOOL) + " preview two.txt --json " + c.args +
                                " -o " + c.output + " >tool.json";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Result r;
    ASSERT_EQ(Render(job, &c.options, &r), ZVXP_OK) << zvxp_result_message(r.r);
    ASSERT_EQ(zvxp_result_labels(r.r), 2u);
    ASSERT_EQ(zvxp_result_outputs(r.r), c.files.size());
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_EQ(r.Output(i), ReadFileBytes(c.files[i])) << c.files[i];
      EXPECT_EQ(zvxp_result_path(r.r, i), nullptr);
    }
    EXPECT_STREQ(zvxp_result_message(r.r), "");
    // The tool's report but for the files it names.
    std::string json = ReadFileBytes("tool.json");
    // Cuts from the comma before "file" up to, but not including, the closing brace: "height": 32,
    // "file": "t-1.png"} becomes "height": 32}. Each round removes one occurrence, which ends the
    // loop; the file names must not contain a brace.
    for (std::size_t at; (at = json.find(", \"file\": ")) != std::string::npos;)
      json.erase(at, json.find('}', at) - at);
    EXPECT_EQ(r.Json(), json);
  }
}

TEST_F(CapiTest, FilesAreNamedAsTheToolNamesThemAndNeverWrittenThroughALink) {
  WriteFileBytes("victim.txt", "keep");
  fs::create_directory("out");
  // A link's target is resolved from the link's own directory, so this leads from out/ back to
  // victim.txt. Both links stand at names the cases below write to.
  fs::create_symlink("../victim.txt", "out/two-1.png");
  fs::create_symlink("../victim.txt", "out/one.png");
  struct Case {
    const std::string& stream;
    const char* path;
    std::vector<const char*> files;
  };
  // A single label set keeps the name given, several get -1, -2 before the extension, whose case
  // is kept, and a PDF holds all labels in one file.
  const Case cases[] = {
      {kOne, "out/one.png", {"out/one.png"}},
      {kTwo, "out/two.png", {"out/two-1.png", "out/two-2.png"}},
      {kTwo, "out/two.SVG", {"out/two-1.SVG", "out/two-2.SVG"}},
      {kTwo, "out/two.pdf", {"out/two.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Result r;
    // With NULL options the format follows from the path's extension.
    ASSERT_EQ(zvxp_render_to_file(c.stream.data(), c.stream.size(), nullptr, c.path, &r.r), ZVXP_OK)
        << zvxp_result_message(r.r);
    ASSERT_EQ(zvxp_result_outputs(r.r), c.files.size());
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_STREQ(zvxp_result_path(r.r, i), c.files[i]);
      EXPECT_EQ(zvxp_result_output(r.r, i, nullptr), nullptr);
      EXPECT_FALSE(fs::is_symlink(c.files[i]));
      if (fs::path(c.files[i]).extension() == ".png") {
        EXPECT_EQ(InkBox(ReadPng(c.files[i])), (Box{0, 0, 8, 8}));
      }
    }
    // Each label names its file; a PDF's labels all name the one document.
    const std::string json = r.Json();
    for (int label = 0; label < 2 && label < static_cast<int>(zvxp_result_labels(r.r)); ++label) {
      // Clamped to the last file: for the PDF, label 1 gives min(1, 0) = 0, the one document.
      const char* file = c.files[std::min<std::size_t>(label, c.files.size() - 1)];
      EXPECT_NE(
          json.find("\"index\": " + std::to_string(label + 1) +
                    ", \"copies\": 1, \"width\": 64, \"height\": 32, \"file\": \"" + file + "\""),
          std::string::npos)
          << json;
    }
  }
  EXPECT_EQ(ReadFileBytes("victim.txt"), "keep");
  EXPECT_TRUE(ReadFileBytes("out/two.pdf").starts_with("%PDF-"));
  // The names are those of all four cases together, so a new case must add its files here.
  EXPECT_FALSE(LeftBehind(
      "out", {"one.png", "two-1.png", "two-2.png", "two-1.SVG", "two-2.SVG", "two.pdf"}));
}

TEST_F(CapiTest, AFileThatCannotBeWrittenIsSaidAndTheReportStillGiven) {
  Result r;
  // Unlike a refused argument, a failed write still hands back a result, which has to be freed.
  ASSERT_EQ(zvxp_render_to_file(kTwo.data(), kTwo.size(), nullptr, "missing/label.png", &r.r),
            ZVXP_E_WRITE);
  EXPECT_EQ(zvxp_result_labels(r.r), 2u);
  const std::string message = zvxp_result_message(r.r);
  EXPECT_NE(message.find("missing/label-1.png: No such file or directory\n"), std::string::npos)
      << message;
  // The second file is named too, so the first failure does not end the writing.
  EXPECT_NE(message.find("missing/label-2.png"), std::string::npos) << message;
  EXPECT_NE(r.Json().find("\"index\": 2"), std::string::npos) << r.Json();
  EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(CapiTest, BoundsAreOptionsAndTheReportSaysWhereTheyStopped) {
  zvxp_options o = Options();
  // kTwo asks for two label sets. Meeting a bound is no error: the call returns ZVXP_OK and the
  // report tells of it.
  o.max_labels = 1;
  Result labels;
  ASSERT_EQ(Render(kTwo, &o, &labels), ZVXP_OK);
  EXPECT_EQ(zvxp_result_outputs(labels.r), 1u);
  EXPECT_NE(labels.Json().find("at most 1 label sets are drawn"), std::string::npos)
      << labels.Json();
  o = Options();
  // The first three lines take 3 + 5 + 8 = 16 bytes, so 20 ends inside the LO line and the print
  // command is never reached.
  o.max_input = 20;
  Result input;
  ASSERT_EQ(Render(kTwo, &o, &input), ZVXP_OK);
  EXPECT_EQ(zvxp_result_outputs(input.r), 0u);
  EXPECT_NE(input.Json().find("the stream is longer than 20 bytes"), std::string::npos)
      << input.Json();
}

TEST_F(CapiTest, RendersOnSeveralThreadsAtOnceGiveTheSameBytes) {
  // Text, so that the threads share the resident font's face and glyphs.
  const std::string job = "N\r\nq200\r\nQ100,24\r\nT10,10,0,3,1,1,N,\"THREADS 42\"\r\nW1\r\n";
  Result alone;
  ASSERT_EQ(Render(job, nullptr, &alone), ZVXP_OK);
  ASSERT_EQ(zvxp_result_outputs(alone.r), 1u);
  // Sized before the threads start and not resized after, so each thread writes its own string
  // through a stable reference and no lock is needed.
  std::vector<std::string> got(8);
  std::vector<std::thread> threads;
  threads.reserve(got.size());
  for (std::string& out : got)
    threads.emplace_back([&job, &out] {
      // A failed render leaves its string empty, and the comparison after the joins reports it
      // from the main thread.
      Result r;
      if (Render(job, nullptr, &r) == ZVXP_OK) out = r.Output(0);
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& out : got) EXPECT_EQ(out, alone.Output(0));
}

}  // namespace
}  // namespace zvx::test
