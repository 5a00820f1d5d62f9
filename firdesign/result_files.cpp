/*
 * Writes the results of a run: first the coefficient file, then, if the user agrees, the response
 * file, after which the program ends. Both take their name from the same buffer in the request,
 * and the answer to the second prompt overwrites the first name, so the coefficient file has to be
 * opened before the response file is offered.
 */
#include "firdesign/result_files.h"

#include <string_view>

#include "firdesign/impulse_response.h"
#include "io/format.h"
#include "io/read.h"
#include "io/units.h"
#include "remez/design_spec.h"

namespace filterdesign::detail {

void writeCoefficientFile(FirDesign& design) {
  DesignSpec& request = design.request;
  openUnit(coefficientUnit, std::string_view(request.coefficientFileName, sizeof request.coefficientFileName),
           OpenStatus::New);
  writeFormatted(coefficientUnit, "(' ',I3)", {request.filterLength});

  float taps[maxFilterLength];
  const std::int32_t count = mirroredTaps(design.problem, design.shape, design.H, taps);
  // One statement: the layout is reused, one tap per record.
  WriteStatement records(coefficientUnit, "(' ',E22.8)");
  for (std::int32_t k = 0; k < count; ++k) records.add(taps[k]);
  records.finish();
}

void writeResponseFile(FirDesign& design) {
  DesignSpec& request = design.request;
  constexpr int console = consoleUnitNumber;
  char answer = ' ';
  writeFormatted(console, "(/A,\\)", {" CREATE (FREQ,RESPONSE) FILE (Y OR N)? "});
  readFormatted(console, "(A)", &answer, 1);
  if (!isYes(answer)) stopProgram();

  // A view of the buffer itself, so each answer read below shows through it.
  const std::string_view name(request.coefficientFileName, sizeof request.coefficientFileName);
  for (;;) {
    writeFormatted(console, "(A,\\)", {" ENTER FILENAME: "});
    readFormatted(console, "(A)", request.coefficientFileName, sizeof request.coefficientFileName);
    // Opening with status New fails on an existing file, so the name is tested first.
    const bool fileExists = inquireExists(name);
    if (!fileExists) break;
    writeListDirected(console, {"\a"});
    writeFormatted(console, "(A)", {" FILE ALREADY EXISTS. USE ANOTHER NAME."});
  }
  openUnit(responseUnit, name, OpenStatus::New);
  // Rows hold what the frequency sweep left: frequencies scaled by the sampling frequency, and dB
  // or, on a linear plot scale, absolute values.
  for (int K = 1; K <= design.responsePointCount; ++K) {
    writeFormatted(responseUnit, "(1X,F20.3,2X,F20.4)", {design.responseFrequencies[K], design.responseValues[K]});
  }
  endProgram();
}

}  // namespace filterdesign::detail
