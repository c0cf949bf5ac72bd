// SPDX-License-Identifier: MIT
#pragma once
// What a step of a desktop adapter returns: its value, or why it could not be had. The reason goes on
// to the installer's InstallResult and so to stderr, beside the user's short message.

#include <string>
#include <utility>
#include <variant>

namespace rimok {

// The reason a step failed, in words for stderr.
struct Failure {
    std::string reason;
};

template <typename T>
class Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    explicit operator bool() const { return state_.index() == 0; }
    // Only when it holds one.
    const T& value() const { return std::get<0>(state_); }
    const T& operator*() const { return value(); }
    // Only when it failed.
    const std::string& reason() const { return std::get<1>(state_).reason; }

  private:
    std::variant<T, Failure> state_;
};

}  // namespace rimok
