/*
 * Tests language handling: catalogue lookup through _() after UseLanguage, the language code
 * derived from the locale variables, the settings index that maps to a code, and where the
 * catalogue folder is found. The LanguageEnvironment fixture saves and unsets the four locale
 * variables and records LC_MESSAGES before each test. It restores both afterwards and leaves no
 * catalogue in use, so each test sees only what Environment sets.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/i18n.h"
#include "support/files_fixture.h"

namespace vestrel {
namespace {

// Environment indexes its four arguments into this array, so the order must match its parameters.
constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Puts the language variables and the process locale back as they were, and leaves the
// program without a catalogue.
class LanguageEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kLocaleVariables) {
      const char* v = std::getenv(name);
      // Unset is stored as nullopt rather than an empty string, because an empty variable and an
      // unset one are not the same, as the SystemLanguage cases with "" show.
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
      unsetenv(name);
    }
    // A null locale argument only queries. "C" stands in if the query yields nothing, so TearDown
    // always has a name to restore.
    const char* messages = setlocale(LC_MESSAGES, nullptr);
    savedMessages_ = messages ? messages : "C";
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    // Resetting every category to "C" first, then LC_MESSAGES alone, undoes whatever Environment's
    // setlocale(LC_ALL, "") set. UseLanguage("") drops the catalogue so no later test inherits a
    // language.
    setlocale(LC_ALL, "C");
    setlocale(LC_MESSAGES, savedMessages_.c_str());
    UseLanguage("");
  }
  // Sets the variables (nullptr = unset) and the process locale from them, as a program does
  // at start.
  static void Environment(const char* language, const char* all, const char* messages,
                          const char* lang) {
    const char* values[] = {language, all, messages, lang};
    for (int i = 0; i < 4; ++i) {
      if (values[i]) setenv(kLocaleVariables[i], values[i], 1);
      else unsetenv(kLocaleVariables[i]);
    }
    // The empty name makes the locale follow the variables just set; without it the tests would
    // see the locale of the test runner.
    setlocale(LC_ALL, "");
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
  std::string savedMessages_;
};

using Catalogue = LanguageEnvironment;

TEST_F(Catalogue, EachLanguageCodeSelectsItsCatalogueUnderABareLocale) {
  struct Case {
    const char* lc_all;
    const char* code;
    const char* key;
    const char* expected;
  };
  // Even under a bare C or POSIX locale the code picks its catalogue; for example RU turns "Ок"
  // into "Да", while an empty code returns the key itself.
  const Case cases[] = {
      {"C", "EN", "Выйти", "Exit"},
      {"POSIX", "EN", "Выйти", "Exit"},
      {"C", "UK", "Выйти", "Вийти"},
      {"POSIX", "RU", "Ок", "Да"},
      {"C", "RU", "Тут эта :", "Ошибка связи :"},
      {"C", "RU", "Выйти", "Выйти"},  // the Russian catalogue has only its seven entries
      {"C", "", "Ок", "Ок"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all) + " " + c.code + " " + c.key);
    Environment(nullptr, c.lc_all, nullptr, nullptr);
    UseLanguage(c.code);
    EXPECT_STREQ(_(c.key), c.expected);
    // CurrentLanguage reports the code exactly as passed, including "".
    EXPECT_EQ(CurrentLanguage(), c.code);
  }
}

TEST_F(Catalogue, EmptyCodeShowsTheKeysWhateverTheEnvironmentSays) {
  Environment("en", nullptr, nullptr, "en_US.UTF-8");
  UseLanguage("EN");
  ASSERT_STREQ(_("Выйти"), "Exit");
  UseLanguage("");
  EXPECT_STREQ(_("Выйти"), "Выйти");
  EXPECT_STREQ(_("Ок"), "Ок");
}

TEST_F(Catalogue, LanguageCanBeChangedWithinOneProcess) {
  Environment(nullptr, "C", nullptr, nullptr);
  UseLanguage("UK");
  EXPECT_STREQ(_("Файл"), "Файл");
  EXPECT_STREQ(_("Свойства"), "Властивості");
  UseLanguage("EN");
  EXPECT_STREQ(_("Свойства"), "Properties");
  EXPECT_EQ(_(std::string("Свойства")), "Properties");
}

TEST_F(Catalogue, EmptyAndUnknownTextsComeBackUnchanged) {
  Environment(nullptr, "C", nullptr, nullptr);
  UseLanguage("EN");
  EXPECT_STREQ(_(""), "");  // not the catalogue header
  EXPECT_STREQ(_("такого текста нет в каталоге"), "такого текста нет в каталоге");
  // A null text passes through as null.
  EXPECT_EQ(_(nullptr), nullptr);
}

TEST_F(Catalogue, BareLocaleIsRaisedSoTheLanguageVariableCounts) {
  Environment(nullptr, "C", nullptr, nullptr);
  // Under LC_ALL=C, EnsureMessagesLocale must move LC_MESSAGES off C/POSIX. The test then checks
  // that the message locale is neither.
  ASSERT_TRUE(EnsureMessagesLocale());
  const std::string messages = setlocale(LC_MESSAGES, nullptr);
  EXPECT_NE(messages, "C");
  EXPECT_NE(messages, "POSIX");
}

using SystemLanguage = LanguageEnvironment;

TEST_F(SystemLanguage, FirstSetVariableDecides) {
  struct Case {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
    const char* expected;
  };
  // Empty variables count as unset ("" LANGUAGE falls through to LANG), and empty LANGUAGE entries
  // are skipped (":ru" gives RU). Only the first entry of LANGUAGE is used, so "de:en" gives ""
  // rather than EN. "C" in LC_ALL decides before the Russian LC_MESSAGES. Matching ignores case
  // ("EN_us" gives EN).
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, ""},
      {nullptr, nullptr, nullptr, "ru_RU.UTF-8", "RU"},
      {nullptr, nullptr, nullptr, "en_GB", "EN"},
      {nullptr, nullptr, nullptr, "uk", "UK"},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", ""},
      {nullptr, nullptr, nullptr, "C.UTF-8", ""},
      {nullptr, nullptr, nullptr, "POSIX", ""},
      {nullptr, nullptr, "uk_UA.UTF-8", "en_US.UTF-8", "UK"},
      {nullptr, "C", "ru_RU.UTF-8", "ru_RU.UTF-8", ""},
      {nullptr, "ru_RU.UTF-8@euro", nullptr, "en_US.UTF-8", "RU"},
      {"uk:ru", "en_US.UTF-8", nullptr, "en_US.UTF-8", "UK"},
      {"de:en", nullptr, nullptr, "en_US.UTF-8", ""},
      {":ru", nullptr, nullptr, "en_US.UTF-8", "RU"},
      {"", nullptr, nullptr, "en_US.UTF-8", "EN"},
      {":", nullptr, "", "ru_RU", "RU"},
      {"EN_us", nullptr, nullptr, nullptr, "EN"},
  };
  for (const Case& c : cases) {
    // Unset shows as "-" and an empty value as "''", so the two stay apart in a failure message.
    auto show = [](const char* v) { return v ? std::string("'") + v + "'" : std::string("-"); };
    SCOPED_TRACE(show(c.language) + " " + show(c.all) + " " + show(c.messages) + " " + show(c.lang));
    Environment(c.language, c.all, c.messages, c.lang);
    EXPECT_EQ(SystemLanguageCode(), c.expected);
  }
}

TEST_F(SystemLanguage, SettingsIndexNamesTheLanguageAndZeroAsksTheSystem) {
  Environment(nullptr, nullptr, nullptr, "uk_UA.UTF-8");
  // Index 0 follows the system (uk_UA gives UK), while 1 to 3 name RU, UK and EN outright.
  EXPECT_EQ(LanguageCodeForIndex(0), "UK");
  EXPECT_EQ(LanguageCodeForIndex(1), "RU");
  EXPECT_EQ(LanguageCodeForIndex(2), "UK");
  EXPECT_EQ(LanguageCodeForIndex(3), "EN");
  // A language without a catalogue, or none at all, is the Russian catalogue, never the bare keys.
  for (const char* lang : {"fr_FR.UTF-8", "C.UTF-8", "POSIX"}) {
    Environment(nullptr, nullptr, nullptr, lang);
    EXPECT_EQ(LanguageCodeForIndex(0), "RU") << lang;
  }
  Environment(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(LanguageCodeForIndex(0), "RU");
  EXPECT_EQ(LanguageCodeForIndex(3), "EN");
}

// The build folder keeps its catalogues beside the programs; an installed program finds them
// in the data folder of its prefix; with neither, the folder beside it is named (and the keys
// are shown).
TEST(CatalogueFolder, BesideTheProgramElseTheInstalledDataFolder) {
  struct Case {
    bool beside, installed;
    const char* expected;
  };
  const Case cases[] = {
      {true, true, "bin/locale"},
      {false, true, "bin/../share/vestrel/locale"},
      {false, false, "bin/locale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Each case builds its own prefix so folders from one case cannot satisfy the next.
    // weakly_canonical resolves "bin/../share" so it compares equal to the found path.
    test::TempDir prefix;
    std::filesystem::create_directories(prefix.Path("bin"));
    if (c.beside) std::filesystem::create_directories(prefix.Path("bin/locale/en/LC_MESSAGES"));
    if (c.installed) std::filesystem::create_directories(prefix.Path("share/vestrel/locale/en/LC_MESSAGES"));
    EXPECT_EQ(std::filesystem::weakly_canonical(CatalogueDirectory(prefix.Path("bin"))),
              std::filesystem::weakly_canonical(prefix.Path(c.expected)));
  }
}

}  // namespace
}  // namespace vestrel
