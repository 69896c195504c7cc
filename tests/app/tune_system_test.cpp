// The settings dialog as data: opening and showing from the settings, Apply in its order, and
// the numeric fields' key filter, range check and up-down steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "app/tune_system.h"
#include "support/files_fixture.h"

namespace vestrel {
namespace {

// Two ports in list order: item 0 has no description and item 1 has one, and Apply stores the name
// of the selected item.
std::vector<SerialPortInfo> TwoPorts() {
  return {{"ttyS0", "/dev/ttyS0", ""}, {"ttyUSB0", "/dev/ttyUSB0", "FTDI"}};
}

TEST(TuneSystem, OpeningShowsTheSettingsWithinTheUpDownRanges) {
  SystemSettings s;
  s.TimeOutRead = 350;
  s.TimeOutWrite = 5000;
  s.RepetSearch = 0;
  s.RepetRead = 12;
  s.BaudRate = 19200;
  TuneSystemForm f;
  OpenTuneSystem(s, f);
  EXPECT_EQ(f.timeOutRead, "350");
  // 5000 is above the write timeout's up-down maximum of 1000, so the field and the up-down both
  // show 1000; 350 is inside its range and shows unchanged.
  EXPECT_EQ(f.timeOutWrite, "1000");
  // The repeat counts are clamped the same way: 0 rises to the minimum 1 and 12 falls to 9.
  EXPECT_EQ(f.repetSearch, "1");
  EXPECT_EQ(f.repetRead, "9");
  EXPECT_EQ(f.upDownTimeoutWrite, 1000);
  EXPECT_EQ(f.baudItem, 4);

  // A rate that is not an item leaves the selection as it was.
  s.BaudRate = 14400;
  OpenTuneSystem(s, f);
  // 14400 is none of the eight items, so the item 4 that 19200 chose above stays.
  EXPECT_EQ(f.baudItem, 4);
  // BaudItemOfRate inverts kBaudRates for each of its eight entries.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(BaudItemOfRate(kBaudRates[static_cast<std::size_t>(i)]), i);
}

TEST(TuneSystem, ShowingListsThePortsAndSelectsTheConfiguredOne) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.Path("dev"));
  for (const char* n : {"ttyS0", "ttyUSB0"}) std::ofstream(dir.Path("dev/") + n) << "";
  auto open = [](const std::string&) { return true; };
  // The busy probe fails for any path containing ttyUSB0, as if another program held it.
  auto busy = [](const std::string& p) { return p.find("ttyUSB0") == std::string::npos; };

  SystemSettings s;
  s.PortName = "ttyUSB0";
  s.WriteChangesOnly = false;
  s.LanguageIndex = 3;
  TuneSystemForm f;
  // Set beforehand so the check below shows Show choosing the item rather than keeping it: ttyUSB0
  // comes after ttyS0, at item 1.
  f.portItem = 0;
  ShowTuneSystem(s, f, dir.dir(), open);
  ASSERT_EQ(f.ports.size(), 2u);
  EXPECT_EQ(f.portItem, 1);
  EXPECT_FALSE(f.writePriborChange);
  EXPECT_EQ(f.languageItem, 3);

  // The configured port is held by another program: nothing is selected, and Ok stores "COM1".
  ShowTuneSystem(s, f, dir.dir(), busy);
  // Only ttyS0 opens now, and the configured ttyUSB0 is not added outside the list.
  ASSERT_EQ(f.ports.size(), 1u);
  EXPECT_EQ(f.portItem, -1);
  test::ScriptedPrompt prompt;
  ASSERT_TRUE(ApplyTuneSystem(f, s, prompt));
  EXPECT_EQ(s.PortName, "COM1");
}

