// The serial ports the settings dialog offers: the serial devices of the system that can be
// opened at this moment, each with a readable description where the system gives one.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vestrel {

struct SerialPortInfo {
  std::string name;         // what the settings keep: "ttyUSB0", "ttyS0", or a path
  std::string path;         // the device: "/dev/ttyUSB0"
  std::string description;  // "FTDI FT232R USB UART (A50285BI)"; empty when the system gives none
};

// Tells whether a device can be opened now for reading and writing by us alone.
using PortProbe = std::function<bool(const std::string& path)>;

// Opens the device (read and write, no controlling terminal, without waiting for a carrier):
// true when it opens, is a terminal and no other program holds its lock.
bool ProbeSerialPort(const std::string& path);

// The serial devices under `root` (the file system root; tests hand a folder with their own
// dev/ and sys/): every entry of sys/class/tty that is backed by a device, and the dev/ names of
// the usual serial drivers (ttyS, ttyUSB, ttyACM, ttyAMA ...). Only those with a device file
// that `probe` can open are listed, in natural order (ttyS2 before ttyS10).
std::vector<SerialPortInfo> ListSerialPorts(const std::string& root = "/",
                                            const PortProbe& probe = ProbeSerialPort);

// The readable description of a tty from sys/class/tty/<name>/device: the USB maker, product
// and serial number, or the firmware's description of the port; empty when there is none.
std::string SerialPortDescription(const std::string& root, const std::string& name);

// The device a settings port name stands for: "COMn" is dev/ttyS{n-1}, a name starting with '/'
// is taken as it is, any other name is a device under dev/.
std::string PortNameDevicePath(const std::string& name, const std::string& root = "/");

// The ports of the dialog: ListSerialPorts, and the configured port too (at the end, with its
// name as it stands) when it is none of them but can be opened now, e.g. a pseudo-terminal.
// A listed device that the settings name otherwise ("COM1" for ttyS0) takes their name, so
// that Ok stores the setting as it was.
std::vector<SerialPortInfo> PortsForDialog(const std::string& configured,
                                           const std::string& root = "/",
                                           const PortProbe& probe = ProbeSerialPort);

// The item of `ports` that stands for the configured port: the first with that very name, else
// the first that is the same device ("COM1" and ttyS0); -1 when none.
int PortItemForName(const std::vector<SerialPortInfo>& ports, const std::string& configured,
                    const std::string& root = "/");

// The text of a port's list item: the name, and the description after a dash when there is one.
std::string PortItemText(const SerialPortInfo& port);

}  // namespace vestrel
