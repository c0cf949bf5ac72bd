// SPDX-License-Identifier: MIT
#pragma once

namespace rimok {

// The screen the wallpaper is made for, in device pixels.
class Screen {
  public:
    virtual ~Screen() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // For turning font points into pixels; 96 on a usual display.
    virtual int pixelsPerInch() const = 0;
};

// A screen of a fixed size: the headless maker and tests.
class FixedScreen : public Screen {
  public:
    FixedScreen(int width, int height, int ppi = 96) : width_(width), height_(height), ppi_(ppi) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    int pixelsPerInch() const override { return ppi_; }

  private:
    int width_;
    int height_;
    int ppi_;
};

}  // namespace rimok