TEST(TuneSystem, ApplyStoresEveryControl) {
  TuneSystemForm f;
  f.ports = TwoPorts();
  f.portItem = 1;
  f.baudItem = 7;
  f.timeOutRead = "999";
  f.timeOutWrite = "1000";  // reached with the arrows
  f.repetSearch = "0";      // typed below the up-down minimum: stored as typed
  f.repetRead = "0";
  f.writePriborChange = false;
  f.languageItem = 2;
  SystemSettings s;
  // RepetReserve has no control on the form, so Apply leaves the 7 already there; it is the
  // seventh field of the formatted line.
  s.RepetReserve = 7;
  test::ScriptedPrompt prompt;
  ASSERT_TRUE(ApplyTuneSystem(f, s, prompt));
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(s.PortName, "ttyUSB0");
  EXPECT_EQ(s.BaudRate, 115200);
  EXPECT_EQ(s.TimeOutRead, 999);
  EXPECT_EQ(s.TimeOutWrite, 1000);
  EXPECT_EQ(s.RepetSearch, 0);
  EXPECT_EQ(s.RepetRead, 0);
  EXPECT_FALSE(s.WriteChangesOnly);
  EXPECT_EQ(s.LanguageIndex, 2);
  EXPECT_EQ(s.RepetReserve, 7);
  EXPECT_EQ(FormatSettings(s), "ttyUSB0 115200 999 1000 0 0 7 2|");
}

TEST(TuneSystem, AnEmptyFieldStopsApplyAfterWhatCameBefore) {
  // The expected values after Apply stops. Fields before the empty one are stored (50, 60, 3), and
  // the rest keep the defaults 200, 200 and 2.
  struct Case {
    const char* field;
    int32_t read, write, search;
  } cases[] = {
      {"timeOutRead", 200, 200, 2},
      {"timeOutWrite", 50, 200, 2},
      {"repetSearch", 50, 60, 2},
      {"repetRead", 50, 60, 3},
  };
  for (const Case& c : cases) {
    TuneSystemForm f;
    f.ports = TwoPorts();
    f.portItem = 0;
    f.baudItem = 0;
    // Moved in whole (GCC 12 misjudges the copy of a short literal into a string at -O2).
    f.timeOutRead = std::string("50");
    f.timeOutWrite = std::string("60");
    f.repetSearch = std::string("3");
    f.repetRead = std::string("4");
    f.writePriborChange = false;
    f.languageItem = 1;
    // The conditional chain below yields a reference to the field the case names, and the
    // assignment empties it.
    const std::string field = c.field;
    (field == "timeOutRead"    ? f.timeOutRead
     : field == "timeOutWrite" ? f.timeOutWrite
     : field == "repetSearch"  ? f.repetSearch
                               : f.repetRead) = "";
    SystemSettings s;
    test::ScriptedPrompt prompt;
    EXPECT_FALSE(ApplyTuneSystem(f, s, prompt)) << c.field;
    ASSERT_EQ(prompt.shown.size(), 1u) << c.field;
    EXPECT_EQ(prompt.shown[0].caption, "Ошибка");
    EXPECT_EQ(prompt.shown[0].text, "\"\" не является целым числом.");
    // Port and rate come first and are stored; from the empty field on nothing is.
    EXPECT_EQ(s.PortName, "ttyS0") << c.field;
    EXPECT_EQ(s.BaudRate, 1200) << c.field;
    EXPECT_EQ(s.TimeOutRead, c.read) << c.field;
    EXPECT_EQ(s.TimeOutWrite, c.write) << c.field;
    EXPECT_EQ(s.RepetSearch, c.search) << c.field;
    // RepetRead, WriteChangesOnly and LanguageIndex keep their defaults in every case, since they
    // are stored after the numeric fields.
    EXPECT_EQ(s.RepetRead, 2) << c.field;
    EXPECT_TRUE(s.WriteChangesOnly) << c.field;
    EXPECT_EQ(s.LanguageIndex, 0) << c.field;
  }
}

