#pragma once
// What a failing call would put in the error box, for comparing with the system's messages.

#include <functional>
#include <string>

#include "base/error.h"

namespace rimok::testing {

// The message of the RimokError the action throws, or "(no error)".
inline std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const RimokError& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace rimok::testing
