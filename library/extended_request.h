#pragma once
// The checks of an extended design request and its conversion into the
// engine's bands (cycles per sample, a Hilbert transformer's desired values
// negated as on the exact path, a differentiator's slope per cycle per
// sample), each refusal as the words of Design::message.
#include <cstdint>
#include <string>
#include <vector>

#include "extended/band_response.h"
#include "extended/shape.h"
#include "library/extended_design.h"

namespace filterdesign {

// Shortest text that reads back as the same double.
std::string numberText(double value);

// The first objection to the numbers of the request (length, type, band
// count, fs, options, each band's edges, values and weights) or "" when it
// has none. Band numbers count from 1.
std::string requestObjection(const FilterSpec& filterSpec, const DesignOptions& options);

// The band in the engine's units; a band with functions gets its table
// later (fillBandTable).
detail::extended::BandResponse bandResponseOf(const FilterSpec& filterSpec, std::int32_t index);

// The objection of a band whose desired gain is not 0 at a point where the
// shape forces it, with the remedy; "" when there is none. May call the
// band's desired function at the point.
std::string forcedZeroObjection(const FilterSpec& filterSpec, const detail::extended::Shape& shape);

// The frequencies of band b's table: its design grid points (spacing `step`
// from its lower edge) and its dense points (j / length), ascending and
// distinct, into `frequencies`; returns the count.
std::int32_t bandTableFrequencies(const detail::extended::BandResponse& band, long double step, std::int64_t length,
                                  long double* frequencies);
// Most points that call can give.
std::int64_t bandTableCapacity(const detail::extended::BandResponse& band, long double step, std::int64_t length);

// Calls the band's functions at each table frequency (the caller's units)
// and fills its desired values and weights, Hilbert values negated; the
// objection when a function throws or gives a value it may not.
std::string fillBandTable(const FilterSpec& filterSpec, std::int32_t index, detail::extended::BandResponse& band,
                          long double* desired, long double* weight);

}  // namespace filterdesign