TEST(NumericField, KeyFilterPassesDigitsAndBackspaceOnly) {
  for (char32_t ch = U'0'; ch <= U'9'; ++ch) EXPECT_TRUE(NumericKeyPasses(ch));
  // 8 is the backspace key code.
  EXPECT_TRUE(NumericKeyPasses(8));
  // Signs, space, Enter, Escape, a control character and digits of other scripts are refused.
  for (char32_t ch : {U'a', U'-', U'+', U' ', U'.', U'\r', U'\x1b', U'\x16', U'\u0660', U'٣'})
    EXPECT_FALSE(NumericKeyPasses(ch)) << static_cast<unsigned>(ch);
}

TEST(NumericField, TextConversionIsStrict) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {{"0", true, 0},           {"007", true, 7},       {"-12", true, -12},
               {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
               {"2147483648", false, 0}, {"", false, 0},         {"-", false, 0},
               {"12a", false, 0},        {" 12", false, 0},      {"99999999999999999999", false, 0}};
  // Only an optional minus followed by decimal digits within the int32 range passes. INT32_MAX +
  // 1, empty text, a lone sign, a trailing letter and a leading space all fail.
  for (const Case& c : cases) {
    // Preset so that a successful parse shows it wrote the value; after a failure the value is not
    // checked.
    int32_t v = -99;
    EXPECT_EQ(ParseFieldInteger(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// Tag 10127 gives 1..127: 0 becomes 1, and 128 or an overflowing 99999999999 becomes 127. Empty
// text and "001" are left as typed and not reported as corrected.
TEST(NumericField, LeavingAFieldClampsToTheTagRange) {
  struct Case {
    int tag;
    const char* text;
    const char* after;
    bool corrected;
  } cases[] = {
      {10127, "", "", false},      {10127, "0", "1", true},    {10127, "128", "127", true},
      {10127, "127", "127", false}, {10127, "001", "001", false}, {5, "6", "5", true},
      {20030, "1", "2", true},     {10127, "99999999999", "127", true},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(ClampFieldText(text, RangeOfTag(c.tag)), c.corrected) << c.tag << " " << c.text;
    EXPECT_EQ(text, c.after) << c.tag << " " << c.text;
  }
  // Up-down tags have their own ranges: 8191 tops out at 8191, and 100255 starts at 1.
  EXPECT_EQ(RangeOfUpDownTag(8191).maximum, 8191);
  EXPECT_EQ(RangeOfUpDownTag(100255).minimum, 1);
}

TEST(NumericField, UpDownStepsFromTheFieldWithoutWrapping) {
  const FieldRange r = kTimeOutRange;
  // The arguments are the field text, the last up-down position, the range, the direction (true is
  // up) and an optional unit; a step stops at the range ends instead of wrapping.
  EXPECT_EQ(UpDownStep("999", 200, r, true), 1000);
  EXPECT_EQ(UpDownStep("1000", 200, r, true), 1000);
  EXPECT_EQ(UpDownStep("0", 200, r, false), 0);
  EXPECT_EQ(UpDownStep("", 200, r, true), 201);  // an empty field steps from the last position
  EXPECT_EQ(UpDownStep("0", 5, kRepeatRange, true), 2);  // typed 0 is taken as the minimum
  // 5000 is above the maximum, so it is taken as 1000 and then stepped down to 999.
  EXPECT_EQ(UpDownStep("5000", 0, r, false), 999);
  // A field kept in units moves to the next multiple of its unit, within the range.
  const FieldRange filter{0, 1275};
  EXPECT_EQ(UpDownStep("1235", 0, filter, true, 5), 1240);
  // 1237 is not a multiple of 5, so up goes to 1240 and down to 1235, not by a full step of 5.
  EXPECT_EQ(UpDownStep("1237", 0, filter, true, 5), 1240);
  EXPECT_EQ(UpDownStep("1237", 0, filter, false, 5), 1235);
  EXPECT_EQ(UpDownStep("1275", 0, filter, true, 5), 1275);
  EXPECT_EQ(UpDownStep("3", 0, filter, false, 5), 0);
  // 1990 up with unit 50 reaches 2000, which is both the next multiple and the maximum.
  EXPECT_EQ(UpDownStep("1990", 0, FieldRange{0, 2000}, true, 50), 2000);
}

}  // namespace
}  // namespace vestrel
