// SPDX-License-Identifier: MIT
#pragma once
// One application object for the whole test program, made by whichever test needs it first: the
// program's own, so that the boxes and the dispatch guard are the real ones.

#include <QApplication>
#include <QCoreApplication>

#include "ui/application.h"

namespace rimok::testing {

inline QCoreApplication* ensureApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        return existing;
    }
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    return new RimokApplication(argc, argv);
}

// Null when another test made a non-widget application first.
inline QApplication* widgetApplication() {
    return qobject_cast<QApplication*>(ensureApplication());
}

}  // namespace rimok::testing
