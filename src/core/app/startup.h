// What the program is called and how its command line is read.
#pragma once

#include <string>
#include <vector>

#include "app/i18n.h"

namespace vestrel {

// The application title (task bar) and the main window's caption (a catalogue key).
inline constexpr const char* kApplicationTitle = "Ралеф-АПС v2.010";
inline constexpr const char* kMainWindowCaption =
    N_("Настройка системы пожарной сигнализации (Vestrel v2.010)");
// The same of the earlier edition (app/edition.h chooses).
inline constexpr const char* kApplicationTitle1052 = "Ралеф-АПС v1.052";
inline constexpr const char* kMainWindowCaption1052 =
    N_("Настройка системы пожарной сигнализации (Vestrel v1.052)");

// The program's one switch: exactly one argument, exactly "/code" (case matters). The
// arguments exclude the program name.
bool IsCodeSwitch(const std::vector<std::string>& arguments);

}  // namespace vestrel
