/*
 * Finds the serial devices under a root directory and describes them for the settings dialog.
 * ListSerialPorts gathers names from sys/class/tty entries that have a device link and from dev/
 * names with known driver prefixes, sorts them naturally, keeps those whose device file the probe
 * accepts, and asks SerialPortDescription for a text read from sysfs attributes.
 * PortNameDevicePath maps settings names such as "COM3" to device files; PortItemForName and
 * PortsForDialog match the configured name against the list, by name first and then by canonical
 * path.
 */
#include "app/serial_ports.h"

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
#include <tuple>

namespace fs = std::filesystem;

namespace vestrel {
namespace {

// /dev names of the usual serial drivers; each is followed by the port number.
constexpr std::array<std::string_view, 14> kSerialPrefixes = {
    "ttyS",    "ttyUSB", "ttyACM", "ttyAMA", "ttyO",    "ttySAC",  "ttymxc",
    "ttyTHS",  "ttyXRUSB", "ttyMFD", "ttyHS", "ttyGS", "ttyCH341USB", "rfcomm"};

bool HasSerialPrefix(std::string_view name) {
  for (std::string_view prefix : kSerialPrefixes) {
    // The name must be longer than the prefix and the rest must be digits: "ttyS0" passes, "ttyS"
    // and "ttyS0a" do not.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    if (std::all_of(rest.begin(), rest.end(), [](unsigned char c) { return std::isdigit(c); }))
      return true;
  }
  return false;
}

// Orders "ttyS2" before "ttyS10": the text before the trailing number, then the number.
bool NaturalLess(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    std::size_t digits = s.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
    std::string number = s.substr(digits);
    // An all-zero number such as "00" has no non-zero character; min turns npos into the size, so
    // the whole number is erased rather than failing.
    number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
    // The tuple compares the stem, then the number's length without leading zeros, then its
    // digits, then the whole name: "ttyS2" gives (ttyS, 1, "2") and "ttyS10" gives (ttyS, 2,
    // "10"), so 2 sorts first; the last member keeps "ttyS02" and "ttyS2" distinct.
    return std::make_tuple(s.substr(0, digits), number.size(), number, s);
  };
  return split(a) < split(b);
}

// The first line of a small sysfs file, without control characters and outer blanks.
std::string ReadAttribute(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  // At most 256 bytes are read; gcount then trims the buffer to what actually arrived.
  std::string text(256, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  text = text.substr(0, text.find('\n'));
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

std::string DevFile(const std::string& root, const std::string& name) {
  return (fs::path(root) / "dev" / name).lexically_normal().string();
}

fs::path Canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(path, ec);
  // On error the path is only normalised lexically, so comparisons of paths still have something
  // to work with.
  return ec ? fs::path(path).lexically_normal() : p;
}

}  // namespace

bool ProbeSerialPort(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios tio{};
  // tcgetattr succeeds only on a terminal, so plain files and other devices are refused.
  bool usable = ::tcgetattr(fd, &tio) == 0;
  if (usable) {
    // Another program that uses the port holds its lock: the port is not offered then.
    usable = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // The lock is released at once; it is only tested, not kept.
    if (usable) ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return usable;
}

std::string SerialPortDescription(const std::string& root, const std::string& name) {
  std::error_code ec;
  // The device link is resolved into the sys/devices tree; a tty without one gets no description.
  const fs::path device = fs::canonical(fs::path(root) / "sys/class/tty" / name / "device", ec);
  if (ec) return {};
  const fs::path devices = Canonical((fs::path(root) / "sys/devices").string());

  // A USB adapter: its interface lies below the USB device that carries maker and product.
  fs::path dir = device;
  // Up to four levels are climbed, stopping at sys/devices or as soon as the parent lies outside
  // it, so no attribute outside the device tree is read.
  for (int level = 0; level < 4; ++level) {
    const std::string product = ReadAttribute(dir / "product");
    if (!product.empty()) {
      const std::string maker = ReadAttribute(dir / "manufacturer");
      // "Arduino (www.arduino.cc)" and "Arduino Uno" name the maker once.
      const std::string makerWord = maker.substr(0, maker.find(' '));
      // The prefix test ignores case; a maker whose first word does not begin the product is put
      // in front of it.
      std::string text = maker.empty() || StartsWithNoCase(product, makerWord)
                             ? product
                             : maker + " " + product;
      const std::string serial = ReadAttribute(dir / "serial");
      if (!serial.empty()) text += " (" + serial + ")";
      return text;
    }
    const fs::path parent = dir.parent_path();
    if (parent == dir || dir == devices) break;
    const auto rel = parent.lexically_relative(devices);
    // A first component ".." means the parent is outside sys/devices; an empty result means the
    // two paths cannot be related.
    if (rel.empty() || *rel.begin() == "..") break;
    dir = parent;
  }
  // A port the firmware names (ACPI).
  std::string text = ReadAttribute(device / "firmware_node" / "description");
  if (text.empty()) text = ReadAttribute(device / "interface");
  return text;
}

std::vector<SerialPortInfo> ListSerialPorts(const std::string& root, const PortProbe& probe) {
  // A set merges names found both in sys/class/tty and in dev/.
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(root) / "sys/class/tty", ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code e2;
    if (fs::exists(it->path() / "device", e2)) names.insert(it->path().filename().string());
  }
  ec.clear();
  for (fs::directory_iterator it(fs::path(root) / "dev", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (HasSerialPrefix(name)) names.insert(name);
  }

  std::vector<std::string> ordered(names.begin(), names.end());
  // The set's plain text order would put "ttyS10" before "ttyS2"; NaturalLess replaces it.
  std::sort(ordered.begin(), ordered.end(), NaturalLess);
  std::vector<SerialPortInfo> ports;
  for (const std::string& name : ordered) {
    const std::string path = DevFile(root, name);
    std::error_code e2;
    // A name seen only in sysfs may have no file under dev/; such names and directories are
    // skipped.
    if (!fs::exists(path, e2) || fs::is_directory(path, e2)) continue;
    // An empty probe lists no port at all.
    if (!probe || !probe(path)) continue;
    ports.push_back({name, path, SerialPortDescription(root, name)});
  }
  return ports;
}

std::string PortNameDevicePath(const std::string& name, const std::string& root) {
  // An absolute path is used as it stands and ignores root.
  if (!name.empty() && name[0] == '/') return name;
  if (name.size() > 3 && name.compare(0, 3, "COM") == 0 &&
      std::all_of(name.begin() + 3, name.end(),
                  [](unsigned char c) { return std::isdigit(c); })) {
    // At most six digits are converted, so stoul cannot overflow; "COM3" gives dev/ttyS2, while
    // "COM0" gives n = 0 and falls through to dev/COM0.
    const unsigned long n = std::stoul(name.substr(3, 6));
    if (n >= 1) return DevFile(root, "ttyS" + std::to_string(n - 1));
  }
  return DevFile(root, name);
}

int PortItemForName(const std::vector<SerialPortInfo>& ports, const std::string& configured,
                    const std::string& root) {
  // An exact name match wins before any path is resolved.
  for (std::size_t i = 0; i < ports.size(); ++i)
    if (ports[i].name == configured) return static_cast<int>(i);
  if (configured.empty()) return -1;
  // Example: "COM1" resolves to dev/ttyS0 and matches a listed ttyS0 through their canonical
  // paths.
  const fs::path device = Canonical(PortNameDevicePath(configured, root));
  for (std::size_t i = 0; i < ports.size(); ++i)
    if (Canonical(ports[i].path) == device) return static_cast<int>(i);
  return -1;
}

std::vector<SerialPortInfo> PortsForDialog(const std::string& configured, const std::string& root,
                                           const PortProbe& probe) {
  std::vector<SerialPortInfo> ports = ListSerialPorts(root, probe);
  if (configured.empty()) return ports;
  const int item = PortItemForName(ports, configured, root);
  if (item >= 0) {
    // The same device under the name the settings know it by ("COM1" for ttyS0): Ok keeps it.
    ports[static_cast<std::size_t>(item)].name = configured;
  } else {
    const std::string path = PortNameDevicePath(configured, root);
    // A configured port that is neither listed nor openable is left out, and the dialog then has
    // no item for it.
    if (probe && probe(path)) ports.push_back({configured, path, {}});
  }
  return ports;
}

std::string PortItemText(const SerialPortInfo& port) {
  return port.description.empty() ? port.name : port.name + " \u2014 " + port.description;
}

}  // namespace vestrel
