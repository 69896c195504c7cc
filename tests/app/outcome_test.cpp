// The result an operation ends with: its exit codes, and its notices rendered in each language
// exactly as the messages they replace were written.
#include <gtest/gtest.h>

#include "app/i18n.h"
#include "app/outcome.h"
#include "files/file_io.h"
#include "support/files_fixture.h"

namespace vestrel {
namespace {

TEST(Outcome, EachEndHasTheToolsExitCode) {
  const std::pair<OutcomeCode, int> cases[] = {
      {OutcomeCode::Ok, 0},       {OutcomeCode::Failed, 1},    {OutcomeCode::PortError, 3},
      {OutcomeCode::NoDevice, 4}, {OutcomeCode::FileError, 5},
  };
  for (const auto& [code, exit] : cases) EXPECT_EQ(ExitCode(code), exit) << static_cast<int>(code);
  // Taking another result keeps the first failure and every notice in order.
  Result r;
  r.Take(Result(OutcomeCode::NoDevice, Attention("a"))).Take(Result(OutcomeCode::FileError, Attention("b")));
  EXPECT_EQ(r.code, OutcomeCode::NoDevice);
  EXPECT_EQ(test::NoticeTexts(r), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(r);
  EXPECT_TRUE(Result());
}

class OutcomeTexts : public ::testing::Test {
 protected:
  void TearDown() override { UseLanguage(""); }
};

TEST_F(OutcomeTexts, NoticesRenderTheirArgumentsInEachLanguage) {
  const Notice plain = Attention("Файл конфигурации запорчен!");
  // A text without conversions takes its arguments after it, a printf text puts them in.
  const Notice appended = Attention("Прибор: адрес - ", {5LL, std::string(", x\ny")});
  const Notice printf{"", "Поиск приборов прерван на адресе %d. Найдено приборов: %d.", {12LL, 3LL},
                      PromptIcon::Information};
  const Result saved = files::SaveFailure("/no/where.dmp", "");
  ASSERT_EQ(saved.notices.size(), 1u);
  EXPECT_EQ(saved.code, OutcomeCode::FileError);
  EXPECT_EQ(saved.notices[0].icon, PromptIcon::Error);
  struct Case {
    const char* language;
    std::string caption, plain, appended, printf, saved;
  } cases[] = {
      {"", "Внимание", "Файл конфигурации запорчен!", "Прибор: адрес - 5, x\ny",
       "Поиск приборов прерван на адресе 12. Найдено приборов: 3.",
       "Не удалось сохранить файл конфигурации!\n/no/where.dmp"},
      {"EN", "Attention", "The configuration file is corrupted!", "Device: address - 5, x\ny",
       "The device search stopped at address 12. Devices found: 3.",
       "The configuration file could not be saved!\n/no/where.dmp"},
      {"UK", "Увага", "Файл конфігурації пошкоджено!", "Прилад: адреса - 5, x\ny",
       "Пошук приладів перервано на адресі 12. Знайдено приладів: 3.",
       "Не вдалося зберегти файл конфігурації!\n/no/where.dmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    UseLanguage(c.language);
    EXPECT_EQ(plain.Caption(), c.caption);
    EXPECT_EQ(plain.Text(), c.plain);
    EXPECT_EQ(appended.Text(), c.appended);
    EXPECT_EQ(printf.Caption(), "");
    EXPECT_EQ(printf.Text(), c.printf);
    EXPECT_EQ(saved.notices[0].Caption(), c.caption);
    EXPECT_EQ(saved.notices[0].Text(), c.saved);
  }
}

}  // namespace
}  // namespace vestrel
