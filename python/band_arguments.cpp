/*
 * Checks the band arguments of a design call and turns them into library requests. bandArguments
 * validates fs, edges, desired entries, weights and limits in that order, each check relying on
 * the earlier ones, and collects them in a BandArguments. From there exactRequest copies plain
 * numbers into a fixed request, while extendedBands builds bands whose Python callables are
 * wrapped by BandCallbacks. The wrapped functions report failure as NaN and keep the first error
 * in the BandCallbacks object, which must outlive the bands; the caller raises that error
 * afterwards.
 */
#include "python/band_arguments.h"

#include <limits>

#include "python/arguments.h"

namespace firdesign_python {

using filterdesign::FilterType;

namespace {

std::string kindName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

std::string indexed(const std::string& name, std::size_t index) { return name + "[" + std::to_string(index) + "]"; }

// One number of an entry; TypeError naming the expected kinds otherwise.
double entryNumber(py::handle value, const std::string& name, const std::string& expected) {
  // Unlike realScalar, this refuses bool too, which PyFloat_AsDouble would read as 0.0 or 1.0.
  if (value.is_none() || PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) || PyComplex_Check(value.ptr()) ||
      PyBool_Check(value.ptr())) {
    throw py::type_error(name + " must be " + expected + ", not " + kindName(value));
  }
  const double real = PyFloat_AsDouble(value.ptr());
  // A result of -1.0 alone is no error; only with a pending exception is it a failure. The
  // overflow test must precede PyErr_Clear.
  if (real == -1.0 && PyErr_Occurred()) {
    const bool overflow = PyErr_ExceptionMatches(PyExc_OverflowError);
    PyErr_Clear();
    if (overflow) throw py::value_error(name + " is too large for a float");
    throw py::type_error(name + " must be " + expected + ", not " + kindName(value));
  }
  if (!std::isfinite(real)) throw py::value_error(name + " must be finite, not " + std::string(py::repr(value)));
  return real;
}

// The entries of desired or weight: numbers, pairs (desired only) or
// callables.
std::vector<BandEntry> entries(py::handle values, const std::string& name, std::size_t bandCount, bool pairs,
                               bool exact) {
  // The wording follows what the loop below accepts: exact admits numbers only, and pairs
  // separates desired from weight.
  const std::string expected = exact   ? "a real number on the exact path"
                               : pairs ? "a real number, a pair of real numbers or a callable"
                                       : "a real number or a callable";
  // A list, a tuple or a NumPy array; not a str, a mapping or a bare number.
  if (values.is_none() || PyUnicode_Check(values.ptr()) || PyBytes_Check(values.ptr()) ||
      !PySequence_Check(values.ptr()) || PyDict_Check(values.ptr())) {
    throw py::type_error(name + " must be a sequence of one entry per band (" + expected + "), not " +
                         kindName(values));
  }
  py::sequence sequence = py::reinterpret_borrow<py::sequence>(values);
  const std::size_t count = py::len(values);
  if (count != bandCount) {
    throw py::value_error(name + " must hold one entry per band: " + std::to_string(bandCount) + " bands, " +
                          std::to_string(count) + " entries");
  }
  std::vector<BandEntry> result(count);
  for (std::size_t b = 0; b < count; ++b) {
    py::object item = sequence[b];
    BandEntry& entry = result[b];
    const std::string itemName = indexed(name, b);
    // Tested before the sequence check, so an object that is both is used as a function. On the
    // exact path this is skipped, and a plain function ends in entryNumber, which refuses it.
    if (!exact && PyCallable_Check(item.ptr())) {
      entry.kind = BandEntry::Kind::Callable;
      entry.callable = item;
      continue;
    }
    // str and bytes are kept out of the pair branch so that entryNumber refuses them as
    // non-numbers, instead of a two-letter string being measured as a pair.
    const bool sequenceItem = !PyUnicode_Check(item.ptr()) && !PyBytes_Check(item.ptr()) &&
                              PySequence_Check(item.ptr()) && py::hasattr(item, "__len__");
    if (sequenceItem) {
      if (!pairs || exact) throw py::type_error(itemName + " must be " + expected + ", not " + kindName(item));
      if (py::len(item) != 2) {
        throw py::value_error(itemName + " must be a pair (the gain at the band's lower and upper edge), not " +
                              std::to_string(py::len(item)) + " values");
      }
      py::sequence pair = py::reinterpret_borrow<py::sequence>(item);
      entry.kind = BandEntry::Kind::Pair;
      entry.lower = entryNumber(pair[0], itemName + "[0]", "a real number");
      entry.upper = entryNumber(pair[1], itemName + "[1]", "a real number");
      continue;
    }
    // kind stays Number, and both ends get the same value: 1.0 becomes lower = upper = 1.0, a
    // constant gain. Code that reads only lower therefore still sees the whole entry.
    entry.lower = entry.upper = entryNumber(item, itemName, expected);
  }
  return result;
}

}  // namespace

