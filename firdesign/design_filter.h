#pragma once
// The engine's part of a firdesign run as one call that reports how it ended
// instead of stopping the program: set-up, "STARTING REMEZ ITERATIONS", the
// exchange with its deviation lines, " CALCULATING IMPULSE RESPONSE" and H.
// An arithmetic fault or math-function error anywhere in it ends the run as
// BrokeDownInRounding. The capacity check and a selected user hook still
// stop the program.
#include "firdesign/fir_design.h"
#include "parallel/worker_pool.h"
#include "remez/engine_outcome.h"

// The exchange puts its error sweeps on the pool.
EngineOutcome designFilter(FirDesign& design, WorkerPool& pool);
