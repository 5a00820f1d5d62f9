#pragma once
// Running the built programs as their users do: as processes in a scratch
// folder, answers piped to standard input, everything they write captured.
#include <string>
#include <vector>

struct ProgramRun {
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
  int exitCode = -1;
};

// How long a program may stay silent before a test takes it for hung and
// ends it (ending the test, not the run). Only a guard: it must be far
// longer than any pause of a working program on a machine whose cores many
// tests share, so that a slow run is never failed for being slow.
inline constexpr int hungProgramMilliseconds = 300000;

// In a forked child before exec: SIGPIPE and SIGXFSZ back to their default
// actions (a program must ignore them itself) and, unless `fileSizeLimit` is
// 0, that limit in bytes on the size of every file the program writes.
void resetChildProcess(unsigned long fileSizeLimit = 0);

// Path of a built program ("firdesign", "srrcpulse", "rcpulse").
std::string programPath(const std::string& name);

// Runs `program` in `workDir` with `input` on standard input (a pipe) and the
// given arguments; standard output and error are pipes too. The program
// starts as resetChildProcess leaves it.
ProgramRun runProgram(const std::string& program, const std::string& workDir, const std::string& input,
                      const std::vector<std::string>& args = {}, unsigned long fileSizeLimit = 0);

// Everything runProgramWith can change about the child.
struct RunSetting {
  std::vector<std::string> args;
  unsigned long fileSizeLimit = 0;
  // Standard input from this file of workDir instead of the pipe (`input`
  // is then not used).
  std::string inputFile;
  // When the tests run as root: the program runs as user and group 65534,
  // so that the permission bits of a file hold for it (workDir must then be
  // open to everyone). It runs from a copy staged under /tmp for the run,
  // since that user may not reach the build folder.
  bool unprivileged = false;
};
ProgramRun runProgramWith(const std::string& program, const std::string& workDir, const std::string& input,
                          const RunSetting& setting);

// A fresh empty folder, removed with its contents when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);
bool fileExists(const std::string& path);
// Path of a file kept under tests/ (golden files, answer files).
std::string testDataPath(const std::string& name);
// Turns "\n" into "\r\n" (golden texts are written with plain line ends).
std::string crlf(const std::string& text);

// The answers of a dialogue, one line each.
std::string lines(const std::vector<std::string>& answers);

// The firdesign console as its dialogue opens: the prompts for the two file
// names and the plot scale, those for the frequencies, the menu of filter
// types and the prompt for the four design numbers.
inline const std::string firdesignFilePrompts =
    "ENTER LISTING FILENAME: "
    " ENTER COEFFICIENT STORAGE FILENAME: "
    " LINEAR OR DB AMPLITUDE SCALE FOR PLOTS? (L OR D): ";
inline const std::string firdesignFrequencyPrompts =
    " ENTER SAMPLING FREQUENCY (HZ): "
    " ENTER START AND STOP FREQUENCIES IN HZ FOR\r\n"
    "  RESPONSE CALCULATION (FSTART,FSTOP): ";
inline const std::string firdesignMenu =
    "\r\nFILTER TYPES AVAILABLE:\r\n"
    "  1 MULTIPLE PASSBAND/STOPBAND FILTER\r\n"
    "  2 DIFFERENTIATOR\r\n"
    "  3 HILBERT TRANSFORM\r\n";
inline const std::string firdesignNumbersPrompt = "\r\nENTER: FILTER LENGTH, TYPE, NO. OF BANDS, GRID DENSITY:";

// The records of a file: the text before each CR LF. Text after the last
// CR LF is kept as one more record, so that a comparison sees it.
std::vector<std::string> splitRecords(const std::string& text);

// The records of a file, every one of which must end with CR LF: text after
// the last CR LF throws, which fails the test reading the file.
std::vector<std::string> fileRecords(const std::string& path);

// The "DEVIATION =" records a design wrote to the console, in order, as
// shown (without the line ends).
std::vector<std::string> deviationLines(const std::string& console);
