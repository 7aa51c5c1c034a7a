// Label files (zvxlab print, preview and check LABEL.json): each part sends
// what the same builder calls send, placeholders take their values from
// --var and CSV rows, every bad input is refused naming the file, the line
// and the field with nothing sent, and every label file here and in docs/
// is held to docs/label.schema.json.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/tool_run.h"
#include "zvxlab.h"

namespace zvx::test {
namespace {

namespace fs = std::filesystem;

// What the builder calls write to the capture file (port 0).
std::string CallsSend(const std::function<void()>& calls) {
  // Opening, sending and closing all happen in the test's own process and current folder. The port
  // is closed before the capture file is read, so the bytes returned are those of a finished job.
  EXPECT_EQ(OpenPort(0), 0);
  calls();
  ClosePort();
  std::string bytes = ReadFileBytes("PBuffi.txt");
  // ToolSends uses the same file name, so each helper takes its bytes and removes the file before
  // it returns. That lets both stand in one EXPECT_EQ, whose arguments C++ may evaluate in either
  // order.
  fs::remove("PBuffi.txt");
  return bytes;
}

// What `zvxlab print ... --port 0` writes to the capture file.
std::string ToolSends(const std::string& args) {
  std::string err;
  // The tool runs as a process of its own and has to end with status 0. Its error text is fetched
  // only to explain a failure.
  EXPECT_EQ(RunTool("print " + args + " --port 0", nullptr, &err), 0) << args << ": " << err;
  std::string bytes = ReadFileBytes("PBuffi.txt");
  fs::remove("PBuffi.txt");
  return bytes;
}

// Whether each file passes the schema, by Debian's python3-jsonschema.
std::vector<bool> SchemaAccepts(const std::vector<std::string>& files) {
  // The script stands in single quotes for the shell, so its Python strings use double quotes.
  // After -c, sys.argv[1] is the schema and the rest are the files to judge. It prints one line
  // for each file, in the order given.
  std::string command = std::string(ZVX_PYTHON) +
                        " -c 'import json, sys, jsonschema\n"
                        "v = jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))\n"
                        "for f in sys.argv[2:]:\n"
                        "    print(\"ok\" if v.is_valid(json.load(open(f))) else \"bad\")' " +
                        ZVX_SOURCE_DIR "/docs/label.schema.json";
  // The single quotes keep spaces in a file name together; a name that itself holds a single quote
  // would end the quoting early.
  for (const std::string& f : files) command += " '" + f + "'";
  command += " >verdicts.txt";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<bool> verdicts;
  const std::string out = ReadFileBytes("verdicts.txt");
  // Each step goes just past a newline. For "ok\nbad\n", 7 bytes, it stands at 0, then 3, then 7,
  // which is the size and ends the loop. Empty output gives no verdicts.
  for (std::size_t at = 0; at < out.size(); at = out.find('\n', at) + 1)
    verdicts.push_back(out.compare(at, 2, "ok") == 0);
  // Callers index the verdicts by file. If the script printed too few lines this check fails, and
  // the resize fills up with false, so that the indexing stays within the vector and a file
  // without a verdict counts as rejected.
  EXPECT_EQ(verdicts.size(), files.size());
  verdicts.resize(files.size());
  return verdicts;
}

std::string Label(const std::string& fields, const std::string& setup = "\"width\": 400") {
  return "{\n\"label\": {" + setup + "},\n\"fields\": [\n" + fields + "\n]\n}\n";
}

using LabelTest = TempDirTest;

// Runs a table of label files through the tool and compares the bytes with those of direct builder
// calls, then does the same for the setup members and for an image in another folder. The label
// files are kept under different names so that one schema run at the end can judge them together.
TEST_F(LabelTest, EachPartSendsWhatItsBuilderSends) {
  // Both sides send this same file and only the bytes sent are compared, so it need not hold a
  // drawable picture.
  WriteFileBytes("logo.pcx", std::string("\x0a\x05\x01\x01") + " not really a picture");
  // The direct call gets the absolute path while the label file says just "logo.pcx"; the bytes
  // must match all the same.
  const std::string logo = fs::absolute("logo.pcx").string();
  struct Case {
    const char* name;
    std::string label;
    std::function<void()> calls;  // between the setup and the print
  };
  // Keeps the default setup, a width of 400, which the loop below matches with
  // ZVX_SetLabelWidth(400).
  const auto field = [](const std::string& json) { return Label(json); };
  // Where a label leaves a member out, the call beside it spells out the default. A text with only
  // x, y and data, for example, must come out as rotation 0, font 3, both multipliers 1 and 'N'.
  // Changing a default in the tool means changing it here.
  const std::vector<Case> cases = {
      {"text, defaults", field(R"({"text": {"x": 30, "y": 20, "data": "Hi \"there\""}})"),
       [] { ZVX_DrawText(30, 20, 0, 3, 1, 1, 'N', "Hi \"there\""); }},
      {"text, every member",
       field(R"({"text": {"x": -1, "y": 2, "rotation": 3, "font": "A", "hMultiplier": 24,
                          "vMultiplier": 2, "reverse": true, "data": ""}})"),
       [] { ZVX_DrawText(-1, 2, 3, 'A', 24, 2, 'R', ""); }},
      {"barcode by name",
       field(R"({"barcode": {"x": 34, "y": 70, "type": "code128", "height": 80, "data": "S-42"}})"),
       [] { ZVX_DrawBarcode(34, 70, 0, "1", 2, 4, 80, 'B', "S-42"); }},
      {"barcode by number and by code",
       field(R"({"barcode": {"x": 1, "y": 2, "rotation": 1, "type": 3, "narrow": 3, "wide": 7,
                             "height": 50, "readable": false, "data": "AB"}},
                {"barcode": {"x": 1, "y": 90, "type": "E30", "height": 50, "data": "400638133393"}},
                {"barcode": {"x": 1, "y": 190, "type": "upce+5", "height": 50, "data": "0123456"}})"),
       [] {
         // The number 3, the code "E30" and the name "upce+5" all end up as the code string that
         // the builder takes, the last as "UE5". The two barcodes that leave out narrow, wide and
         // readable get 2, 4 and 'B'.
         ZVX_DrawBarcode(1, 2, 1, "3", 3, 7, 50, 'N', "AB");
         ZVX_DrawBarcode(1, 90, 0, "E30", 2, 4, 50, 'B', "400638133393");
         ZVX_DrawBarcode(1, 190, 0, "UE5", 2, 4, 50, 'B', "0123456");
       }},
      {"pdf417, defaults",
       field(R"({"pdf417": {"x": 5, "y": 6, "width": 240, "height": 160, "data": "TO:Dock 7"}})"),
       [] { ZVX_DrawBar2D_Pdf417(5, 6, 240, 160, 0, 0, 0, 6, 0, 0, 0, 0, "TO:Dock 7"); }},
      {"pdf417, every member",
       field(R"({"pdf417": {"x": 5, "y": 6, "width": 240, "height": 160, "security": 8,
                            "compaction": 1, "module": 3, "rowHeight": 99, "rows": -2,
                            "columns": 4, "truncated": true, "rotation": 2, "data": "1"}})"),
       [] { ZVX_DrawBar2D_Pdf417(5, 6, 240, 160, 8, 1, 3, 99, -2, 4, 1, 2, "1"); }},
      {"box, diagonal, lines",
       field(R"({"box": {"x": 10, "y": 10, "x2": 390, "y2": 200, "thickness": 4}},
                {"diagonal": {"x": 10, "y": 10, "x2": 390, "y2": 200}},
                {"line": {"x": 14, "y": 190, "width": 300, "height": 4}},
                {"whiteLine": {"x": 14, "y": 20, "width": 30, "height": 0}})"),
       [] {
         // The builder takes the thickness before the end point, unlike the order of the members
         // in the label. The diagonal names no thickness and gets 1, and a height of 0 is passed
         // on as it is.
         ZVX_DrawRectangle(10, 10, 4, 390, 200);
         ZVX_DrawDiagonal(10, 10, 1, 390, 200);
         ZVX_DrawLineOr(14, 190, 300, 4);
         ZVX_DrawWhiteLine(14, 20, 30, 0);
       }},
      {"image beside the label file", field(R"({"image": {"x": 7, "y": 8, "path": "logo.pcx"}})"),
       [&] { ZVX_PrintPCX(7, 8, logo.c_str()); }},
      {"truetype", field(R"({"truetype": {"x": 20, "y": 30, "height": 40, "face": "DejaVu Sans",
                              "direction": 2, "weight": 700, "italic": true, "underline": true,
                              "strikeOut": true, "name": "TT1", "data": "Grüße"}},
                {"truetype": {"x": 20, "y": 90, "name": "TT2", "data": "plain"}})"),
       [] {
         // The first call has every member set, with true passed as 1. The second shows the
         // defaults: height 0, an empty face, direction 1, weight 400 and the three styles off.
         // The data with letters outside ASCII must reach the builder unchanged.
         ZVX_DrawTextTrueTypeW(20, 30, 40, 0, "DejaVu Sans", 2, 700, 1, 1, 1, "TT1", "Grüße");
         ZVX_DrawTextTrueTypeW(20, 90, 0, 0, "", 1, 400, 0, 0, 0, "TT2", "plain");
       }},
      {"counter and variable", field(R"({"counter": {"number": 0, "length": 6}},
                {"counter": {"number": 9, "length": 40, "justify": "right", "step": "-2",
                             "prompt": "Serial"}},
                {"variable": {"number": 99, "length": 12, "justify": "center", "prompt": "Lot"}})"),
       [] {
         // The words left, right and center become 'L', 'R' and 'C'. The step is a string with its
         // sign; left out, it is "+1", and a prompt left out is empty.
         ZVX_DefineCounter(0, 6, 'L', "+1", "");
         ZVX_DefineCounter(9, 40, 'R', "-2", "Serial");
         ZVX_DefineVariable(99, 12, 'C', "Lot");
       }},
  };
  std::vector<std::string> files;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string file = "label" + std::to_string(i) + ".json";
    WriteFileBytes(file, cases[i].label);
    files.push_back(file);
    // The case's own calls stand between the setup and the print, so a tool that sent an extra
    // command or changed the order would fail here too.
    EXPECT_EQ(ToolSends(file), CallsSend([&] {
                ZVX_ClearBuffer();
                ZVX_SetLabelWidth(400);
                cases[i].calls();
                ZVX_PrintLabel(1, 1);
              }));
  }

  // The setup: every step in its order, and none but the print when asked.
  WriteFileBytes("setup.json", R"({"$schema": "label.schema.json",
    "label": {"direction": "bottom", "darkness": 12, "speed": 4, "originY": 6, "originX": 5,
              "width": 812, "gap": 30, "height": 400, "clear": true},
    "fields": [], "sets": 2, "copies": 3})");
  // The label lists its setup members in nearly the reverse of the order sent: clear is last in
  // the file but goes out first. The order comes from the tool, not from the file. The sets, 2,
  // and copies, 3, become the two arguments of the print.
  EXPECT_EQ(ToolSends("setup.json"), CallsSend([] {
              ZVX_ClearBuffer();
              ZVX_SetLabelHeight(400, 30);
              ZVX_SetLabelWidth(812);
              ZVX_SetCoordinateOrigin(5, 6);
              ZVX_SetPrintSpeed(4);
              ZVX_SetDarkness(12);
              ZVX_SetDirection('B');
              ZVX_PrintLabel(2, 3);
            }));
  WriteFileBytes("bare.json", R"({"label": {"clear": false, "originY": 9}, "fields": []})");
  // With clear set to false no ZVX_ClearBuffer goes out, and the absent width, height, speed,
  // darkness and direction send nothing. One origin member is enough to send the origin, with 0
  // for the other.
  EXPECT_EQ(ToolSends("bare.json"), CallsSend([] {
              ZVX_SetCoordinateOrigin(0, 9);
              ZVX_PrintLabel(1, 1);
            }));
  // An image's path is taken from the label file's folder, not the current one.
  fs::create_directory("art");
  // Moving the file, rather than copying it, leaves no logo.pcx in the current folder, so a path
  // looked up there could not be found by chance.
  fs::rename("logo.pcx", "art/logo.pcx");
  WriteFileBytes("art/label.json", Label(R"({"image": {"x": 7, "y": 8, "path": "logo.pcx"}})"));
  EXPECT_EQ(ToolSends("art/label.json"), CallsSend([] {
              ZVX_ClearBuffer();
              ZVX_SetLabelWidth(400);
              ZVX_PrintPCX(7, 8, fs::absolute("art/logo.pcx").c_str());
              ZVX_PrintLabel(1, 1);
            }));
  // These three join the table's files, so that the schema and the tool are held to the same set
  // of valid labels.
  files.insert(files.end(), {"setup.json", "bare.json", "art/label.json"});
  const std::vector<bool> verdicts = SchemaAccepts(files);
  for (std::size_t i = 0; i < files.size(); ++i)
    EXPECT_TRUE(verdicts[i]) << files[i] << " fails the schema";
}

