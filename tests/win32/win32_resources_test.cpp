// The compiled dialog templates and string table, read back from the module
// the way the dialog manager reads them.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace {

// Reads dialogs 1000 and 1001 and the first string block out of a loaded module and compares every
// decoded field with literal expectations. Find returns the raw resource bytes and collects the
// languages present. Parse runs a Reader over dialog bytes to build a Template, whose defaulted
// equality covers the nested controls, while PrintTo makes a mismatch readable. Each test runs
// once per entry that Modules() returns.
constexpr WORD kChineseSimplified = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
constexpr DWORD kDialogStyle = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION;
constexpr int kDialogType = 5;  // RT_DIALOG
constexpr int kStringType = 6;  // RT_STRING
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

// Expected in both the dialog template and the string table, so a change to one resource alone
// fails a test.
const std::wstring kWatchText = L"正在传输......\r\n如需结束打印工作,请按\"取消\"键.";
const std::wstring kRetryText =
    L"    系统无响应,两秒后将自动重试......\r\n    如需中断,请按\"退出\"键.";

// The tests fill this by position, so reordering members changes what the expected values mean.
struct Control {
  WORD cls;
  int id;
  short x, y, cx, cy;
  DWORD style;
  std::wstring text;
  bool operator==(const Control&) const = default;
};

struct Template {
  bool extended;
  DWORD exStyle;
  DWORD style;
  short x, y, cx, cy;
  std::wstring caption;
  WORD pointSize;
  BYTE charset;  // extended templates only
  std::wstring face;
  std::vector<Control> controls;
  bool operator==(const Template&) const = default;
};

void PrintTo(const Control& c, std::ostream* os) {
  *os << "{class " << c.cls << " id " << c.id << " at " << c.x << "," << c.y << " " << c.cx << "x"
      << c.cy << " style 0x" << std::hex << c.style << std::dec << " "
      << ::testing::PrintToString(c.text) << "}";
}

void PrintTo(const Template& t, std::ostream* os) {
  *os << (t.extended ? "extended" : "plain") << " exstyle 0x" << std::hex << t.exStyle
      << " style 0x" << t.style << std::dec << " at " << t.x << "," << t.y << " " << t.cx << "x"
      << t.cy << " caption " << ::testing::PrintToString(t.caption) << " font " << t.pointSize
      << " " << ::testing::PrintToString(t.face) << " charset " << int{t.charset};
  // Controls are compared as a sequence, so their order in the template matters as well as their
  // contents.
  for (const Control& c : t.controls) {
    *os << "\n  ";
    PrintTo(c, os);
  }
}

// Reads a dialog template (plain or extended) in its binary form.
class Reader {
 public:
  explicit Reader(const BYTE* p) : base_(p), p_(p) {}
  WORD Word() { return Take<WORD>(); }
  DWORD Dword() { return Take<DWORD>(); }
  short Short() { return Take<short>(); }
  BYTE Byte() { return Take<BYTE>(); }
  std::wstring String() {
    std::wstring s;
    // The terminating zero is consumed but not stored, which leaves the cursor on the next field.
    for (WORD c; (c = Word()) != 0;) s += static_cast<wchar_t>(c);
    return s;
  }
  // A name or an ordinal: the ordinal, or 0 with the name in `*name`.
  WORD NameOrOrdinal(std::wstring* name) {
    const BYTE* at = p_;
    // 0xFFFF announces an ordinal in the following word. Any other value is already the first
    // character of a name, or the terminator of an empty one, so the cursor goes back before
    // String() reads it.
    if (Word() == 0xFFFF) return Word();
    p_ = at;
    *name = String();
    return 0;
  }
  // Rounds the offset from the template's start up to a multiple of four: 26 becomes 28, and 28
  // stays 28.
  void AlignDword() { p_ = base_ + ((p_ - base_ + 3) & ~3); }
  void Skip(std::size_t n) { p_ += n; }

 private:
  template <class T>
  T Take() {
    T v;
    // Copying avoids a misaligned access, since a DWORD field may sit on a WORD boundary.
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    return v;
  }
  const BYTE* base_;
  const BYTE* p_;
};

Template Parse(const BYTE* data) {
  Reader r(data);
  // Zeroed first, so fields a template lacks compare as zero: the charset of a plain one, or the
  // whole font without DS_SETFONT.
  Template t{};
  // An extended template opens with the words 1 and 0xFFFF; a plain one opens directly with its
  // style.
  t.extended = r.Word() == 1 && r.Word() == 0xFFFF;
  if (t.extended) {
    r.Dword();  // help id
    t.exStyle = r.Dword();
    t.style = r.Dword();
  } else {
    // The signature check has consumed two or four bytes, so reading restarts at the style.
    r = Reader(data);
    t.style = r.Dword();
    t.exStyle = r.Dword();
  }
  const WORD count = r.Word();
  t.x = r.Short(), t.y = r.Short(), t.cx = r.Short(), t.cy = r.Short();
  std::wstring ignored;
  EXPECT_EQ(r.NameOrOrdinal(&ignored), 0);  // no menu
  EXPECT_EQ(r.NameOrOrdinal(&ignored), 0);  // the dialog manager's own class
  t.caption = r.String();
  // The font fields are present only with this style bit; reading them without it would take
  // control data for a font.
  if (t.style & DS_SETFONT) {
    t.pointSize = r.Word();
    if (t.extended) {
      r.Word();  // weight
      r.Byte();  // italic
      t.charset = r.Byte();
    }
    t.face = r.String();
  }
  for (WORD i = 0; i < count; ++i) {
    // Strings end on any WORD boundary, but each control starts on a DWORD boundary, so padding is
    // skipped before every one, the first included.
    r.AlignDword();
    Control c{};
    if (t.extended) {
      r.Dword();  // help id
      r.Dword();  // extended style
      c.style = r.Dword();
    } else {
      c.style = r.Dword();
      r.Dword();  // extended style
    }
    c.x = r.Short(), c.y = r.Short(), c.cx = r.Short(), c.cy = r.Short();
    // A plain template stores 16 bits. Going through short sign-extends 0xFFFF to -1, the same
    // value an extended template's 0xFFFFFFFF gives.
    c.id = t.extended ? static_cast<int>(r.Dword()) : static_cast<short>(r.Word());
    // A predefined class comes back as its ordinal, such as 0x0080 for a button; a class given by
    // name yields 0.
    c.cls = r.NameOrOrdinal(&ignored);
    r.NameOrOrdinal(&c.text);
    // The count is read before the skip starts, so the cursor lands just past that many bytes.
    r.Skip(r.Word());  // creation data
    t.controls.push_back(c);
  }
  return t;
}

