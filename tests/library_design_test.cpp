// designFilter against the firdesign program: the same answers go once as an
// answers file through the program and once as a call, for the golden
// designs and for a set of random ones. The taps must print as the
// coefficient file's records, the deviations as every console deviation
// line, the band deviations and the extremal frequencies as the listing's
// rows, and a design the program refuses must end in the named outcome with
// the program's message. The file's digits do not pin 32 bits (the
// formatter shows at most 7 significant digits of a 32-bit value), so each
// value is printed through the program's own formatting and compared as
// text.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "io/render.h"
#include "library/filter_design.h"
#include "tests/test_support.h"

using namespace filterdesign::detail;

namespace {

using filterdesign::DesignRequest;
using filterdesign::DesignResult;
using filterdesign::DesignStatus;
using filterdesign::FilterType;

struct Answers {
  std::string name;
  std::string text;  // the answers file
  std::string listingName, coefficientName;
  DesignRequest request;
};

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// An answers file of one line per question, numbers separated by commas:
// names, scale, sampling frequency, FSTART and FSTOP, the four numbers, the
// edges, two N answers, desired values, weights, then the response file
// question.
Answers fromAnswersFile(const std::string& name, const std::string& text) {
  const std::vector<std::string> lines = split(text, '\n');
  Answers a{name, text, lines[0], lines[1], {}};
  DesignRequest& r = a.request;
  r.samplingFrequency = std::stod(lines[3]);
  const std::vector<std::string> numbers = split(lines[5], ',');
  r.filterLength = std::stoi(numbers[0]);
  r.type = static_cast<FilterType>(std::stoi(numbers[1]));
  r.bandCount = std::stoi(numbers[2]);
  r.gridDensity = std::stoi(numbers[3]);
  const std::vector<std::string> edges = split(lines[6], ','), desired = split(lines[9], ','),
                                 weights = split(lines[10], ',');
  for (int j = 0; j < 2 * r.bandCount; ++j) r.edges[j] = std::stod(edges[j]);
  for (int b = 0; b < r.bandCount; ++b) {
    r.desired[b] = std::stod(desired[b]);
    r.weights[b] = std::stod(weights[b]);
  }
  return a;
}

std::string number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

std::string joined(const std::vector<double>& values) {
  std::string s;
  for (double v : values) {
    if (!s.empty()) s += ',';
    s += number(v);
  }
  return s;
}

// A random request the dialogue accepts: any type, 1 to 4 bands, edges
// mostly in order (some touching, some of no width, some reversed), a few
// zero weights and grid densities past the capacity.
Answers randomAnswers(std::mt19937_64& rng, int k) {
  auto uniform = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&rng](std::initializer_list<double> values) {
    return *(values.begin() + std::uniform_int_distribution<int>(0, static_cast<int>(values.size()) - 1)(rng));
  };
  const double fs = pick({1.0, 8000.0, 44100.0, 48000.0});
  const int type = static_cast<int>(pick({1, 1, 2, 3}));
  const int length = uniform(0, 1) < 0.75 ? static_cast<int>(uniform(3, 81)) : static_cast<int>(uniform(81, 300));
  const int bands = type == 1 ? static_cast<int>(uniform(1, 5)) : static_cast<int>(uniform(1, 3));
  const int density = static_cast<int>(pick({0, 8, 16, 16, 20, 33}));
  std::vector<double> edges;
  for (int j = 0; j < 2 * bands; ++j) edges.push_back(uniform(0.0, 0.5));
  std::sort(edges.begin(), edges.end());
  const double shape = uniform(0, 1);
  if (shape < 0.1 && bands > 1) edges[2] = edges[1];  // touching bands
  if (shape > 0.95) std::swap(edges[0], edges[1]);    // a reversed band
  if (shape > 0.9 && shape <= 0.95) edges[1] = edges[0];
  if (uniform(0, 1) < 0.1) edges.front() = 0.0;
  if (uniform(0, 1) < 0.1) edges.back() = 0.5;
  for (double& e : edges) e *= fs;
  std::vector<double> desired, weights;
  for (int b = 0; b < bands; ++b) {
    if (type == 1) desired.push_back(pick({0.0, 1.0, 0.5, uniform(0.0, 2.0)}));
    if (type == 2) desired.push_back(uniform(0.5, 2.0) / fs);
    if (type == 3) desired.push_back(pick({1.0, uniform(0.5, 2.0)}));
    weights.push_back(uniform(0, 1) < 0.05 ? 0.0 : pick({1.0, 10.0, uniform(0.1, 20.0)}));
  }
  const std::string text = "r.lst\nr.cof\nL\n" + number(fs) + "\n0," + number(fs / 2) + "\n" + std::to_string(length) +
                           "," + std::to_string(type) + "," + std::to_string(bands) + "," + std::to_string(density) +
                           "\n" + joined(edges) + "\nN\nN\n" + joined(desired) + "\n" + joined(weights) + "\nN\n";
  return fromAnswersFile("random " + std::to_string(k), text);
}

