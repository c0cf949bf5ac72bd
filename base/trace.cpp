// SPDX-License-Identifier: MIT
#include "base/trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace rimok {

void traceStage(const char* name) {
    // The environment is read on the first call only, so a later change to RIMOK_TRACE has no
    // effect; a variable set to nothing still enables tracing.
    static const bool enabled = std::getenv("RIMOK_TRACE") != nullptr;
    if (!enabled) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "rimok-trace %s %lld\n", name,
                 static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
}

}  // namespace rimok
