#include "firdesign/result_files.h"

#include <string_view>

#include "io/format.h"
#include "io/read.h"
#include "io/units.h"
#include "remez/design_spec.h"

void writeCoefficientFile(FirDesign& design) {
  DesignSpec& request = design.request;
  const bool antisymmetric = design.shape.antisymmetric == 1;
  openUnit(coefficientUnit, std::string_view(request.coefficientFileName, sizeof request.coefficientFileName),
           OpenStatus::New);
  writeFormatted(coefficientUnit, "(' ',I3)", {request.filterLength});

  int count = design.problem.cosineCount;
  {
    // One statement: the layout is reused, one tap per record.
    WriteStatement firstHalf(coefficientUnit, "(' ',E22.8)");
    for (int j = 1; j <= count; ++j) firstHalf.add(design.H[j]);
    firstHalf.finish();
  }
  if (design.shape.oddLength == 1) {
    if (antisymmetric) {
      const float centreTap = 0.0f;
      writeFormatted(coefficientUnit, "(' ',E22.8)", {centreTap});
    } else {
      --count;  // the centre tap was the last of the first half
    }
  }
  for (int I = 1; I <= count; ++I) {
    const int index = count - I + 1;
    const float tap = antisymmetric ? -design.H[index] : design.H[index];
    writeFormatted(coefficientUnit, "(' ',E22.8)", {tap});
  }
}

void writeResponseFile(FirDesign& design) {
  DesignSpec& request = design.request;
  constexpr int console = consoleUnitNumber;
  char answer = ' ';
  writeFormatted(console, "(/A,\\)", {" CREATE (FREQ,RESPONSE) FILE (Y OR N)? "});
  readFormatted(console, "(A)", &answer, 1);
  if (!isYes(answer)) stopProgram();

  const std::string_view name(request.coefficientFileName, sizeof request.coefficientFileName);
  for (;;) {
    writeFormatted(console, "(A,\\)", {" ENTER FILENAME: "});
    readFormatted(console, "(A)", request.coefficientFileName, sizeof request.coefficientFileName);
    const bool fileExists = inquireExists(name);
    if (!fileExists) break;
    writeListDirected(console, {"\a"});
    writeFormatted(console, "(A)", {" FILE ALREADY EXISTS. USE ANOTHER NAME."});
  }
  openUnit(responseUnit, name, OpenStatus::New);
  for (int K = 1; K <= design.responsePointCount; ++K) {
    writeFormatted(responseUnit, "(1X,F20.3,2X,F20.4)", {design.responseFrequencies[K], design.responseValues[K]});
  }
  endProgram();
}
