// SPDX-License-Identifier: MIT
#pragma once
// Stage timestamps for the benchmark: with RIMOK_TRACE set in the environment, each stage prints
// "rimok-trace <name> <CLOCK_MONOTONIC microseconds>" on stderr, so that a parent that read the same
// clock before starting the program can tell where the time of a run went. Silent otherwise.

namespace rimok {

void traceStage(const char* name);

}  // namespace rimok
