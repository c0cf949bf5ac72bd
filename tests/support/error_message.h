// SPDX-License-Identifier: MIT
#pragma once
// What a failing call would put in the error box, and on stderr, for comparing with the system's
// messages.

#include <functional>
#include <optional>
#include <string>

#include "base/error.h"

namespace rimok::testing {

// The RimokError the action throws, if it throws one.
inline std::optional<RimokError> failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const RimokError& error) {
        return error;
    }
    return std::nullopt;
}

// The message of the RimokError the action throws, or "(no error)".
inline std::string messageOf(const std::function<void()>& action) {
    const auto failure = failureOf(action);
    return failure ? failure->what() : "(no error)";
}

// The developer's reason the RimokError carries, or "(no error)".
inline std::string reasonGiven(const std::function<void()>& action) {
    const auto failure = failureOf(action);
    return failure ? failure->reason() : "(no error)";
}

}  // namespace rimok::testing