// Record `record` of `text` (CR LF records), from 0.
std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    out.push_back(text.substr(start, end - start));
  }
  return out;
}

// The fields of width `width` after a label of `labelWidth` columns.
std::vector<std::string> fields(const std::string& record, size_t labelWidth, size_t width) {
  std::vector<std::string> out;
  for (size_t at = labelWidth; at + width <= record.size(); at += width) out.push_back(record.substr(at, width));
  return out;
}

// What the program showed for one design.
struct ProgramDesign {
  std::string errorMessage;                 // the engine's message without " ERROR -- ", or the capacity lines
  std::vector<std::string> deviationLines;  // the E20.8 field of each console line
  bool designed = false;                    // the coefficient file was written
  bool notice = false;                      // the listing begins with the failure notice
  std::vector<std::string> tapRecords, deviationRow, dbRow, extremal;
};

ProgramDesign runThroughProgram(const Answers& a) {
  ScratchDir dir;
  const ProgramRun run = runProgram("firdesign", dir.path(), a.text);
  ProgramDesign p;
  for (const std::string& line : records(run.out)) {
    if (line.rfind("DEVIATION = ", 0) == 0) p.deviationLines.push_back(line.substr(12));
    if (line.rfind(" ERROR -- ", 0) == 0) p.errorMessage = line.substr(10);
    if (line == " FILTER LENGTH*GRID DENSITY too large.") {
      p.errorMessage = "FILTER LENGTH*GRID DENSITY too large. Array dimensions exceeded.";
    }
  }
  const std::string listing = readFile(dir.file(a.listingName));
  p.notice = listing.rfind(" ************ FAILURE TO CONVERGE", 0) == 0;
  if (!fileExists(dir.file(a.coefficientName))) return p;
  p.designed = true;
  const std::vector<std::string> cof = records(readFile(dir.file(a.coefficientName)));
  p.tapRecords.assign(cof.begin() + 1, cof.end());
  bool inExtremal = false;
  for (const std::string& line : records(listing)) {
    if (line.rfind("  DEVIATION      ", 0) == 0) {
      for (const std::string& f : fields(line, 17, 14)) p.deviationRow.push_back(f);
    }
    if (line.rfind("  DEVIATION IN DB", 0) == 0) {
      for (const std::string& f : fields(line, 17, 14)) p.dbRow.push_back(f);
    }
    if (inExtremal && line.empty()) inExtremal = false;
    if (inExtremal) {
      for (const std::string& f : fields(line, 2, 15)) p.extremal.push_back(f);
    }
    if (line == "  EXTREMAL FREQUENCIES--MAXIMA OF THE ERROR CURVE") inExtremal = true;
  }
  return p;
}

DesignStatus namedStatus(const std::string& message) {
  if (message == "THE BANDS GIVE TOO FEW GRID POINTS FOR THIS FILTER LENGTH") return DesignStatus::TooFewGridPoints;
  if (message == "GRID SPACING BELOW THE PRECISION OF THE BAND EDGES") return DesignStatus::GridSpacingBelowPrecision;
  if (message == "A BAND CONTAINS A FREQUENCY WHERE THIS FILTER MUST BE ZERO") return DesignStatus::SymmetryFactorZero;
  if (message == "EVERY BAND NEEDS A NONZERO WEIGHT") return DesignStatus::ZeroWeight;
  if (message == "DESIGN BROKE DOWN IN ROUNDING: WIDEN BANDS OR CHANGE LENGTH")
    return DesignStatus::BrokeDownInRounding;
  return DesignStatus::InvalidRequest;
}

