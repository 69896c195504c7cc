// The ports the settings dialog offers, against a folder that stands for the system's dev/ and
// sys/, and the probe against real pseudo-terminals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/serial_ports.h"
#include "support/files_fixture.h"

namespace fs = std::filesystem;

namespace vestrel {
namespace {

void Touch(const fs::path& p, const std::string& text = {}) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// A system with an FTDI adapter, an Arduino, a firmware-named port, legacy ttyS ports (one held
// by another program, one without its device file), a virtual console, and a serial device of
// a driver the prefixes do not know.
class FakeSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.dir();
    for (const char* name : {"ttyS0", "ttyS1", "ttyS2", "ttyS10", "ttyUSB0", "ttyACM1", "tty0",
                             "ttyXYZ9", "ttyUSBx", "console"})
      Touch(fs::path(root) / "dev" / name);
    fs::create_directories(fs::path(root) / "dev/pts");

    const fs::path usb = fs::path(root) / "sys/devices/pci0000:00/0000:00:14.0/usb1";
    Touch(usb / "1-1/manufacturer", "FTDI\n");
    Touch(usb / "1-1/product", "FT232R USB UART\n");
    Touch(usb / "1-1/serial", "A50285BI\n");
    fs::create_directories(usb / "1-1/1-1:1.0/ttyUSB0");
    Touch(usb / "1-2/manufacturer", "Arduino (www.arduino.cc)\n");
    Touch(usb / "1-2/product", "Arduino Uno\n");
    Touch(usb / "1-2/1-2:1.0/interface", "CDC Abstract Control Model\n");
    const fs::path pnp = fs::path(root) / "sys/devices/pnp0/00:04";
    Touch(pnp / "firmware_node/description", "Communications Port\n");
    fs::create_directories(fs::path(root) / "sys/devices/platform/serial8250");
    fs::create_directories(fs::path(root) / "sys/devices/platform/xyz");

    Link("ttyUSB0", "devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB0");
    Link("ttyACM1", "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0");
    Link("ttyS0", "devices/pnp0/00:04");
    for (const char* name : {"ttyS1", "ttyS2", "ttyS10", "ttyS5"})
      Link(name, "devices/platform/serial8250");
    Link("ttyXYZ9", "devices/platform/xyz");
    fs::create_directories(fs::path(root) / "sys/class/tty/tty0");  // no device behind it
  }

  // sys/class/tty/<name>/device -> sys/<target>, as a relative link.
  void Link(const std::string& name, const std::string& target) {
    const fs::path d = fs::path(root) / "sys/class/tty" / name;
    fs::create_directories(d);
    fs::create_directory_symlink(fs::path("../../..") / target, d / "device");
  }

  std::vector<std::string> Names(const std::vector<SerialPortInfo>& ports) {
    std::vector<std::string> n;
    for (const auto& p : ports) n.push_back(p.name);
    return n;
  }

  test::TempDir dir;
  std::string root;
  // Opens what exists, except ttyS2, which another program holds.
  PortProbe probe = [this](const std::string& path) {
    probed.insert(path);
    return fs::exists(path) && path.find("ttyS2") == std::string::npos;
  };
  std::set<std::string> probed;
};

TEST_F(FakeSystem, ListsTheSerialDevicesThatOpenInNaturalOrder) {
  const auto ports = ListSerialPorts(root, probe);
  EXPECT_EQ(Names(ports), (std::vector<std::string>{"ttyACM1", "ttyS0", "ttyS1", "ttyS10",
                                                    "ttyUSB0", "ttyXYZ9"}));
  // ttyS5 has a device in sys but no device file; it is not even tried.
  EXPECT_EQ(probed.count((fs::path(root) / "dev/ttyS5").string()), 0u);
  EXPECT_EQ(probed.count((fs::path(root) / "dev/ttyS2").string()), 1u);
  for (const auto& p : ports) EXPECT_EQ(p.path, (fs::path(root) / "dev" / p.name).string());
}