FilterType filterTypeNamed(py::handle type) {
  const std::string name = textArgument(type, "type");
  if (name == "bandpass") return FilterType::Multiband;
  if (name == "differentiator") return FilterType::Differentiator;
  if (name == "hilbert") return FilterType::Hilbert;
  throw py::value_error("type must be \"bandpass\", \"differentiator\" or \"hilbert\", not \"" + name + "\"");
}

std::string edgeText(double value) { return py::repr(py::float_(value)); }

// Throws at the first broken rule, so later steps may rely on earlier ones: edges are paired only
// once their count is even, and the entries are matched against a band count already within the
// path's limit.
BandArguments bandArguments(py::handle bands, py::handle desired, py::handle weight, py::handle maxDeviation,
                            py::handle fs, const BandRules& rules) {
  BandArguments arguments;
  // Finiteness is not asked of realScalar, so that NaN and the infinities get the message below,
  // which also shows the value.
  arguments.fs = realScalar(fs, "fs", false);
  if (!std::isfinite(arguments.fs) || !(arguments.fs > 0.0)) {
    throw py::value_error("fs must be finite and greater than 0, not " + edgeText(arguments.fs));
  }
  // realVector has already refused NaN and the infinities, so the comparisons below order the
  // edges properly.
  const std::vector<double> edges = realVector(bands, "bands");
  arguments.edges = edges;
  if (edges.size() % 2 != 0) {
    throw py::value_error("bands must hold an even number of edges (a lower and an upper edge per band), not " +
                          std::to_string(edges.size()));
  }
  const std::size_t bandCount = edges.size() / 2;
  const std::size_t limit = rules.exact ? filterdesign::maxBands : filterdesign::extendedMaxBands;
  if (bandCount == 0) throw py::value_error("bands must hold at least one band (two edges)");
  if (bandCount > limit) {
    throw py::value_error("bands holds " + std::to_string(bandCount) + " bands; the " +
                          (rules.exact ? "exact" : "extended") + " path takes 1 to " + std::to_string(limit));
  }
  // Edges are in the units of fs: with fs = 48000 they run from 0 to 24000, both ends included.
  const double nyquist = arguments.fs / 2.0;
  for (std::size_t j = 0; j < edges.size(); ++j) {
    // The edge's text is formed only for the message.
    auto name = [&] { return "bands[" + std::to_string(j) + "] = " + edgeText(edges[j]); };
    if (edges[j] < 0.0) throw py::value_error(name() + " is below 0");
    if (edges[j] > nyquist) throw py::value_error(name() + " is above fs/2 = " + edgeText(nyquist));
  }
  for (std::size_t b = 0; b < bandCount; ++b) {
    const double lower = edges[2 * b], upper = edges[2 * b + 1];
    // Band b owns edges[2b] and edges[2b + 1]. Equal edges are refused too, so no band has zero
    // width.
    if (!(lower < upper)) {
      throw py::value_error("band " + std::to_string(b) + ": its lower edge bands[" + std::to_string(2 * b) +
                            "] = " + edgeText(lower) + " must be below its upper edge bands[" +
                            std::to_string(2 * b + 1) + "] = " + edgeText(upper));
    }
    if (b > 0) {
      // The upper edge of the band before. For edges 0, 0.2, 0.2, 0.5, band 1 has lower = previous
      // = 0.2: no overlap, but accepted only when touchingAllowed is set. The comparison is exact,
      // with no tolerance.
      const double previous = edges[2 * b - 1];
      if (lower < previous) {
        throw py::value_error("band " + std::to_string(b) + " overlaps band " + std::to_string(b - 1) + ": bands[" +
                              std::to_string(2 * b) + "] = " + edgeText(lower) + " is below bands[" +
                              std::to_string(2 * b - 1) + "] = " + edgeText(previous) +
                              "; bands must ascend without overlapping");
      }
      if (lower == previous && !rules.touchingAllowed) {
        throw py::value_error("adjacent bands need a transition gap: bands[" + std::to_string(2 * b) +
                              "] = " + edgeText(lower) + " equals bands[" + std::to_string(2 * b - 1) + "]");
      }
    }
  }
  arguments.desired = entries(desired, "desired", bandCount, true, rules.exact);
  if (weight.is_none()) {
    // A missing weight becomes the number 1 in each band, so later code needs no special case;
    // weightGiven stays false to keep the difference known.
    arguments.weights.assign(bandCount, BandEntry{BandEntry::Kind::Number, 1.0, 1.0, py::none()});
  } else {
    arguments.weightGiven = true;
    arguments.weights = entries(weight, "weight", bandCount, false, rules.exact);
    for (std::size_t b = 0; b < bandCount; ++b) {
      const BandEntry& entry = arguments.weights[b];
      // A callable weight cannot be checked yet; BandCallbacks::call tests each value as it is
      // returned.
      if (entry.kind == BandEntry::Kind::Number && !(entry.lower > 0.0)) {
        throw py::value_error("weight[" + std::to_string(b) + "] = " + edgeText(entry.lower) +
                              " must be greater than 0");
      }
    }
  }
  // Without rules.limits, maxDeviation is not looked at and limits stays empty.
  if (rules.limits) {
    if (maxDeviation.is_none()) throw py::type_error("max_deviation must be a sequence of real numbers, not None");
    arguments.limits = realVector(maxDeviation, "max_deviation");
    if (arguments.limits.size() != bandCount) {
      throw py::value_error("max_deviation must hold one value per band: " + std::to_string(bandCount) + " bands, " +
                            std::to_string(arguments.limits.size()) + " values");
    }
    for (std::size_t b = 0; b < bandCount; ++b) {
      if (!(arguments.limits[b] > 0.0)) {
        throw py::value_error("max_deviation[" + std::to_string(b) + "] = " + edgeText(arguments.limits[b]) +
                              " must be greater than 0");
      }
    }
  }
  return arguments;
}

