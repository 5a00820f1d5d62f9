// The file-name rules: blanks around a name removed, the names that stand
// for character devices, and blank names replaced by the command-line
// arguments and then by answers to the console prompt. Names that are plain
// file names are also opened, written and inquired about, in a scratch
// folder of the process's own, and names of the console device are opened
// and written to.
//
// Input: a flags byte (bit 0 shares the line state), an argument count and
// the arguments, an open count and per open a unit byte, a status byte and
// the name, then the console input. Arguments and names are a length byte
// and that many characters.
#include "io/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "io/command_arguments.h"
#include "io/units.h"

using namespace filterdesign::detail;

namespace {

// The device names, compared without regard to case on the part of the name
// before its last point.
const char* const devices[] = {"CON",  "USER", "PRN", "COM1", "LPT1", "LPT2",
                               "LPT3", "LPT4", "NUL", "AUX",  "ERR",  "LINE"};

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view stemOf(std::string_view name) {
  const std::size_t point = name.rfind('.');
  return point == std::string_view::npos ? name : name.substr(0, point);
}

bool namesDevice(std::string_view name) {
  const std::string stem = upper(stemOf(name));
  for (const char* device : devices) {
    if (stem == device) return true;
  }
  return false;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void checkNameRules(std::string_view name) {
  const std::string_view trim = trimBlanks(name);
  check(trim == trimmed(name) && (trim.empty() || trim.data() == name.data() + name.find_first_not_of(' ')),
        "trimming does not remove exactly the blanks around the name");
  const DeviceName* device = findDeviceName(trim);
  check((device != nullptr) == namesDevice(trim), "a device name is not recognised as one, or another name is");
  if (device != nullptr) check(upper(stemOf(trim)) == device->name, "a name is taken for another device");
  check(findDeviceName(upper(trim)) == device && findDeviceName(lower(trim)) == device, "device names depend on case");
  if (trim.find('.') == std::string_view::npos) {
    check(findDeviceName(std::string(trim) + ".lst") == device, "an extension changes whether a name is a device");
  }
  if (trim.empty()) check(!inquireExists(name), "a blank name exists");
  if (device != nullptr) check(inquireExists(name), "a device name does not exist");
}

// A name that this harness may create in its scratch folder.
bool plainFileName(std::string_view name) {
  if (name.empty() || name.size() > 100 || name == "." || name == ".." || namesDevice(name)) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
          c == '-' || c == ' ')) {
      return false;
    }
  }
  return true;
}

const char promptText[] = "File name missing or blank - please enter file name\r\nUNIT ";

struct Open {
  int unit;
  bool statusNew;
  std::string name;
};

std::string scratchFolder;

struct Connection {
  enum Kind { File, Console } kind;
  std::string file;
};

bool isConsoleDevice(std::string_view name) {
  const std::string stem = upper(stemOf(name));
  return stem == "CON" || stem == "USER" || stem == "LINE";
}

}  // namespace

