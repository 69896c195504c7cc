/*
 * Moves settings into the system tuning dialog's form and back. OpenTuneSystem fills the numeric
 * fields and the baud item, ShowTuneSystem the port list, check boxes and language, and
 * ApplyTuneSystem reads the form back into the settings, stopping at the first field whose text is
 * no integer.
 */
#include "app/tune_system.h"

namespace vestrel {

int BaudItemOfRate(int32_t rate) {
  for (std::size_t i = 0; i < kBaudRates.size(); ++i)
    if (kBaudRates[i] == rate) return static_cast<int>(i);
  return -1;
}

void OpenTuneSystem(const SystemSettings& s, TuneSystemForm& form) {
  // Each value is clamped to its field's range first, and the text shows that clamped position, so
  // a stored value outside the range appears as the nearest bound.
  auto position = [](int32_t value, FieldRange range, int& upDown, std::string& text) {
    upDown = UpDownPosition(value, range);
    text = std::to_string(upDown);
  };
  position(s.TimeOutRead, kTimeOutRange, form.upDownTimeoutRead, form.timeOutRead);
  position(s.TimeOutWrite, kTimeOutRange, form.upDownTimeoutWrite, form.timeOutWrite);
  position(s.RepetSearch, kRepeatRange, form.upDownRepetSearch, form.repetSearch);
  position(s.RepetRead, kRepeatRange, form.upDownRepetRead, form.repetRead);
  const int item = BaudItemOfRate(s.BaudRate);
  // A rate missing from kBaudRates leaves the form's baud item as it was.
  if (item >= 0) form.baudItem = item;
}

void ShowTuneSystem(const SystemSettings& s, TuneSystemForm& form, const std::string& root,
                    const PortProbe& probe) {
  form.ports.clear();
  form.portItem = -1;
  form.writePriborChange = s.WriteChangesOnly;
  form.noSorting = s.NoSorting;
  // A language index outside the list shows the first item.
  form.languageItem = s.LanguageIndex < kLanguageItems.size() ? s.LanguageIndex : 0;
  form.ports = PortsForDialog(s.PortName, root, probe);
  form.portItem = PortItemForName(form.ports, s.PortName, root);
}

bool ApplyTuneSystem(const TuneSystemForm& form, SystemSettings& s, Prompt& prompt) {
  const bool portChosen =
      form.portItem >= 0 && form.portItem < static_cast<int>(form.ports.size());
  // With no valid port item the setting falls back to "COM1".
  s.PortName = portChosen ? form.ports[static_cast<std::size_t>(form.portItem)].name : "COM1";
  if (form.baudItem >= 0 && form.baudItem < static_cast<int>(kBaudRates.size()))
    s.BaudRate = kBaudRates[static_cast<std::size_t>(form.baudItem)];

  // v is shared: convert fills it and the assignment after each call takes it.
  int32_t v = 0;
  auto convert = [&](const std::string& text) {
    if (ParseFieldInteger(text, v)) return true;
    ShowConversionError(prompt, text);
    return false;
  };
  // Fields are checked in order and stored one by one; on a failure s already holds the new port,
  // baud rate and the fields before it, and one error message has been shown.
  if (!convert(form.timeOutRead)) return false;
  s.TimeOutRead = v;
  if (!convert(form.timeOutWrite)) return false;
  s.TimeOutWrite = v;
  if (!convert(form.repetSearch)) return false;
  s.RepetSearch = v;
  if (!convert(form.repetRead)) return false;
  // Only the low byte is kept: a typed 300 is stored as 44.
  s.RepetRead = static_cast<uint8_t>(v);
  s.WriteChangesOnly = form.writePriborChange;
  s.NoSorting = form.noSorting;
  if (form.languageItem >= 0 && form.languageItem < static_cast<int>(kLanguageItems.size()))
    s.LanguageIndex = static_cast<uint8_t>(form.languageItem);
  return true;
}

}  // namespace vestrel
