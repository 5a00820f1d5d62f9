// The band table of firdesign's listings as firplot reads it, from
// listings the program writes (one band group and two, a differentiator, a
// Hilbert transformer), damaged listings, and files that are no listing;
// and the allowed regions drawn from it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/test_support.h"
#include "tools/listing_bands.h"
#include "tools/plot_mask.h"

using namespace filterdesign::detail;

namespace {

// The listing firdesign writes for `answers`.
std::string listingOf(const std::string& answers, const std::string& name) {
  // The listing is read under `name`, so that must be the listing name given as the first answer,
  // such as "six.lst" in BandGroupsAreJoined; otherwise the program writes one file and this looks
  // for another.
  ScratchDir dir;
  // EXPECT, not ASSERT: gtest's fatal assertions return void and do not compile in a function that
  // returns a string. After a failed run the helper therefore still goes on to the read.
  EXPECT_EQ(runProgram("firdesign", dir.path(), answers).exitCode, 0);
  return readFile(dir.file(name));
}

std::string example(const std::string& name) { return readFile(testDataPath("../examples/" + name)); }

TEST(Listing, BandTablesOfTheExamples) {
  const ListingResult lowpass = readListing(listingOf(example("lowpass.txt"), "lowpass.lst"), "lowpass.lst");
  ASSERT_EQ(lowpass.status, ListingResult::Status::Read) << lowpass.error;
  const ListedSpecification& filterSpec = lowpass.requirements;
  // The numbers are compared exactly: a decimal field of the listing has to read back to the same
  // double as the literal here.
  EXPECT_EQ(filterSpec.samplingFrequency, 8000.0);
  EXPECT_EQ(filterSpec.kind, ListedKind::Multiband);
  ASSERT_EQ(filterSpec.bands.size(), 2u);
  EXPECT_EQ(filterSpec.bands[0].lower, 0.0);
  EXPECT_EQ(filterSpec.bands[0].upper, 1000.0);
  EXPECT_EQ(filterSpec.bands[1].lower, 1500.0);
  EXPECT_EQ(filterSpec.bands[1].upper, 4000.0);
  EXPECT_EQ(filterSpec.bands[0].desired, 1.0);
  EXPECT_EQ(filterSpec.bands[1].desired, 0.0);
  EXPECT_EQ(filterSpec.bands[0].deviation, 0.0368248);  // not the DEVIATION IN DB row
  EXPECT_EQ(filterSpec.bands[1].deviation, 0.0036825);

  // readListing gets the text itself; its second argument only labels error messages, so it need
  // not match the file's name.
  const ListingResult differentiator =
      readListing(listingOf(example("differentiator.txt"), "differentiator.lst"), "d.lst");
  ASSERT_EQ(differentiator.status, ListingResult::Status::Read);
  EXPECT_EQ(differentiator.requirements.kind, ListedKind::Differentiator);
  // For a differentiator the desired value is a slope per unit of frequency: 0.00025 at 4000 is a
  // gain of 1.
  EXPECT_EQ(differentiator.requirements.bands[0].desired, 0.00025);
  const ListingResult hilbert = readListing(listingOf(example("hilbert.txt"), "hilbert.lst"), "h.lst");
  ASSERT_EQ(hilbert.status, ListingResult::Status::Read);
  EXPECT_EQ(hilbert.requirements.kind, ListedKind::Hilbert);
  // The sign is kept in the table; bandMasks takes the magnitude later.
  EXPECT_EQ(hilbert.requirements.bands[0].desired, -1.0);
}

// More than four bands: the table comes in groups of four.
TEST(Listing, BandGroupsAreJoined) {
  // Twelve edges make six bands, so the table needs a second group holding the last two.
  const std::string answers =
      lines({"six.lst", "six.cof", "D", "8000", "0,4000", "61,1,6,16",
             "0,400,600,1000,1200,1600,1800,2200,2400,2800,3000,4000", "N", "N", "1,0,1,0,1,0", "1,2,3,4,5,6", "N"});
  const ListingResult six = readListing(listingOf(answers, "six.lst"), "six.lst");
  ASSERT_EQ(six.status, ListingResult::Status::Read) << six.error;
  ASSERT_EQ(six.requirements.bands.size(), 6u);
  // The step from b = 3 to b = 4 crosses from the first group to the second: the lower edge must
  // go on from 1800 to 2400.
  for (std::size_t b = 0; b < 6; ++b) {
    EXPECT_EQ(six.requirements.bands[b].lower, b == 0 ? 0.0 : 600.0 * static_cast<double>(b)) << b;
    EXPECT_EQ(six.requirements.bands[b].desired, b % 2 == 0 ? 1.0 : 0.0) << b;
  }
  // Weighted 1 to 6, the deviations fall band by band.
  EXPECT_GT(six.requirements.bands[4].deviation, six.requirements.bands[5].deviation);
}

TEST(Listing, FilesWithoutABandTableAndDamagedTables) {
  EXPECT_EQ(readListing("", "x").status, ListingResult::Status::NoBandTable);
  EXPECT_EQ(readListing("  -3.0  0.1\r\n  0.0 1.0\r\n  3.0 0.1\r\n", "srrc.lst").status,
            ListingResult::Status::NoBandTable);
  const std::string good = listingOf(example("lowpass.txt"), "lowpass.lst");
  // Each `from` must match the written listing to the space. No replacement adds or removes a line
  // break, so the line numbers in the messages are those of the undamaged listing. A fault within
  // one row is reported with its line; rows that disagree, or a missing row, have no single line
  // to name.
  const struct {
    std::string from, to;
    const char* message;
  } damages[] = {
      {"  UPPER BAND EDGE  1000.0000000  4000.0000000", "  UPPER BAND EDGE  1000.0000000  4000.00x",
       "in.lst:34: UPPER BAND EDGE: text where a number belongs: \"4000.00x\""},
      {"  DEVIATION            .0368248      .0036825", "  DEVIATION            .0368248",
       "in.lst: the rows of the band table disagree in their number of bands"},
      {"               SAMPLING FREQUENCY =    8000.00", "               SAMPLING FREQUENCY =    ******",
       "in.lst:11: no sampling frequency in \"SAMPLING FREQUENCY =\""},
      {"               SAMPLING FREQUENCY =    8000.00", "", "in.lst: a band table without a sampling frequency"},
  };
  for (const auto& d : damages) {
    // A fresh copy for each case, so that one damage never hides another.
    std::string damaged = good;
    const std::size_t at = damaged.find(d.from);
    // Stops here if the listing's layout has changed; replace() at npos would throw.
    ASSERT_NE(at, std::string::npos) << d.from;
    damaged.replace(at, d.from.size(), d.to);
    const ListingResult read = readListing(damaged, "in.lst");
    EXPECT_EQ(read.status, ListingResult::Status::Bad) << d.to;
    EXPECT_EQ(read.error, d.message);
  }
}

// desired +/- deviation, in dB or as gains; a stopband and a differentiator.
TEST(PlotMask, AllowedRegions) {
  ListedSpecification filterSpec;
  filterSpec.samplingFrequency = 8000.0;
  filterSpec.bands = {{0.0, 1000.0, true, 1.0, true, 0.0368248}, {1500.0, 4000.0, true, 0.0, true, 0.0036825}};
  const auto db = bandMasks(filterSpec, true);
  ASSERT_EQ(db.size(), 2u);
  // Limits that are constant over a band need only its two edges.
  ASSERT_EQ(db[0].points.size(), 2u);
  // About -0.326 dB below and +0.314 dB above: equal deviations in gain are unequal in dB.
  EXPECT_DOUBLE_EQ(db[0].points[0].low, 20.0 * std::log10(1.0 - 0.0368248));
  EXPECT_DOUBLE_EQ(db[0].points[1].high, 20.0 * std::log10(1.0 + 0.0368248));
  EXPECT_EQ(db[0].points[1].frequency, 1000.0);
  // 0 - 0.0036825 would be a negative gain, so the lower limit stops at 0, which is minus infinity
  // in dB.
  EXPECT_EQ(db[1].points[0].low, -std::numeric_limits<double>::infinity());
  EXPECT_NEAR(db[1].points[0].high, -48.6772, 1e-4);  // the listing's DEVIATION IN DB
  const auto gains = bandMasks(filterSpec, false);
  EXPECT_DOUBLE_EQ(gains[0].points[0].low, 1.0 - 0.0368248);
  EXPECT_EQ(gains[1].points[0].low, 0.0);
  EXPECT_DOUBLE_EQ(gains[1].points[0].high, 0.0036825);
  EXPECT_EQ(passbands(filterSpec), std::vector<std::size_t>{0});

  ListedSpecification slope;
  slope.kind = ListedKind::Differentiator;
  slope.bands = {{0.0, 4000.0, true, 0.00025, true, 0.00001}};
  const auto lines = bandMasks(slope, false);
  // Limits proportional to frequency are straight lines as gains, so two points do; at 4000 they
  // are 0.96 and 1.04.
  ASSERT_EQ(lines[0].points.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0].points[1].low, 4000.0 * (0.00025 - 0.00001));
  EXPECT_DOUBLE_EQ(lines[0].points[1].high, 4000.0 * (0.00025 + 0.00001));
  // In dB the same lines are curved and need points in between.
  const auto curves = bandMasks(slope, true);
  EXPECT_GT(curves[0].points.size(), 2u);
  EXPECT_GT(curves[0].points.front().frequency, 0.0);  // no logarithm of 0
  // A differentiator has no passband to list, though its desired value is not 0.
  EXPECT_TRUE(passbands(slope).empty());

  // Without a deviation (user weighting) no region; a Hilbert
  // transformer's gain is the magnitude of its desired value.
  ListedSpecification hilbert;
  hilbert.kind = ListedKind::Hilbert;
  hilbert.bands = {{200.0, 3800.0, true, -1.0, true, 0.04}, {3800.0, 4000.0, true, 1.0, false, 0.0}};
  const auto hilbertMasks = bandMasks(hilbert, false);
  // Only the first band has a deviation, so the second adds no mask, and indices into the masks
  // need not match those of the bands.
  ASSERT_EQ(hilbertMasks.size(), 1u);
  EXPECT_DOUBLE_EQ(hilbertMasks[0].points[0].high, 1.04);
}

}  // namespace
