// SPDX-License-Identifier: MIT
#pragma once
// The one Qt application of a harness that decodes or draws pictures: made at the first input, on the
// offscreen platform unless another is asked for, with the font substitutions the programs install.

#include <QGuiApplication>

#include "adapters/qt/fonts.h"

namespace rimok::fuzz {

inline void startGuiApplication() {
    static const bool started = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "rimok_fuzzer";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        installFontSubstitutions();
        return true;
    }();
    (void)started;
}

}  // namespace rimok::fuzz
