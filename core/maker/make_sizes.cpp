// SPDX-License-Identifier: MIT
#include "core/maker/make_sizes.h"

namespace rimok {

PictureSize ScreenSizeFor(const Screen* screen, PictureSize base) {
    if (!screen) {
        return base;
    }
    return {screen->width(), screen->height()};
}

}  // namespace rimok
