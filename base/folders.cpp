// SPDX-License-Identifier: MIT
#include "base/folders.h"

#include <sys/stat.h>

#include <cerrno>

namespace rimok {

// Calls mkdir on each longer prefix, parents first: "/a/b" tries "/a", then "/a/b". Searching from
// index 1 skips the root slash, avoiding an empty first part.
bool makeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

}  // namespace rimok
