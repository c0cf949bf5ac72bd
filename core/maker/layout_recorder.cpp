// SPDX-License-Identifier: MIT
#include "core/maker/layout_recorder.h"

namespace rimok {

void LayoutRecorder::setFontColor(Colour colour) {
    colour_ = colour;
    inner_->setFontColor(colour);
}

void LayoutRecorder::textOut(int x, int y, const Text& text) {
    // The text is measured with the inner canvas's current font and recorded before it is drawn,
    // so a throwing draw still leaves its entry.
    drawn_.push_back({toUtf8(text), x, y, inner_->textWidth(text), inner_->textHeight(text), colour_});
    inner_->textOut(x, y, text);
}

}  // namespace rimok
