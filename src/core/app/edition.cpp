/*
 * Keeps the active edition in one process-wide atomic, starting as 2.010. The title, the caption
 * and the sorting warning of the active edition are all picked from it.
 */
#include "app/edition.h"

#include <atomic>

#include "app/startup.h"

namespace vestrel {
namespace {

std::atomic<Edition> g_edition{Edition::V2010};

}  // namespace

Edition ActiveEdition() { return g_edition.load(std::memory_order_relaxed); }

void SetEdition(Edition edition) { g_edition.store(edition, std::memory_order_relaxed); }

const char* EditionVersion(Edition edition) { return edition == Edition::V1052 ? "1.052" : "2.010"; }

const char* ApplicationTitle() { return EarlyEdition() ? kApplicationTitle1052 : kApplicationTitle; }

// Only the 1.052 edition with sorting switched off gets the warning; every other case returns
// null.
const char* CentralReadWarning(bool noSorting) {
  return EarlyEdition() && noSorting ? kNoSortingWarning : nullptr;
}

const char* MainWindowCaption() { return EarlyEdition() ? kMainWindowCaption1052 : kMainWindowCaption; }

}  // namespace vestrel
