// The two refusals of an address change in every interface language, and as the windows that
// do not translate them show them.
#include <gtest/gtest.h>

#include "app/i18n.h"
#include "bus/address_clock.h"

namespace vestrel {
namespace {

TEST(AddressChangeTexts, BothRefusalsInEveryLanguage) {
  struct Case {
    const char* language;
    bool translate;
    const char* taken;
    const char* answers;
  };
  const Case cases[] = {
      {"", true, "Новый адрес уже занят прибором: адрес - 7, тип - Ралеф-ТАРВВ\nИзменить адрес прибора невозможно!",
       "По новому адресу обнаружен прибор: адрес - 11, тип - \nИзменить адрес прибора невозможно!"},
      {"EN", true, "New address already occupied by the device: address - 7, type - Ралеф-ТАРВВ\nYou can not change the address of the device!",
       "A device was found at the new address: address - 11, type - \nYou can not change the address of the device!"},
      {"UK", true, "Нова адреса вже зайнята приладом: адреса - 7, тип - Ралеф-ТАРВВ\nЗмінити адресу приладу неможливо!",
       "За новою адресою виявлено прилад: адреса - 11, тип - \nЗмінити адресу приладу неможливо!"},
      // The ventilation and pump cabinet windows show the fragments as they stand.
      {"EN", false, "Новый адрес уже занят прибором: адрес - 7, тип - Ралеф-ТАРВВ\nИзменить адрес прибора невозможно!",
       "По новому адресу обнаружен прибор: адрес - 11, тип - \nИзменить адрес прибора невозможно!"},
  };
  const std::string dir = std::string(VESTREL_BIN_DIR) + "/locale";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.translate ? "" : " untranslated"));
    UseLanguage(c.language, dir);
    EXPECT_EQ(AddressTakenText(7, 20, c.translate), c.taken);
    EXPECT_EQ(AddressAnswersText(11, 9, c.translate), c.answers);  // type 9: no catalogue name
  }
  UseLanguage("", dir);
}

}  // namespace
}  // namespace vestrel
