// "--help" and "--version" as the only argument of each of the five
// programs, and every other argument keeping its role as a file name for a
// blank answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

const char* const programs[] = {"firdesign", "srrcpulse", "rcpulse", "firexport", "firplot"};

std::string example(const std::string& name) { return readFile(testDataPath("../examples/" + name)); }

std::vector<std::string> folderEntries(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  return names;
}

// The answers of a whole run go to standard input: a program that ran
// instead of answering would create the files they name.
std::string answersFor(const std::string& program) {
  if (program == "srrcpulse" || program == "rcpulse") return example(program + ".txt");
  return example("lowpass.txt");
}

TEST(InformationRequest, HelpAloneWritesUsageAndOpensNothing) {
  for (const std::string program : programs) {
    ScratchDir dir;
    const ProgramRun run = runProgram(program, dir.path(), answersFor(program), {"--help"});
    EXPECT_EQ(run.exitCode, 0) << program;
    EXPECT_EQ(run.err, "") << program;
    EXPECT_EQ(run.out.rfind("Usage: " + program + " ", 0), 0u) << program << ":\n" << run.out;
    EXPECT_NE(run.out.find("--help | --version"), std::string::npos) << program;
    EXPECT_NE(run.out.find("See " + program + "(1)."), std::string::npos) << program;
    EXPECT_TRUE(folderEntries(dir).empty()) << program;
  }
}

TEST(InformationRequest, VersionAloneWritesOneLineAndOpensNothing) {
  for (const std::string program : programs) {
    ScratchDir dir;
    const ProgramRun run = runProgram(program, dir.path(), answersFor(program), {"--version"});
    EXPECT_EQ(run.exitCode, 0) << program;
    EXPECT_EQ(run.err, "") << program;
    EXPECT_TRUE(std::regex_match(run.out, std::regex(program + " \\(filterdesign\\) [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << program << ": " << run.out;
    EXPECT_TRUE(folderEntries(dir).empty()) << program;
  }
}

// The lowpass answers with the listing and coefficient names left blank.
std::string lowpassWithBlankNames() {
  std::string answers = example("lowpass.txt");
  answers = answers.substr(answers.find('\n') + 1);  // listing name
  answers = answers.substr(answers.find('\n') + 1);  // coefficient name
  return "\n\n" + answers;
}

struct BlankNameCase {
  std::vector<std::string> args;
  const char* listing;  // file the listing goes to
  const char* coefficients;
};

// Only a single "--help" or "--version" is a request; with more arguments,
// and as ./--help, they are file names like any other.
TEST(InformationRequest, OtherArgumentsStayFileNames) {
  ScratchDir reference;
  ASSERT_EQ(runProgram("firdesign", reference.path(), example("lowpass.txt")).exitCode, 0);
  const BlankNameCase cases[] = {
      {{"./--help"}, "--help", nullptr},
      {{"./--version", "c.cof"}, "--version", "c.cof"},
      {{"--help", "--version"}, "--help", "--version"},
      {{"--version", "--help"}, "--version", "--help"},
      {{"x.lst", "--help"}, "x.lst", "--help"},
  };
  for (const BlankNameCase& c : cases) {
    ScratchDir dir;
    std::string answers = lowpassWithBlankNames();
    // With one argument the coefficient file is named in the dialogue.
    if (c.coefficients == nullptr) answers.replace(1, 1, "only.cof\n");
    const ProgramRun run = runProgram("firdesign", dir.path(), answers, c.args);
    const std::string label = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(run.exitCode, 0) << label << run.err;
    EXPECT_EQ(readFile(dir.file(c.listing)), readFile(reference.file("lowpass.lst"))) << label;
    EXPECT_EQ(readFile(dir.file(c.coefficients ? c.coefficients : "only.cof")), readFile(reference.file("lowpass.cof")))
        << label;
  }
}

TEST(InformationRequest, GeneratorArgumentsStayFileNames) {
  for (const std::string program : {"srrcpulse", "rcpulse"}) {
    const std::string prefix = program == "srrcpulse" ? "srrc" : "rc";
    ScratchDir reference;
    ASSERT_EQ(runProgram(program, reference.path(), example(program + ".txt")).exitCode, 0);
    ScratchDir dir;
    std::string answers = example(program + ".txt");
    for (int i = 0; i < 3; ++i) answers = answers.substr(answers.find('\n') + 1);
    const ProgramRun run = runProgram(program, dir.path(), "\n\n\n" + answers, {"--help", "--version", "./r.rsp"});
    EXPECT_EQ(run.exitCode, 0) << program;
    EXPECT_EQ(readFile(dir.file("--help")), readFile(reference.file(prefix + ".lst"))) << program;
    EXPECT_EQ(readFile(dir.file("--version")), readFile(reference.file(prefix + ".sub"))) << program;
    EXPECT_EQ(readFile(dir.file("r.rsp")), readFile(reference.file(prefix + ".rsp"))) << program;
  }
}

}  // namespace
