// SPDX-License-Identifier: MIT
#include "base/text.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace rimok {

Text Text::copy(std::size_t first, std::size_t count) const {
    if (first < 1 || first > bytes_.size()) {
        return Text();
    }
    return Text(std::string_view(bytes_).substr(first - 1, count));
}

bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

namespace {

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as possible; on a byte sequence that does not convert, stops and returns false
    // with `consumed` telling how far it got.
    bool convert(std::string_view in, std::string& out, std::size_t& consumed) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr);
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
                consumed = in.size() - inLeft;
                return false;
            }
        }
        consumed = in.size();
        return true;
    }

  private:
    iconv_t cd_;
};

Converter& decoder() {
    static Converter c("UTF-8", "CP932");
    return c;
}

Converter& encoder() {
    static Converter c("CP932", "UTF-8");
    return c;
}

}  // namespace

std::string toUtf8(std::string_view cp932) {
    std::string out;
    while (!cp932.empty()) {
        std::size_t consumed = 0;
        if (decoder().convert(cp932, out, consumed)) {
            break;
        }
        out += "\xEF\xBF\xBD";  // U+FFFD for the byte that does not decode
        cp932.remove_prefix(consumed + 1);
    }
    return out;
}

std::optional<std::string> toCp932(std::string_view utf8) {
    std::string out;
    std::size_t consumed = 0;
    if (!encoder().convert(utf8, out, consumed)) {
        return std::nullopt;
    }
    // Some characters are written as the code of a look-alike (U+301C WAVE DASH as the full-width
    // tilde, U+00A5 YEN SIGN as a backslash). Read back they are that other character, so a path
    // holding one would name another file; such a text has no code page 932 form of its own.
    std::string back;
    if (!decoder().convert(out, back, consumed) || back != utf8) {
        return std::nullopt;
    }
    return out;
}

std::optional<Text> textFromUtf8(std::string_view utf8) {
    auto bytes = toCp932(utf8);
    if (!bytes || bytes->size() > Text::kMaxBytes) {
        return std::nullopt;
    }
    return Text(*bytes);
}

Text cp932Literal(std::string_view utf8) {
    auto text = textFromUtf8(utf8);
    if (!text) {
        throw std::logic_error("literal has no code page 932 form: " + std::string(utf8));
    }
    return *text;
}

std::size_t folderPartLength(std::string_view path) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (isLeadByte(byte) && i + 1 < path.size()) {
            ++i;
        } else if (byte == '/') {
            length = i + 1;
        }
    }
    return length;
}

}  // namespace rimok