// Fills one label from a CSV file, from --var and from both, and compares the bytes with
// written-out calls. Then preview and check get the same label, and their output and leftovers are
// examined.
TEST_F(LabelTest, PlaceholdersTakeTheirValuesFromVarsAndFromEachCsvRow) {
  // Spaces inside the braces do not count, so {{ name }} takes the column "name". A value may also
  // hold two placeholders with text between them, and a barcode's type may be one.
  WriteFileBytes("label.json", Label(R"({"text": {"x": 30, "y": 20, "data": "To: {{ name }}"}},
      {"barcode": {"x": 30, "y": 60, "type": "{{type}}", "height": 40, "data": "{{sku}}-{{lot}}"}})"));
  // Covers what spreadsheets write: a byte order mark, which must not become part of the first
  // column's name, a quoted value with a comma and doubled quotes, an empty line that makes no
  // label, and an empty value. In this literal a hex escape runs on through any hex digits, so a
  // first column starting with a letter from a to f would need the string split before it.
  WriteFileBytes("rows.csv",
                 "\xEF\xBB\xBFname,sku,type\r\n"
                 "\"Dock 7, Gate \"\"B\"\"\",A1,code39\r\n"
                 "\r\n"
                 "Plain,,ean8\r\n");
  // The type here is the code that is sent, not the name in the CSV file: code39 arrives as "3"
  // and ean8 as "E80".
  const auto label = [](const char* name, const char* type, const char* data) {
    ZVX_ClearBuffer();
    ZVX_SetLabelWidth(400);
    ZVX_DrawText(30, 20, 0, 3, 1, 1, 'N', name);
    ZVX_DrawBarcode(30, 60, 0, type, 2, 4, 40, 'B', data);
    ZVX_PrintLabel(1, 1);
  };
  // The lot comes from --var because the file has no such column. Each row is a complete label
  // with its own clear and print, and the empty sku of the second row leaves "-L9".
  EXPECT_EQ(ToolSends("label.json --csv rows.csv --var lot=L9"), CallsSend([&] {
              label("To: Dock 7, Gate \"B\"", "3", "A1-L9");
              label("To: Plain", "E80", "-L9");
            }));
  // --var wins over a column of its name.
  EXPECT_EQ(ToolSends("label.json --csv rows.csv --var lot=L9 --var sku=X"), CallsSend([&] {
              label("To: Dock 7, Gate \"B\"", "3", "X-L9");
              label("To: Plain", "E80", "X-L9");
            }));
  // Without a CSV file there is one label. "--var lot=" gives an empty value, which counts as
  // given, so the data is "7-" and not an error.
  EXPECT_EQ(ToolSends("label.json --var name=Ann --var sku=7 --var type=1 --var lot="),
            CallsSend([&] { label("To: Ann", "1", "7-"); }));

  // preview and check build the same bytes without a printer, in a
  // temporary folder of their own that they remove.
  fs::create_directory("tmp");
  // This stream from direct calls is the reference for the preview: its pictures must equal, byte
  // for byte, those made from the label file.
  WriteFileBytes("job.txt", CallsSend([&] {
                   label("To: Dock 7, Gate \"B\"", "3", "A1-L9");
                   label("To: Plain", "E80", "-L9");
                 }));
  std::string out;
  std::string err;
  // TMPDIR points into the test's folder so that the check below can see whether the temporary
  // folder was removed. The run has to succeed before its pictures are worth comparing; with two
  // labels they are numbered l-1.png and l-2.png.
  ASSERT_EQ(
      RunTool("preview label.json --csv rows.csv --var lot=L9 -o l.png", &out, &err, "TMPDIR=tmp"),
      0)
      << err;
  ASSERT_EQ(RunTool("preview job.txt -o j.png"), 0);
  EXPECT_EQ(ReadFileBytes("l-1.png"), ReadFileBytes("j-1.png"));
  EXPECT_EQ(ReadFileBytes("l-2.png"), ReadFileBytes("j-2.png"));
  EXPECT_NE(out.find("labels: 2"), std::string::npos) << out;
  EXPECT_EQ(RunTool("check label.json --csv rows.csv --var lot=L9", &out, &err, "TMPDIR=tmp"), 0)
      << out << err;
  EXPECT_NE(out.find("labels checked: 2"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty("tmp"));
  // The list names the files that may be there, including the tool's pictures and the saved
  // output. PBuffi.txt is not among them, because preview and check must not print. A new output
  // of this test has to be added here.
  EXPECT_FALSE(LeftBehind(".", {"label.json", "rows.csv", "job.txt", "tmp", "l-1.png", "l-2.png",
                                "j-1.png", "j-2.png", "out.txt", "err.txt"}));
  // A file that starts with '{' is a label file whatever its name.
  fs::rename("label.json", "label.txt");
  EXPECT_EQ(RunTool("check label.txt --csv rows.csv --var lot=L9"), 0);
  // The schema has to let a placeholder stand where a barcode type is expected.
  EXPECT_TRUE(SchemaAccepts({"label.txt"})[0]);
}

// Each case must fail with its status and message and leave no capture file. The same labels then
// go to the schema, which has to reject those marked schemaRejects and accept the others it can be
// given.
TEST_F(LabelTest, BadInputIsRefusedNamingFileLineAndFieldAndNothingIsSent) {
  WriteFileBytes("rows.csv", "name,sku\nAnn,1\n" + std::string(101, 'x') + ",2\n");
  struct Case {
    const char* name;
    std::string label;
    std::string args;  // after the label file
    std::string message;
    bool schemaRejects;  // what the schema can say, it says
    // Status 3 stands for bad input; the case with a malformed argument expects 2 instead.
    int status = 3;
  };
  const std::string text = R"({"text": {"x": 1, "y": 2, "data": "ok"}})";
  const std::vector<Case> cases = {
      {"unknown member", Label(text + ",\n" + R"({"barcode": {"x": 1, "y": 2, "type": "code128",
          "heigth": 80, "data": "1"}})"),
       "", "label.json:6: fields[1].barcode: unknown member \"heigth\"", true},
      {"unknown field kind", Label(R"({"qrcode": {"x": 1}})"), "",
       "label.json:4: fields[0]: unknown field kind \"qrcode\" (text, barcode, pdf417, box", true},
      {"two kinds in a field", Label(R"({"line": {}, "box": {}})"), "",
       "label.json:4: fields[0]: a field is an object of one member, its kind", true},
      {"missing required value", Label(R"({"barcode": {"x": 1, "y": 2, "type": 1,
           "height": 9}})"),
       "", "label.json:4: fields[0].barcode: missing required member \"data\"", true},
      {"gap without height", Label(text, "\"gap\": 20"), "",
       "label.json:2: label: missing required member \"height\"", true},
      {"no fields", "{\"label\": {}}", "", "label.json:1: missing required member \"fields\"",
       true},
      {"bad type", Label("{\"text\": {\"x\": \"30\", \"y\": 2,\n \"data\": \"a\"}}"), "",
       "label.json:4: fields[0].text: member \"x\": must be a whole number", true},
      {"fraction", Label(R"({"line": {"x": 1.5, "y": 2, "width": 3, "height": 4}})"), "",
       "fields[0].line: member \"x\": must be a whole number", true},
      {"bad range", Label(R"({"text": {"x": 1, "y": 2, "rotation": 4, "data": "a"}})"), "",
       "fields[0].text: member \"rotation\": 4 is out of range (0 to 3)", true},
      {"bad setup range", Label(text, "\"speed\": 7"), "",
       "label.json:2: label: member \"speed\": 7 is out of range (0 to 6)", true},
      {"bad font", Label(R"({"text": {"x": 1, "y": 2, "font": "b", "data": "a"}})"), "",
       "member \"font\": a font is 1 to 5 or a letter A to Z or a", true},
      {"bad barcode type", Label(R"({"barcode": {"x": 1, "y": 2, "type": "qr", "height": 9,
          "data": "1"}})"),
       "", "member \"type\": \"qr\" is not one of code128, code128a,", true},
      {"bad boolean", Label(R"({"barcode": {"x": 1, "y": 2, "type": 1, "height": 9,
          "readable": "yes", "data": "1"}})"),
       "", "member \"readable\": must be true or false", true},
      {"text too long",
       Label(R"({"text": {"x": 1, "y": 2, "data": ")" + std::string(101, 'x') + "\"}}"), "",
       "member \"data\": 101 bytes, at most 100", true},
      {"line break", Label(R"({"text": {"x": 1, "y": 2, "data": "a\nb"}})"), "",
       "member \"data\": holds a line break", true},
      {"unknown top-level member", "{\"fields\": [],\n\"copys\": 2}", "",
       "label.json:2: unknown member \"copys\"", true},
      {"member given twice", Label("{\"text\": {\"x\": 1, \"y\": 2,\n\"x\": 3, \"data\": \"a\"}}"),
       "", "label.json:5: fields[0].text: member \"x\" given twice", false},
      {"not JSON", Label(text + ","), "",
       "label.json:5: not valid JSON: syntax error while parsing value", false},
      {"image missing", Label(R"({"image": {"x": 1, "y": 2, "path": "logo.pcx"}})"), "",
       "member \"path\": logo.pcx: No such file or directory", false},
      {"placeholder without value", Label(R"({"text": {"x": 1, "y": 2, "data": "{{name}}"}})"), "",
       "fields[0].text: member \"data\": no value for {{name}}: give --var name=VALUE", false},
      {"placeholder unclosed", Label(R"({"text": {"x": 1, "y": 2, "data": "{{name"}})"),
       "--var name=x", "member \"data\": a {{ without its }}", false},
      {"csv column missing", Label(R"({"text": {"x": 1, "y": 2, "data": "{{lot}}"}})"),
       "--csv rows.csv",
       "label.json:4: fields[0].text: member \"data\": no value for {{lot}}: rows.csv has no "
       "column \"lot\" and no --var lot=VALUE is given (rows.csv:2)",
       false},
      // The first row is sound: nothing goes out until every row is.
      {"a later row's value too long", Label(R"({"text": {"x": 1, "y": 2, "data": "{{name}}"}})"),
       "--csv rows.csv", "member \"data\": 101 bytes, at most 100 (rows.csv:3)", false},
      {"csv missing", Label(text), "--csv none.csv",
       "cannot read none.csv: No such file or directory", false},
      {"label missing", "", "--var x=1", "cannot read missing.json: No such file or directory",
       false},
      {"bad --var", Label(text), "--var novalue", "--var: expected NAME=VALUE", false, 2},
  };
  std::vector<std::string> files;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // An empty label means that no file is written, and the name given to the tool does not exist.
    const std::string file = c.label.empty() ? "missing.json" : "label.json";
    if (!c.label.empty()) WriteFileBytes(file, c.label);
    std::string err;
    EXPECT_EQ(RunTool("print " + file + " " + c.args + " --port 0", nullptr, &err), c.status);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // The capture file appears once the port is opened, so its absence shows that the input was
    // refused before that. It is removed in any case, so one failure does not make the later cases
    // fail as well.
    EXPECT_FALSE(fs::exists("PBuffi.txt")) << "the port was opened";
    fs::remove("PBuffi.txt");
    // Left out here are the labels the schema should reject, which are written out below, a bad
    // argument, which says nothing about the label, and the missing file. Text that is not JSON
    // must stay out as well: json.load would raise an error and end the script before the files
    // after it got a verdict.
    if (c.schemaRejects || c.status != 3 || c.label.empty() ||
        c.message.find("not valid JSON") != std::string::npos)
      continue;
    // What the schema cannot see (placeholders' values, files, duplicate
    // names) passes it.
    files.push_back("accepted" + std::to_string(i) + ".json");
    // Renaming keeps this label for the schema run, since the next case writes label.json again.
    fs::rename(file, files.back());
  }
  // The start of the file name carries the expected verdict to the last loop, and the case's index
  // keeps the names apart.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!cases[i].schemaRejects) continue;
    files.push_back("rejected" + std::to_string(i) + ".json");
    WriteFileBytes(files.back(), cases[i].label);
  }
  const std::vector<bool> verdicts = SchemaAccepts(files);
  for (std::size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(verdicts[i], files[i].starts_with("accepted")) << files[i];

  // A command stream takes no placeholders' values.
  WriteFileBytes("job.txt", "N\r\nW1\r\n");
  std::string err;
  // Status 2 again: the arguments do not suit the file, though the command stream itself is sound.
  EXPECT_EQ(RunTool("preview job.txt --var a=b", nullptr, &err), 2);
  EXPECT_NE(err.find("job.txt: --var and --csv are for label files"), std::string::npos) << err;
  WriteFileBytes("broken.json", "{\"fields\": [\n{\"box\": {}}]}");
  // The check command refuses a bad label with the same status 3 and the same form of message as
  // print, under its own name. The box is on the second line of this file.
  EXPECT_EQ(RunTool("check broken.json", nullptr, &err), 3);
  EXPECT_NE(err.find("zvxlab check: broken.json:2: fields[0].box: missing required member \"x\""),
            std::string::npos)
      << err;
}

