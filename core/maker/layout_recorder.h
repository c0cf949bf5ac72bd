// SPDX-License-Identifier: MIT
#pragma once
// A canvas that passes everything on to another and writes down what was drawn where: for the
// headless maker's --print-layout, and for finding the part of the picture the strip covers.

#include <memory>
#include <string>
#include <vector>

#include "core/ports/canvas.h"

namespace rimok {

struct DrawnText {
    std::string text;  // UTF-8
    int x = 0;
    int y = 0;
    int width = 0;   // textWidth of the text
    int height = 0;  // textHeight of the text
    Colour colour = 0;
};

class LayoutRecorder : public Canvas {
  public:
    // Each text drawn is added to `drawn`, which the caller keeps: what was drawn before a failure
    // is there to tell after the canvas is gone.
    LayoutRecorder(std::unique_ptr<Canvas> inner, std::vector<DrawnText>& drawn)
        : inner_(std::move(inner)), drawn_(drawn) {}

    void setTransparentBackground() override { inner_->setTransparentBackground(); }
    void setFontName(const Text& name) override { inner_->setFontName(name); }
    void setFontSize(std::int16_t points) override { inner_->setFontSize(points); }
    void setFontStyle(std::uint8_t styleBits) override { inner_->setFontStyle(styleBits); }
    void setFontColor(Colour colour) override;

    int textWidth(const Text& text) override { return inner_->textWidth(text); }
    int textHeight(const Text& text) override { return inner_->textHeight(text); }
    void textOut(int x, int y, const Text& text) override;
    // A ring is no text of the layout.
    void ringOut(int x, int y, const Text& text) override { inner_->ringOut(x, y, text); }

  private:
    std::unique_ptr<Canvas> inner_;
    Colour colour_ = 0;
    std::vector<DrawnText>& drawn_;
};

}  // namespace rimok