// Releases an exception that was kept but not raised; after raise() the pointers are null and
// nothing is released twice. The GIL must be held here.
BandCallbacks::~BandCallbacks() {
  Py_XDECREF(type_);
  Py_XDECREF(value_);
  Py_XDECREF(trace_);
}

filterdesign::BandFunction BandCallbacks::function(const py::object& callable, const std::string& name, bool weight) {
  // Each name has its own heap allocation, so the pointer captured below stays valid when names_
  // grows and moves its elements.
  names_.push_back(std::make_unique<std::string>(name));
  const std::string* kept = names_.back().get();
  PyObject* raw = callable.ptr();  // borrowed: the caller's argument outlives the call
  // The function captures this, so it may not be called once this object is gone.
  return [this, raw, kept, weight](double f) { return call(raw, *kept, weight, f); };
}

double BandCallbacks::call(PyObject* callable, const std::string& name, bool weight, double f) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // Taken before failed_ is read, because that flag, the kept error and the Python calls below all
  // rely on the GIL. A thread that already holds it may enter as well.
  py::gil_scoped_acquire gil;
  // After the first failure no more Python code is started, and the error kept is not overwritten.
  if (failed_) return nan;
  PyObject* argument = PyFloat_FromDouble(f);
  // A failed allocation of the argument joins the same failure branch as an exception raised by
  // the callable.
  PyObject* value = argument == nullptr ? nullptr : PyObject_CallOneArg(callable, argument);
  Py_XDECREF(argument);
  if (value == nullptr) {
    failed_ = true;
    // Fetch moves the exception out of the thread's error state, so the library continues with no
    // Python error pending, and raise() can restore it with its traceback.
    PyErr_Fetch(&type_, &value_, &trace_);
    return nan;
  }
  double real = nan;
  // bool would convert silently to 0.0 or 1.0, so it is ruled out by type. Other non-numbers, such
  // as None, are caught by the failed conversion.
  const bool number = !PyBool_Check(value) && !PyComplex_Check(value) && !PyUnicode_Check(value);
  if (number) real = PyFloat_AsDouble(value);
  if (!number || (real == -1.0 && PyErr_Occurred())) {
    PyErr_Clear();
    failed_ = true;
    // The message reads the type of value, so it is built before the reference is dropped.
    message_ = name + " must return a real number, not " + kindName(value) + " (at f = " + edgeText(f) + ")";
    Py_DECREF(value);
    return nan;
  }
  Py_DECREF(value);
  // Written as a negated comparison, a weight of exactly 0 fails as well: weight[1] returning 0.0
  // at 0.25 is kept as "weight[1](0.25) returned 0.0; ...". A desired function may return 0 or
  // less.
  if (!std::isfinite(real) || (weight && !(real > 0.0))) {
    failed_ = true;
    message_ = name + "(" + edgeText(f) + ") returned " + edgeText(real) + "; " +
               (weight ? "a weight function must return a finite number above 0"
                       : "a band function must return a finite number");
    return nan;
  }
  return real;
}

