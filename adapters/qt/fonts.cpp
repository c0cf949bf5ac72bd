// SPDX-License-Identifier: MIT
#include "adapters/qt/fonts.h"

#include <QFont>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include "core/values/font_style.h"

namespace rimok {

namespace {

struct Substitution {
    const char* family;  // UTF-8
    const char* substitutes[3];
};

// The monospaced gothic faces stand for the fixed-pitch "ＭＳ ゴシック" (the default face), the
// proportional ones for the dialog face; "System" is the canvas default, a fixed-pitch face.
constexpr Substitution kSubstitutions[] = {
    {"ＭＳ ゴシック", {"IPAGothic", "VL Gothic", "Noto Sans Mono CJK JP"}},
    {"MS Gothic", {"IPAGothic", "VL Gothic", "Noto Sans Mono CJK JP"}},
    {"MS Sans Serif", {"IPAPGothic", "VL PGothic", "Noto Sans CJK JP"}},
    {"System", {"IPAGothic", "IPAPGothic", nullptr}},
    {"Arial", {"Liberation Sans", "IPAPGothic", nullptr}},
};

}  // namespace

void installFontSubstitutions() {
    for (const Substitution& s : kSubstitutions) {
        QStringList list;
        for (const char* name : s.substitutes) {
            if (name) {
                list << QString::fromUtf8(name);
            }
        }
        QFont::insertSubstitutions(QString::fromUtf8(s.family), list);
    }
}

std::jthread startLoadingFontconfig() {
    // A failure is left for Qt to meet and handle as it does without this.
    return std::jthread([] { FcInit(); });
}

void setFontStyle(QFont& font, std::uint8_t styleBits) {
    font.setBold(styleBits & fsBold);
    font.setItalic(styleBits & fsItalic);
    font.setUnderline(styleBits & fsUnderline);
    font.setStrikeOut(styleBits & fsStrikeOut);
}

}  // namespace rimok
