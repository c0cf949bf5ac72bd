#include "base/error.h"

namespace rimok {

std::string formatMessage(std::string_view pattern, std::string_view argument) {
    std::string out(pattern);
    if (const auto at = out.find("%s"); at != std::string::npos) {
        out.replace(at, 2, argument);
    }
    return out;
}

void fail(std::string_view pattern, std::string_view argument) {
    throw RimokError(formatMessage(pattern, argument));
}

void fail(std::string_view message) {
    throw RimokError(std::string(message));
}

}  // namespace rimok
