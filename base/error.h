#pragma once
// A failure carrying the system's own message (UTF-8, without the closing "。" that the error box adds).
// Thrown where the failure arises and shown in one place: the error box, or stderr in the headless maker.

#include <stdexcept>
#include <string>
#include <string_view>

namespace rimok {

class RimokError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The message with its one "%s" replaced by the argument (UTF-8).
std::string formatMessage(std::string_view pattern, std::string_view argument);

[[noreturn]] void fail(std::string_view pattern, std::string_view argument);
[[noreturn]] void fail(std::string_view message);

}  // namespace rimok
