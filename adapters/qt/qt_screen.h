// SPDX-License-Identifier: MIT
#pragma once
// The screen the wallpaper is made for: the primary screen, as the display shows it.

#include "core/ports/screen.h"

namespace rimok {

// Size in device pixels and pixels per inch for font sizes, read once when made. Needs a
// QGuiApplication; without a primary screen (no display) it reports 0 x 0 at 96 pixels per inch.
class QtScreen : public Screen {
  public:
    QtScreen();
    int width() const override { return width_; }
    int height() const override { return height_; }
    int pixelsPerInch() const override { return ppi_; }

  private:
    int width_ = 0;
    int height_ = 0;
    int ppi_ = 96;
};

}  // namespace rimok
