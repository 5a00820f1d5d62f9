/*
 * Holds the two constant records that steer the shared generator code, and the rounding step that
 * applies a record's width to a long double.
 */
#include "pulse/pulse_program.h"

#include "io/narrowing.h"

namespace filterdesign::detail {

// At Bits32, 0.1 comes back as about 0.1000000015, so later extended arithmetic carries the error
// of a 32-bit store.
long double storeAtWidth(RealWidth width, long double x) {
  if (width == RealWidth::Bits32) return round32(x);
  return round64(x);
}

// The initializers are positional and must follow PulseProgram's member order. With a
// magnitudeFloor of 0 the response's magnitude is never replaced, as an absolute value is not
// below 0.
const PulseProgram rootRaisedCosineProgram = {
    PulseShape::RootRaisedCosine,
    RealWidth::Bits64,
    " ENTER NAME FOR  [t, g(t)] LIST FILE: ",
    " ENTER FILENAME FOR g(t) SORTED AS SUBFILTERS: ",
    " ENTER FILENAME FOR FREQUENCY RESPONSE: ",
    " ENTER SYMBOL RATE, FS: ",
    " ENTER NUMBER OF SAMPLES/BAUD, M: ",
    " ENTER TRUNCATION LIMIT, L (+/- L BAUDS): ",
    " ENTER EXCESS BANDWIDTH FACTOR, ALPHA: ",
    10,
    8,
    11,
    0.0L,
    0.0L,
};

// The floor is the 32-bit 1.0E-6, that is -120 dB.
const PulseProgram raisedCosineProgram = {
    PulseShape::RaisedCosine,
    RealWidth::Bits32,
    " ENTER NAME FOR  [t, g(t)] LIST FILE: ",
    " ENTER FILENAME FOR g(t) SORTED AS SUBFILTERS: ",
    " ENTER FILENAME FOR AMPLITUDE RESPONSE: ",
    " ENTER SYMBOL RATE, FS, IN HZ: ",
    " ENTER NUMBER OF SAMPLES/BAUD, M : ",
    " ENTER TRUNCATION LIMIT L (+/- L BAUDS): ",
    " ENTER EXCESS BANDWIDTH FACTOR, ALPHA : ",
    7,
    8,
    11,
    1.0L,
    1.0E-6F,
};

}  // namespace filterdesign::detail