void removeScratchFolder() { rmdir(scratchFolder.c_str()); }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/fuzz-file-names-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    std::perror("scratch folder");
    std::abort();
  }
  scratchFolder = folder;
  std::atexit(removeScratchFolder);
  startHarness();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int unitNumbers[] = {6, 2, 15, 10, 7, 8, 11, 0, 5, -1};
  InputBytes in{data, size};
  const std::uint8_t flags = in.take();
  const bool shared = (flags & 1) != 0;

  // Arguments are C strings: each ends at its first NUL.
  std::vector<std::string> arguments{"harness"};
  const int argumentCount = in.take() % 5;
  for (int i = 0; i < argumentCount; ++i) {
    std::string_view argument = in.takeText(in.take() % 100);
    arguments.emplace_back(argument.substr(0, argument.find('\0')));
  }
  std::vector<Open> opens;
  const int openCount = 1 + in.take() % 4;
  for (int i = 0; i < openCount; ++i) {
    const std::uint8_t unit = in.take();
    const std::uint8_t status = in.take();
    opens.push_back({unitNumbers[unit % 10], (status & 1) != 0, std::string(in.takeText(in.take() % 120))});
  }
  const std::string input(in.rest());
  const std::vector<ConsoleLine> lines = linesOf(input);

  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  for (const Open& open : opens) checkNameRules(open.name);

  // The model: what the prompts write, where each name comes from, which
  // open fails, and what each file holds at the end.
  std::string expectedOutput;
  bool lineOpen = false;
  std::size_t nextArgument = 1;
  std::size_t nextLine = 0;
  std::string expectedReport;
  std::map<int, Connection> connected;
  // Opening a unit closes its earlier connection: a console device unit
  // then ends its open line.
  auto connect = [&](int unit, const Connection& connection) {
    auto previous = connected.find(unit);
    if (previous != connected.end() && previous->second.kind == Connection::Console) expectedOutput += "\r\n";
    connected[unit] = connection;
  };
  std::map<std::string, std::string> contents;  // files this run created

  beginRun(input, shared);
  keepCommandArguments(static_cast<int>(arguments.size()), argv.data());
  const bool completed = runUntilEnd([&] {
    for (const Open& open : opens) {
      const bool blank = trimmed(open.name).empty();
      std::string expectedName(trimmed(open.name));
      if (blank && nextArgument < arguments.size()) {
        // One argument per blank name, in order; a blank one is used up too.
        expectedName = trimmed(std::string_view(arguments[nextArgument++]).substr(0, 80));
      }
      while (expectedName.empty()) {
        if (lineOpen && !shared) expectedOutput += "\r\n";
        expectedOutput += promptText + std::to_string(open.unit) + "? ";
        lineOpen = true;
        if (nextLine >= lines.size() || lines[nextLine].endOfInput) {
          expectedReport = readReport(6501);
          break;
        }
        expectedName = trimmed(lines[nextLine++].text.substr(0, 81));
        if (shared) lineOpen = false;
      }
      const std::string_view name = prepareFileName(open.unit, open.name);
      check(expectedReport.empty(), "a prompt was answered past the end of input");
      check(name == expectedName, "a name differs from the one its open should use");
      checkNameRules(name);

      if (open.unit < 0) continue;
      // A name with a NUL in it names no file and no device: it is refused.
      if (name.find('\0') != std::string_view::npos) {
        expectedReport = ioReport(6418, "OPEN", name);
        openUnit(open.unit, name, open.statusNew ? OpenStatus::New : OpenStatus::Default);
        check(false, "a name with a NUL in it was opened");
      }
      // The console's device names are opened and written to: each such unit
      // has a line state of its own, its record's line ended when it closes.
      if (namesDevice(name) && isConsoleDevice(name)) {
        connect(open.unit, {Connection::Console, {}});
        openUnit(open.unit, name, open.statusNew ? OpenStatus::New : OpenStatus::Default);
        putRecord(open.unit, " " + std::string(name), false);
        expectedOutput += name;
        continue;
      }
      if (!plainFileName(name)) continue;
      // Plain names are opened in the scratch folder (blanks around the path
      // kept for the open to remove), and one record is written to each.
      const std::string kept = scratchFolder + "/" + std::string(name);
      connect(open.unit, {Connection::File, kept});
      connected.erase(open.unit);
      struct stat st;
      if (open.statusNew && lstat(kept.c_str(), &st) == 0) {
        expectedReport = ioReport(6415, "OPEN", kept);
      } else {
        for (const auto& [unit, connection] : connected) {
          if (connection.kind == Connection::File && connection.file == kept)
            expectedReport = ioReport(6412, "OPEN", kept);
        }
      }
      if (contents.count(kept) == 0 && lstat(kept.c_str(), &st) != 0) contents[kept] = "";
      openUnit(open.unit, " " + kept + "  ", open.statusNew ? OpenStatus::New : OpenStatus::Default);
      check(expectedReport.empty(), "an open that must fail did not");
      connected[open.unit] = {Connection::File, kept};
      check(inquireExists(kept) && inquireExists("  " + kept + " "), "an open file does not exist");
      putRecord(open.unit, std::string(name), false);
      // The first write cuts an old file off.
      contents[kept] = std::string(name) + "\r\n";
    }
  });
  if (completed) closeUnitsAtEnd();
  if (!completed) check(!expectedReport.empty() && lastReport() == expectedReport, "opening ended with another report");
  for (const auto& [unit, connection] : connected) {
    if (connection.kind == Connection::Console) expectedOutput += "\r\n";
  }
  if (lineOpen) expectedOutput += "\r\n";
  check(consoleOutput() == expectedOutput, "the prompts for blank names differ");
  for (const auto& [name, content] : contents) {
    std::string held;
    if (FILE* file = std::fopen(name.c_str(), "rb")) {
      char buffer[512];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) held.append(buffer, n);
      std::fclose(file);
    }
    check(held == content, "a file does not hold what was written to it");
    unlink(name.c_str());
  }
  return 0;
}
