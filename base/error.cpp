// SPDX-License-Identifier: MIT
#include "base/error.h"

#include <new>

#include "base/messages.h"

namespace rimok {

// The view points into `failure` itself, so it must not outlive the exception; a caller that keeps
// the reason copies it.
std::string_view reasonOf(const std::exception& failure) {
    if (const auto* error = dynamic_cast<const RimokError*>(&failure)) {
        return error->reason();
    }
    if (dynamic_cast<const std::bad_alloc*>(&failure)) {
        return failure.what();
    }
    return {};
}

std::string messageOf(const std::exception& failure) {
    if (dynamic_cast<const std::bad_alloc*>(&failure)) {
        return msg::kOutOfMemory;
    }
    return failure.what();
}

std::string formatMessage(std::string_view pattern, std::string_view argument) {
    std::string out(pattern);
    // Only the first "%s" is replaced and the argument is not searched, so a file name containing
    // "%s" comes through unchanged. A pattern without one is returned as it is.
    if (const auto at = out.find("%s"); at != std::string::npos) {
        out.replace(at, 2, argument);
    }
    return out;
}

void fail(std::string_view pattern, std::string_view argument) {
    throw RimokError(formatMessage(pattern, argument));
}

// The message is not treated as a pattern: a "%s" in it stays.
void fail(std::string_view message) {
    throw RimokError(std::string(message));
}

void failBecause(std::string_view message, std::string reason) {
    throw RimokError(std::string(message), std::move(reason));
}

}  // namespace rimok
