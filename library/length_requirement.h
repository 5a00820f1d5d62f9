#pragma once
// The checks of a LengthRequirement shared by the estimate and the search,
// and the number text of their messages.
#include <string>

#include "library/filter_length.h"

namespace filterdesign {

// The shortest text that reads back as the same double ("0.15", "1e-15").
std::string shortestNumberText(double value);

// Empty when the requirement can be worked on (by the exact path when exact
// is set); otherwise what is wrong, naming the band (0-based) and the value.
// touchingAllowed: neighbouring bands may share an edge.
std::string requirementProblem(const LengthRequirement& requirement, bool exact, bool touchingAllowed);

// The desired gain of a band at one of its points (constant, pair,
// function; a differentiator's constant form is slope * f).
double desiredGain(const Band& band, FilterType type, double f);

// Herrmann's length of a lowpass with passband deviation passDeviation,
// stopband deviation stopDeviation (unit step) and the transition width in
// units of the sampling frequency. Not rounded.
long double herrmannLength(long double passDeviation, long double stopDeviation, long double transitionWidth);

}  // namespace filterdesign
