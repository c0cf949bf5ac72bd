// SPDX-License-Identifier: MIT
// Any file name on its way into a desktop's language: the sway word comes out of wordexp as the very
// name (or the name is refused, exactly for the characters no quoting carries), the file URL decodes
// back to the name, and the JavaScript string holds nothing that could end it.

#include <wordexp.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "adapters/desktop/quoting.h"
#include "tests/adapters/desktop/sway_unquoted.h"
#include "tests/fuzz/fuzz_support.h"

namespace rimok {
namespace {

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            FUZZ_CHECK(i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(text[i + 2])));
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void checkSway(const std::string& path) {
    const auto word = swayPathWord(path);
    FUZZ_CHECK(word.has_value() == (path.find_first_of("'\\\n") == std::string::npos));
    if (!word) {
        return;
    }
    // One argument of sway's command: nothing outside the quotes that ends or splits it.
    const auto unquoted = swayUnquoted(*word);
    FUZZ_CHECK(unquoted.has_value());
    FUZZ_CHECK(swayBackgroundCommand(*word) == "output * bg " + *word + " fill");
    // sway allows command substitution; here it is refused, so that a quoting fault shows as the
    // error rather than running whatever the name says.
    wordexp_t words{};
    const int status = wordexp(unquoted->c_str(), &words, WRDE_NOCMD | WRDE_UNDEF);
    FUZZ_CHECK(status == 0);
    FUZZ_CHECK(words.we_wordc == 1);
    FUZZ_CHECK(std::string(words.we_wordv[0]) == path);
    wordfree(&words);
}

}  // namespace
}  // namespace rimok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rimok;
    std::string path(reinterpret_cast<const char*>(data), size);
    // A file name holds no NUL; the folder we are given is absolute.
    path = "/" + path.substr(0, path.find('\0'));
    checkSway(path);

    const std::string url = fileUrl(path);
    FUZZ_CHECK(url.rfind("file://", 0) == 0);
    FUZZ_CHECK(
        url.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._~-%:") ==
        std::string::npos);
    FUZZ_CHECK(percentDecoded(url.substr(7)) == path);

    const std::string js = javaScriptString(path);
    FUZZ_CHECK(js.size() >= 2 && js.front() == '"' && js.back() == '"');
    const std::string_view inside = std::string_view(js).substr(1, js.size() - 2);
    FUZZ_CHECK(inside.find_first_of("\"'\r\n`") == std::string_view::npos);
    // Every backslash starts a \uXXXX escape.
    for (std::size_t at = inside.find('\\'); at != std::string_view::npos; at = inside.find('\\', at + 1)) {
        FUZZ_CHECK(inside.substr(at + 1, 1) == "u" && at + 5 <= inside.size());
    }
    return 0;
}