TEST_F(FakeSystem, DescriptionsComeFromTheDeviceBehindTheTty) {
  EXPECT_EQ(SerialPortDescription(root, "ttyUSB0"), "FTDI FT232R USB UART (A50285BI)");
  // The product already names its maker.
  EXPECT_EQ(SerialPortDescription(root, "ttyACM1"), "Arduino Uno");
  EXPECT_EQ(SerialPortDescription(root, "ttyS0"), "Communications Port");
  EXPECT_EQ(SerialPortDescription(root, "ttyS1"), "");
  EXPECT_EQ(SerialPortDescription(root, "tty0"), "");
  EXPECT_EQ(SerialPortDescription(root, "ttyNone"), "");

  const auto ports = ListSerialPorts(root, probe);
  EXPECT_EQ(PortItemText(ports.back()), "ttyXYZ9");
  EXPECT_EQ(PortItemText(ports[4]), "ttyUSB0 \u2014 FTDI FT232R USB UART (A50285BI)");
}

TEST_F(FakeSystem, TheConfiguredPortIsFoundByNameOrByDevice) {
  const auto ports = ListSerialPorts(root, probe);
  struct Case {
    const char* configured;
    int item;
  } cases[] = {
      {"ttyUSB0", 4},
      {"COM1", 1},    // ttyS0
      {"COM11", 3},   // ttyS10
      {"COM3", -1},   // ttyS2, held by another program
      {"COM0", -1},
      {"ttyUSB1", -1},
      {"", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PortItemForName(ports, c.configured, root), c.item) << c.configured;
  const std::string absolute = (fs::path(root) / "dev/ttyACM1").string();
  EXPECT_EQ(PortItemForName(ports, absolute, root), 0);
}

TEST_F(FakeSystem, AConfiguredPortOutsideTheListIsOfferedWhenItOpens) {
  // A pseudo-terminal of the simulator, by path.
  const std::string pty = (fs::path(root) / "dev/pts/7").string();
  Touch(pty);
  auto ports = PortsForDialog(pty, root, probe);
  ASSERT_EQ(ports.size(), 7u);
  EXPECT_EQ(ports.back().name, pty);
  EXPECT_EQ(PortItemForName(ports, pty, root), 6);

  // One that does not open (held, or gone) is not offered, and a listed one is not doubled.
  EXPECT_EQ(PortsForDialog("COM3", root, probe).size(), 6u);
  EXPECT_EQ(PortsForDialog((fs::path(root) / "dev/pts/9").string(), root, probe).size(), 6u);
  ports = PortsForDialog("COM1", root, probe);
  ASSERT_EQ(ports.size(), 6u);
  // ttyS0 is offered under the settings' name, its description kept.
  EXPECT_EQ(ports[1].name, "COM1");
  EXPECT_EQ(PortItemText(ports[1]), "COM1 \u2014 Communications Port");
  EXPECT_EQ(PortItemForName(ports, "COM1", root), 1);
}

TEST(SerialPortNames, DevicePathOfASettingsName) {
  EXPECT_EQ(PortNameDevicePath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(PortNameDevicePath("COM12"), "/dev/ttyS11");
  EXPECT_EQ(PortNameDevicePath("ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(PortNameDevicePath("pts/3"), "/dev/pts/3");
  EXPECT_EQ(PortNameDevicePath("COMX"), "/dev/COMX");
  EXPECT_EQ(PortNameDevicePath("/tmp/sim-tty"), "/tmp/sim-tty");
  EXPECT_EQ(PortNameDevicePath("COM2", "/fake"), "/fake/dev/ttyS1");
}

TEST(SerialPortProbe, OpensFreeTerminalsOnly) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  ::close(slave);
  EXPECT_TRUE(ProbeSerialPort(name));

  // Another program holds the port.
  const int holder = ::open(name, O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(ProbeSerialPort(name));
  ::close(holder);
  EXPECT_TRUE(ProbeSerialPort(name));
  ::close(master);

  test::TempDir dir;
  Touch(dir.Path("plain"));
  EXPECT_FALSE(ProbeSerialPort(dir.Path("plain")));  // not a terminal
  EXPECT_FALSE(ProbeSerialPort(dir.Path("missing")));
}

}  // namespace
}  // namespace vestrel