// Status 1 is for failures while printing, as opposed to 2 for bad arguments and 3 for bad input.
TEST_F(LabelTest, APortOrABuilderThatFailsEndsThePrintWithStatus1) {
  WriteFileBytes("label.json", Label(R"({"text": {"x": 1, "y": 2, "data": "a"}})"));
  std::string err;
  // On Linux /dev/full can be opened but every write to it fails for lack of space. The failure
  // therefore shows up in the first builder call, and the message names that call, its code and
  // the line of the label object it came from.
  EXPECT_EQ(RunTool("print label.json --port lpt1", nullptr, &err,
                    "ZVXLAB_STALL_SECONDS=1 ZVXLAB_LPT1=/dev/full"),
            1);
  EXPECT_NE(err.find("zvxlab print: label.json:2: label: ZVX_ClearBuffer: -3047"),
            std::string::npos)
      << err;
  // Here the folder does not exist, so opening fails before any builder is called. The message
  // names the destination and the code, and no line of the label file.
  EXPECT_EQ(RunTool("print label.json --to no/such/dir/lp", nullptr, &err), 1);
  EXPECT_NE(err.find("zvxlab print: no/such/dir/lp: -1001"), std::string::npos) << err;
}

// Keeps the documented example working with the real tool: its rows must check without a warning,
// it must print from --var alone, and the error message quoted in README.md must be the one the
// tool gives.
TEST_F(LabelTest, TheExampleOfTheDocsPrintsPreviewsAndChecksClean) {
  const std::string example = ZVX_SOURCE_DIR "/docs/label-example.json";
  const std::string rows = ZVX_SOURCE_DIR "/docs/label-example.csv";
  EXPECT_TRUE(SchemaAccepts({example})[0]);
  std::string out;
  std::string err;
  EXPECT_EQ(RunTool("check " + example + " --csv " + rows, &out, &err), 0) << out << err;
  EXPECT_NE(out.find("labels checked: 3"), std::string::npos) << out;
  EXPECT_NE(out.find("passed: 0 errors, 0 warnings"), std::string::npos) << out;
  // Without the CSV file both placeholders need a --var. The last run below leaves out dock to get
  // the error.
  EXPECT_EQ(RunTool("print " + example + " --port 0 --var order=42 --var dock=7", nullptr, &err), 0)
      << err;
  EXPECT_NE(ReadFileBytes("PBuffi.txt").find("\"ORDER-42\""), std::string::npos);
  // README.md shows the message of a placeholder without its value, run
  // from the source folder.
  EXPECT_EQ(RunTool("print " + example + " --var order=42", nullptr, &err), 3);
  // "zvxlab print: " is 14 characters long, so the search starts at the path and finds the colon
  // after it. The absolute path is replaced by the one a reader would type in the source folder,
  // and the rest of the message must stand in README.md word for word. This relies on a source
  // path without a colon.
  const std::string shown = "zvxlab print: docs/label-example.json" + err.substr(err.find(':', 14));
  EXPECT_NE(ReadFileBytes(ZVX_SOURCE_DIR "/README.md").find(shown), std::string::npos) << shown;
}

}  // namespace
}  // namespace zvx::test
