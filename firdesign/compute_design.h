#pragma once
// From the filled DesignSpec to the half impulse response H: the set-up, the
// console record "STARTING REMEZ ITERATIONS", the exchange with its deviation
// lines, " CALCULATING IMPULSE RESPONSE" and the impulse response. A design
// the engine cannot carry through ends with its console message and the
// plain stop.
#include "firdesign/fir_design.h"
#include "parallel/worker_pool.h"

void computeDesign(FirDesign& design, WorkerPool& pool);
