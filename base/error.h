// SPDX-License-Identifier: MIT
#pragma once
// A failure carrying the system's own message (UTF-8, without the closing "。" that the error box adds).
// Thrown where the failure arises and shown in one place: the error box, or stderr in the headless maker.
//
// The message is what the user reads and stays short. A failure may also carry a reason in a
// developer's words ("header size 20 not supported"): it goes to stderr only, beside the message.

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace rimok {

class RimokError : public std::runtime_error {
  public:
    explicit RimokError(const std::string& message, std::string reason = {})
        : std::runtime_error(message), reason_(std::move(reason)) {}

    // Why it failed, for stderr; empty when the message says all there is.
    const std::string& reason() const noexcept { return reason_; }

  private:
    std::string reason_;
};

// The reason a failure carries: a RimokError's own, what the library said for an allocation that
// failed, empty for any other exception.
std::string_view reasonOf(const std::exception& failure);

// What the user reads for a failure: the system's message; for an allocation that failed the
// out-of-memory message rather than the library's own name for it ("std::bad_alloc").
std::string messageOf(const std::exception& failure);

// The message with its one "%s" replaced by the argument (UTF-8).
std::string formatMessage(std::string_view pattern, std::string_view argument);

[[noreturn]] void fail(std::string_view pattern, std::string_view argument);
[[noreturn]] void fail(std::string_view message);
// The message for the user, the reason for stderr.
[[noreturn]] void failBecause(std::string_view message, std::string reason);

}  // namespace rimok