void expectSameDesign(const Answers& a) {
  SCOPED_TRACE(a.name + ":\n" + a.text);
  const ProgramDesign p = runThroughProgram(a);
  const auto r = std::make_unique<DesignResult>(filterdesign::designFilter(a.request));

  std::vector<std::string> deviations;
  for (int k = 0; k < r->iterationCount; ++k) deviations.push_back(renderExponent(r->iterationDeviations[k], 20, 8));
  EXPECT_EQ(deviations, p.deviationLines);

  if (!p.errorMessage.empty()) {
    EXPECT_EQ(r->status, namedStatus(p.errorMessage));
    EXPECT_EQ(std::string(r->message), p.errorMessage);
    EXPECT_EQ(r->tapCount, 0);
    return;
  }
  EXPECT_EQ(std::string(r->message), "");
  EXPECT_EQ(r->status == DesignStatus::DeviationStalled, p.notice);
  if (r->status == DesignStatus::IterationLimit) {
    EXPECT_EQ(r->iterationCount, 25);
  }
  ASSERT_TRUE(r->status == DesignStatus::Converged || r->status == DesignStatus::IterationLimit ||
              r->status == DesignStatus::DeviationStalled);
  // A band of weight 0 that the design never visited ends the program in
  // its listing (the division of the band table); the call keeps the design.
  if (!p.designed) return;

  std::vector<std::string> taps, bandRow, dbRow, extremal;
  for (int k = 0; k < r->tapCount; ++k) taps.push_back(' ' + renderExponent(r->taps[k], 22, 8));
  for (int b = 0; b < r->bandCount; ++b) {
    bandRow.push_back(renderFixed(r->bandDeviation[b], 14, 7));
    if (a.request.type == FilterType::Multiband) dbRow.push_back(renderFixed(r->bandDeviationDb[b], 14, 7));
  }
  for (int j = 0; j < r->extremalCount; ++j) extremal.push_back(renderFixed(r->extremalFrequencies[j], 15, 7));
  EXPECT_EQ(r->tapCount, a.request.filterLength);
  EXPECT_EQ(taps, p.tapRecords);
  EXPECT_EQ(bandRow, p.deviationRow);
  EXPECT_EQ(dbRow, p.dbRow);
  EXPECT_EQ(extremal, p.extremal);
}

TEST(DesignFilterAgainstProgram, GoldenDesigns) {
  for (const char* name :
       {"lowpass11", "lowpass12", "differentiator10", "differentiator11", "hilbert11", "hilbert12"}) {
    expectSameDesign(fromAnswersFile(name, readFile(testDataPath(std::string("golden/") + name + ".txt"))));
  }
}

// Each named outcome, the failure notice with and without a design after it,
// the capacity check and a design that reaches the iteration limit.
TEST(DesignFilterAgainstProgram, OutcomesAndNotices) {
  struct Case {
    const char* what;
    const char* answers;  // after the file names and the scale
  } cases[] = {
      {"bands of no width", "8000\n0,4000\n21,1,1,16\n1000,1000\nN\nN\n1\n1\nN\n"},
      {"spacing below 32-bit precision", "8000\n0,4000\n21,1,2,16\n800,3200,2400,0.0008\nN\nN\n1,0\n1,1\nN\n"},
      {"differentiator band at 0 only", "8000\n0,4000\n20,2,2,16\n0,0,1000,3000\nN\nN\n1,1\n1,1\nN\n"},
      {"stopband of weight 0", "8000\n0,4000\n21,1,2,16\n0,1000,1500,4000\nN\nN\n1,0\n1,0\nN\n"},
      {"coinciding extremal points", "8000\n0,4000\n21,1,2,16\n0,2000,2000,4000\nN\nN\n1,0\n1,1\nN\n"},
      {"failure to converge, then coefficients out of range",
       "1\n0,0.5\n110,2,2,12\n0.01,0.021,0.021,0.1645\nN\nN\n0,1\n6,10\nN\n"},
      {"failure to converge, then the design", "2000\n0,1000\n99,1,1,9\n161,580\nN\nN\n1\n6\nN\n"},
      {"capacity: 200 cosine functions at density 17",
       "8000\n0,4000\n400,1,2,17\n0,1000,1500,4000\nN\nN\n1,0\n1,1\nN\n"},
      {"the largest design", "8000\n0,4000\n400,1,2,8\n0,1000,1100,4000\nN\nN\n1,0\n1,10\nN\n"},
  };
  for (const Case& c : cases) {
    expectSameDesign(fromAnswersFile(c.what, std::string("r.lst\nr.cof\nL\n") + c.answers));
  }
}

TEST(DesignFilterAgainstProgram, RandomDesigns) {
  std::mt19937_64 rng(20261223);
  for (int k = 0; k < 80; ++k) expectSameDesign(randomAnswers(rng, k));
}

}  // namespace
