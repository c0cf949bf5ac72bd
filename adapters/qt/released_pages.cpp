// SPDX-License-Identifier: MIT
#include "adapters/qt/released_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace rimok {

// Rounds begin up and end down to page boundaries, so live bytes sharing an edge page survive:
// with 4096-byte pages, 100 to 9000 releases 4096 to 8192.
void releasePages(const void* begin, const void* end) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (to > from) {
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
}

}  // namespace rimok
