// The two editions built from these sources: 2.010 (Vestrel2010_ML, the program as it is now)
// and the earlier 1.052 (Vestrel1052_ML). They differ in a few catalogue rows and limits, not
// in code: no four-line module and no second-generation panel in 1.052, its central unit is the
// firmware 1.00 unit with a 49,096-byte memory, its panel image is 1,394 bytes with panel nodes
// numbered from 1, its CSV table is one file of loops and zones, its exchanges ask no question
// of their own about a reply of the wrong length, and its settings dialog can switch the sorting
// of zones and loops off.
//
// Each program chooses its edition once in main, before anything reads the catalogue; the
// command-line tool takes it from --edition. The default is 2.010.
#pragma once

#include "app/i18n.h"

namespace vestrel {

enum class Edition { V2010, V1052 };

Edition ActiveEdition();
void SetEdition(Edition edition);
inline bool EarlyEdition() { return ActiveEdition() == Edition::V1052; }

// "2.010" or "1.052".
const char* EditionVersion(Edition edition);

// The application title and the main window's caption (a catalogue key) of the edition.
const char* ApplicationTitle();
const char* MainWindowCaption();

// The 1.052 edition's warning after a completed central unit read while the sorting of zones
// and loops is switched off (NoSorting): it replaces the main window's caption, and the window
// turns yellow. Null when the window keeps, or gets back, its normal caption and colour.
inline constexpr const char* kNoSortingWarning =
    N_("Внимание! Зоны и шлейфы не сортируются: режим только для Ралеф-УЛМА серии 1.00");
const char* CentralReadWarning(bool noSorting);

// Sets an edition for as long as it lives and then puts the previous one back (tests).
class EditionScope {
 public:
  explicit EditionScope(Edition edition) : previous_(ActiveEdition()) { SetEdition(edition); }
  ~EditionScope() { SetEdition(previous_); }
  EditionScope(const EditionScope&) = delete;
  EditionScope& operator=(const EditionScope&) = delete;

 private:
  Edition previous_;
};

}  // namespace vestrel
