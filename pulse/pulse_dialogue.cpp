#include "pulse/pulse_dialogue.h"

#include <cstdint>

#include "io/format.h"
#include "io/read.h"
#include "io/units.h"

namespace {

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

// The first objection to M, L and ALPHA, or nullptr when they are usable.
// The product is formed in 64 bits, where two 32-bit factors cannot
// overflow.
const char* spanObjection(const PulseDesign& design) {
  if (design.M <= 0) return " M MUST BE GREATER THAN 0.";
  if (design.L < 0) return " L MUST NOT BE NEGATIVE.";
  if (!(design.ALPHA >= 0.0F && design.ALPHA <= 1.0F)) return " ALPHA MUST BE BETWEEN 0 AND 1.";
  if (static_cast<std::int64_t>(design.M) * design.L > maxHalfSpan) return " M*L MUST BE LESS THAN OR EQUAL TO 512.";
  // Only L = 0 reaches this with M above 512: one tap, but M subfilter
  // records, so M is held to the span's bound as well.
  if (design.M > maxHalfSpan) return " M MUST BE LESS THAN OR EQUAL TO 512.";
  return nullptr;
}

}  // namespace

void runPulseDialogue(const PulseProgram& program, PulseDesign& design) {
  char name[fileNameLength];
  askAndOpen(program.listFilePrompt, program.listUnit, name);
  askAndOpen(program.subfilterFilePrompt, program.subfilterUnit, name);
  askAndOpen(program.responseFilePrompt, program.responseUnit, name);

  // FS is refused before T = 1/FS is formed from it.
  for (;;) {
    prompt(program.symbolRatePrompt);
    readListDirected(consoleUnitNumber, {design.FS});
    if (design.FS > 0.0F) break;
    message(" FS MUST BE GREATER THAN 0.");
  }
  formSymbolPeriod(program, design);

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