struct Module {
  const char* name;
  HMODULE handle;
};

void PrintTo(const Module& m, std::ostream* os) { *os << m.name; }

// The test program itself, and the shipped DLL when the build's is found.
std::vector<Module> Modules() {
  std::vector<Module> modules{{"Program", ::GetModuleHandleW(nullptr)}};
  if (const char* build = std::getenv("ZVX_BUILD_DIR")) {
    std::string path = std::string("Z:") + build + "/ZVXLAB.DLL";
    for (char& c : path) c = c == '/' ? '\\' : c;
    // Mapped as data, the DLL's resources are readable without its entry point running. The handle
    // stays open because the tests use it after this function returns.
    if (HMODULE dll = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
      modules.push_back({"Dll", dll});
    }
  }
  return modules;
}

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR p) {
  // The LONG_PTR carries the vector that Find was given; returning TRUE keeps the enumeration
  // going to the next language.
  reinterpret_cast<std::vector<WORD>*>(p)->push_back(lang);
  return TRUE;
}

// The resource's data in Chinese (Simplified), and every language it is present in.
const BYTE* Find(HMODULE module, LPCWSTR type, int id, std::vector<WORD>* languages) {
  ::EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(id), AddLanguage,
                           reinterpret_cast<LONG_PTR>(languages));
  HRSRC r = ::FindResourceExW(module, type, MAKEINTRESOURCEW(id), kChineseSimplified);
  // The bytes belong to the module and are not freed; a missing resource gives null, which the
  // tests assert on before parsing.
  return r ? static_cast<const BYTE*>(::LockResource(::LoadResource(module, r))) : nullptr;
}

class ResourcesTest : public ::testing::TestWithParam<Module> {};

TEST_P(ResourcesTest, WatchDialogTemplate) {
  std::vector<WORD> languages;
  const BYTE* data = Find(GetParam().handle, MAKEINTRESOURCEW(kDialogType), 1000, &languages);
  ASSERT_NE(data, nullptr);
  // Comparing the whole list also fails when a second language is present.
  EXPECT_EQ(languages, std::vector<WORD>{kChineseSimplified});
  const Template expected{true,
                          WS_EX_NOPARENTNOTIFY,
                          kDialogStyle,
                          0,
                          0,
                          144,
                          46,
                          L"",
                          12,
                          DEFAULT_CHARSET,
                          L"System",
                          {
                              {kStaticClass, -1, 15, 5, 123, 20,
                               WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, kWatchText},
                              {kButtonClass, 1000, 50, 28, 43, 13,
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, L"取消(&C)"},
                          }};
  EXPECT_EQ(Parse(data), expected);
}

TEST_P(ResourcesTest, RetryDialogTemplate) {
  std::vector<WORD> languages;
  const BYTE* data = Find(GetParam().handle, MAKEINTRESOURCEW(kDialogType), 1001, &languages);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(languages, std::vector<WORD>{kChineseSimplified});
  const Template expected{
      false,
      0,
      kDialogStyle,
      0,
      0,
      142,
      48,
      L"",
      10,
      0,
      L"System",
      {
          {kButtonClass, IDCANCEL, 46, 27, 50, 14,
           WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, L"退出(&E)"},
          {kStaticClass, -1, 7, 7, 128, 18, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, kRetryText},
      }};
  EXPECT_EQ(Parse(data), expected);
}

TEST_P(ResourcesTest, StringTableHoldsTheFourTexts) {
  std::vector<WORD> languages;
  // A block holds sixteen consecutive ids and is numbered id / 16 + 1, so id 4 is in block 1.
  const BYTE* data =
      Find(GetParam().handle, MAKEINTRESOURCEW(kStringType), 1, &languages);  // ids 0 to 15
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(languages, std::vector<WORD>{kChineseSimplified});
  std::vector<std::wstring> strings;
  const auto* p = reinterpret_cast<const WORD*>(data);
  for (int i = 0; i < 16; ++i) {
    // Each entry is a length followed by that many UTF-16 units with no terminator; an unused id
    // is a lone zero length.
    const WORD n = *p++;
    strings.emplace_back(reinterpret_cast<const wchar_t*>(p), n);
    p += n;
  }
  // The twelve ids not set below must be empty, so a stray string fails too.
  std::vector<std::wstring> expected(16);
  expected[1] = kWatchText;
  expected[2] = L"取消";
  expected[3] = kRetryText;
  expected[4] = L"退出";
  EXPECT_EQ(strings, expected);
}

INSTANTIATE_TEST_SUITE_P(Modules, ResourcesTest, ::testing::ValuesIn(Modules()),
                         zvx::test::NamedBy<&Module::name>{});

}  // namespace
