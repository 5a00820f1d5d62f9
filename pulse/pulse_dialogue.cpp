/*
 * Asks for the three output files, then for the design values, and repeats a question group until
 * its objection function returns nullptr. The symbol period and the span are formed only after
 * their inputs pass, so later code can divide by FS and M and index the taps without checking
 * again.
 */
#include "pulse/pulse_dialogue.h"

#include "io/format.h"
#include "io/read.h"
#include "io/units.h"

namespace filterdesign::detail {

namespace {

// Must agree with the A70 format that fills the buffer.
constexpr int fileNameLength = 70;

void prompt(const char* text) { writeFormatted(consoleUnitNumber, "(A,\\)", {text}); }

void message(const char* text) { writeListDirected(consoleUnitNumber, {text}); }

// Asks for a file name and connects the unit to it; an existing file is
// overwritten.
void askAndOpen(const char* text, int unit, char (&name)[fileNameLength]) {
  prompt(text);
  readFormatted(consoleUnitNumber, "(A70)", name, fileNameLength);
  openUnit(unit, std::string_view(name, fileNameLength), OpenStatus::Default);
}

}  // namespace

void runPulseDialogue(const PulseProgram& program, PulseDesign& design) {
  // One buffer serves all three names, since each file is opened before the next name is read.
  char name[fileNameLength];
  askAndOpen(program.listFilePrompt, program.listUnit, name);
  askAndOpen(program.subfilterFilePrompt, program.subfilterUnit, name);
  askAndOpen(program.responseFilePrompt, program.responseUnit, name);

  // FS is refused before T = 1/FS is formed from it.
  for (;;) {
    prompt(program.symbolRatePrompt);
    readListDirected(consoleUnitNumber, {design.FS});
    const char* objection = symbolRateObjection(design);
    if (objection == nullptr) break;
    message(objection);
  }
  formSymbolPeriod(program, design);

  // One bad answer repeats all three questions, because the M * L limit ties the answers together.
  for (;;) {
    prompt(program.samplesPerBaudPrompt);
    readListDirected(consoleUnitNumber, {design.M});
    prompt(program.truncationLimitPrompt);
    readListDirected(consoleUnitNumber, {design.L});
    prompt(program.excessBandwidthPrompt);
    readListDirected(consoleUnitNumber, {design.ALPHA});
    const char* objection = spanObjection(design);
    if (objection == nullptr) break;
    message(objection);
  }
  formSpan(design);
}

}  // namespace filterdesign::detail
