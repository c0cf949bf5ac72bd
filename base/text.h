// SPDX-License-Identifier: MIT
#pragma once
// The system's texts: byte strings in code page 932 (Shift-JIS) of at most 255 bytes.
// Everything the program stores or compares is held this way; Unicode appears only at the edges.

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rimok {

class Text {
  public:
    // The old counted strings held at most 255 bytes; longer values are cut, never refused.
    static constexpr std::size_t kMaxBytes = 255;

    Text() = default;
    Text(std::string_view bytes) : bytes_(bytes.substr(0, kMaxBytes)) {}
    Text(const char* bytes) : Text(std::string_view(bytes)) {}

    const std::string& bytes() const { return bytes_; }
    std::string_view view() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    char operator[](std::size_t i) const { return bytes_[i]; }

    // Characters first..first+count-1, counted in bytes from 1 as the old string routines did.
    Text copy(std::size_t first, std::size_t count) const;

    friend Text operator+(const Text& a, const Text& b) { return Text(a.bytes_ + b.bytes_); }
    friend bool operator==(const Text&, const Text&) = default;

  private:
    std::string bytes_;
};

// True for a byte that starts a double-byte character in code page 932.
bool isLeadByte(unsigned char byte);

// Code page 932 to UTF-8 for showing a text. Bytes that do not decode (a lone lead byte left at the
// end by the 255-byte cut, say) become U+FFFD, so that nothing vanishes silently.
std::string toUtf8(std::string_view cp932);
inline std::string toUtf8(const Text& text) {
    return toUtf8(text.view());
}

// UTF-8 to code page 932; nullopt when a character has no code page 932 form that reads back as that
// same character, or the input is not UTF-8.
std::optional<std::string> toCp932(std::string_view utf8);

// UTF-8 to a Text; nullopt when it cannot be written in code page 932 or needs more than 255 bytes.
std::optional<Text> textFromUtf8(std::string_view utf8);

// For the program's own literals, which always fit.
Text cp932Literal(std::string_view utf8);

// Length in bytes of the folder part of a path: everything up to and including the last '/'.
// Double-byte characters are stepped over whole, so a trail byte never counts as a separator.
std::size_t folderPartLength(std::string_view cp932Path);

}  // namespace rimok
