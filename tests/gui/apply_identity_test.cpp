// A window stores only what the person set: every device property window of both editions,
// opened on every page over one row, every row, and several rows of images whose bytes all
// differ from the new configuration (and over the new configuration itself), and stored with
// Apply (OK on the device page) without any edit, leaves the image byte for byte as it was.
#include <QtTest>

#include "app/edition.h"
#include "devices/device_window.h"
#include "devices/property_window.h"
#include "files/new_config.h"
#include "main_window_support.h"

using namespace vestrel;
using namespace vestrel::test;
using gui::PropertyWindow;

namespace {

// Every byte moved away from the new configuration by a different amount, never by 0: loaded
// values out of every range, codes no list knows, flags in every combination.
void Scramble(std::vector<uint8_t>& image, unsigned seed) {
  for (std::size_t i = 3; i < image.size(); ++i)
    image[i] = static_cast<uint8_t>(image[i] + 1 + (i * 131 + seed * 977 + (i >> 3) * seed) % 255);
}

// The selections a page is opened on: each record alone, all of them, and every third one.
std::vector<std::vector<int>> Selections(int records) {
  std::vector<std::vector<int>> s;
  for (int r = 0; r < records; ++r) s.push_back({r});
  std::vector<int> all, third;
  for (int r = 0; r < records; ++r) {
    all.push_back(r);
    if (r % 3 == 1) third.push_back(r);
  }
  if (records > 1) s.push_back(all);
  if (third.size() > 1) s.push_back(third);
  return s;
}

std::string Differences(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  std::string d;
  int shown = 0;
  for (std::size_t i = 0; i < before.size() && shown < 8; ++i)
    if (before[i] != after[i]) {
      d += " [" + std::to_string(i) + "] " + std::to_string(before[i]) + "->" + std::to_string(after[i]);
      ++shown;
    }
  return d;
}

// Every window the edition has, over every device type and firmware version of its catalogue.
void EveryWindowKeepsAnUneditedImage(Edition edition) {
  const EditionScope scope(edition);
  StartDirectory dir;
  TMainW w;
  Bus& bus = w.bus();
  int windows = 0;
  uint8_t address = 1;
  // Every window, page and image that changed bytes, with the first selection that did.
  QStringList failures;
  auto check = [&](const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, const std::string& what) {
    if (after == before || (!failures.isEmpty() && failures.back().startsWith(QString::fromStdString(what.substr(0, what.find(" rows "))))))
      return;
    failures << QString::fromStdString(what + Differences(before, after));
  };
  for (unsigned type = 1; type < kCatalogueRows; ++type) {
    if (!CatalogueRowUsed(type)) continue;
    for (int slot = 0; slot < 2; ++slot) {
      if (CatalogueRow(type).Versions[slot].Version == 0) continue;
      QVERIFY(Declare(w, address, static_cast<uint8_t>(type), slot, 5));
      const ModuleEntry& e = bus.modules[address];
      const WindowForm* form = DeviceWindow(e.Type, e.Version);
      if (!form) {
        ++address;
        continue;
      }
      ++windows;
      QVERIFY(files::NewConfiguration(bus, address));
      bus.modules[address].ConfigLoaded = true;
      const FieldTable& table = *WindowFields(*form);
      PropertyWindow win(bus, *form, {});
      std::vector<uint8_t>& image = bus.images.Pair(ImageSlotOf(form->type), address).current;
      const std::vector<uint8_t> factory = image;
      for (unsigned seed = 0; seed < 3; ++seed) {
        image = factory;
        if (seed > 0) Scramble(image, seed);
        const std::vector<uint8_t> before = image;
        for (const PageForm* page : form->pages) {
          const std::string what = std::string(form->name) + " " + page->name + " image " + std::to_string(seed);
          if (std::string_view(page->name) == kModulePage) {
            win.OpenModule(address);
            win.ButtOkClick();
            check(before, image, what);
            image = before;
            continue;
          }
          const FieldGroup* group = FindGroup(table, page->group);
          QVERIFY2(group, what.c_str());
          const lists::ListSelection selection{true, address, 0, -1};
          for (const std::vector<int>& rows : Selections(GroupRecords(*group, e.PanelCount))) {
            win.OpenElements(address, selection, page->name, rows, 0, nullptr);
            QCOMPARE(win.visiblePage(), QString::fromLatin1(page->name));
            win.ButtApplyClick();
            win.ButtOkClick();
            const std::string rowsText = what + " rows " + std::to_string(rows.front()) + ".." +
                                         std::to_string(rows.back()) + " (" + std::to_string(rows.size()) + ")";
            check(before, image, rowsText);
            image = before;
          }
        }
      }
      ++address;
    }
  }
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
  // The early edition has no four-line module and no second-generation panel.
  QCOMPARE(windows, edition == Edition::V2010 ? 11 : 9);
}

}  // namespace

class ApplyIdentityTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWindowOf2010KeepsAnUneditedImage() { EveryWindowKeepsAnUneditedImage(Edition::V2010); }
  void everyWindowOf1052KeepsAnUneditedImage() { EveryWindowKeepsAnUneditedImage(Edition::V1052); }
};

QTEST_MAIN(ApplyIdentityTest)

#include "apply_identity_test.moc"