// Call only when failed() is true. An exception from the callable is raised again as it was, while
// a refused return value becomes a ValueError with the kept message.
void BandCallbacks::raise() {
  if (type_ != nullptr) {
    PyErr_Restore(type_, value_, trace_);
    // PyErr_Restore took over the three references, so they are nulled before the throw; otherwise
    // the destructor would release them again.
    type_ = value_ = trace_ = nullptr;
    throw py::error_already_set();
  }
  throw py::value_error(message_);
}

// Expects arguments checked under exact rules: these hold the band count to maxBands and leave
// only Number entries, so lower alone carries each gain and weight.
filterdesign::DesignRequest exactRequest(std::int32_t numtaps, FilterType type, const BandArguments& arguments,
                                         std::int32_t gridDensity, std::int32_t iterationLimit) {
  filterdesign::DesignRequest request;
  request.filterLength = numtaps;
  request.type = type;
  const std::size_t bandCount = arguments.desired.size();
  request.bandCount = static_cast<std::int32_t>(bandCount);
  // Two edges per band, in the same flat order: 3 bands copy edges[0] to edges[5].
  for (std::size_t j = 0; j < 2 * bandCount; ++j) request.edges[j] = arguments.edges[j];
  for (std::size_t b = 0; b < bandCount; ++b) {
    request.desired[b] = arguments.desired[b].lower;
    request.weights[b] = arguments.weights[b].lower;
  }
  request.gridDensity = gridDensity;
  request.samplingFrequency = arguments.fs;
  request.iterationLimit = iterationLimit;
  return request;
}

// The bands keep functions that point into callbacks, so callbacks must stay alive for as long as
// the bands are used.
std::vector<filterdesign::Band> extendedBands(const BandArguments& arguments, BandCallbacks& callbacks,
                                              bool useWeights) {
  std::vector<filterdesign::Band> bands(arguments.desired.size());
  for (std::size_t b = 0; b < bands.size(); ++b) {
    filterdesign::Band& band = bands[b];
    band.lower = arguments.edges[2 * b];
    band.upper = arguments.edges[2 * b + 1];
    const BandEntry& desired = arguments.desired[b];
    // A callable sets only desiredFunction. Otherwise both end gains are copied, and they are
    // equal for a plain number, so Number and Pair need no separate cases.
    if (desired.kind == BandEntry::Kind::Callable) {
      band.desiredFunction = callbacks.function(desired.callable, indexed("desired", b), false);
    } else {
      band.desiredLower = desired.lower;
      band.desiredUpper = desired.upper;
    }
    const BandEntry& weight = arguments.weights[b];
    // With useWeights false every band gets weight 1.0, and a callable weight is neither wrapped
    // nor called.
    if (useWeights && weight.kind == BandEntry::Kind::Callable) {
      band.weightFunction = callbacks.function(weight.callable, indexed("weight", b), true);
    } else {
      band.weight = useWeights ? weight.lower : 1.0;
    }
  }
  return bands;
}

}  // namespace firdesign_python
