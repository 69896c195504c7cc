// Running vestrel-cli in a folder of its own (English texts), and checking JSON it printed with
// an independent reader (Python's json module).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "files/device_file.h"
#include "files/new_config.h"

#include "support/files_fixture.h"
#include "support/sim_harness.h"

namespace vestrel::test {

inline ProgramResult Cli(const TempDir& dir, const std::vector<std::string>& args,
                         const std::string* input = nullptr) {
  std::vector<std::string> argv{"/usr/bin/env", "LANGUAGE=en", BinaryPath("vestrel-cli")};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, input, dir.dir());
}

// The device file of a new configuration of `type` and `version` made at address 1, changed by
// `edit` (on the family's image) before it is saved.
inline std::vector<uint8_t> NewFile(uint8_t type, uint8_t version, const std::function<void(uint8_t*)>& edit = {}) {
  FileBus f;
  f.Declare(1, type, version);
  EXPECT_TRUE(files::NewConfiguration(f.bus, 1));
  if (edit) edit(f.Current(1).data());
  return files::DeviceFileContent(f.bus, 1);
}

// Loads the JSON text as `d` and checks each Python expression; returns the ones that do not
// hold (or the parse error), one per line, empty when all hold.
inline std::string JsonFailures(const TempDir& dir, const std::string& json,
                                const std::vector<std::string>& checks) {
  const std::string path = dir.Path("check.json");
  WriteAll(path, std::vector<uint8_t>(json.begin(), json.end()));
  static const char* script =
      "import json, sys\n"
      "try:\n"
      "    d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "except Exception as e:\n"
      "    print('parse: %s' % e); sys.exit(0)\n"
      "for x in sys.argv[2:]:\n"
      "    try:\n"
      "        ok = eval(x)\n"
      "    except Exception as e:\n"
      "        ok = False; x += ' (%r)' % e\n"
      "    if not ok: print(x)\n";
  std::vector<std::string> argv{"/usr/bin/python3", "-c", script, path};
  argv.insert(argv.end(), checks.begin(), checks.end());
  const ProgramResult r = RunProgram(argv);
  if (r.exitCode != 0) return "python failed: " + r.err;
  return r.out;
}

}  // namespace vestrel::test
