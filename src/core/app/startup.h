// What the program is called and how its command line is read.
#pragma once

#include <string>
#include <vector>

namespace vestrel {

// The application title (task bar) and the main window's caption (a catalogue key).
inline constexpr const char* kApplicationTitle = "Ралеф-АПС v2.010";
inline constexpr const char* kMainWindowCaption =
    "Настройка системы пожарной сигнализации (Vestrel v2.010)";

// The program's one switch: exactly one argument, exactly "/code" (case matters). The
// arguments exclude the program name.
bool IsCodeSwitch(const std::vector<std::string>& arguments);

}  // namespace vestrel
