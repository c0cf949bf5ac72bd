// SPDX-License-Identifier: MIT
#pragma once
// Memory given back as a decoder is done with it, so that a picture decoded whole and our rows made
// of it are not both held at their full size.

namespace rimok {

// Gives the memory of the whole pages in [begin, end) back to the system. Only for bytes that are
// never read again: they would read as zeros.
void releasePages(const void* begin, const void* end);

}  // namespace rimok
