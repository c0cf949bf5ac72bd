// SPDX-License-Identifier: MIT
#pragma once
// Bringing the main window forward when a second copy asks.

class QWidget;

namespace rimok {

// Shows, raises and activates the window; a hidden or minimised window comes back. While one of our
// dialogs is open over it, the dialog is brought forward with it.
void BringForward(QWidget* window);

}  // namespace rimok
