// SPDX-License-Identifier: MIT
#pragma once
// The two boxes the program shows: the message dialog for a fault the user can mend, and the error
// box for every other failure.

#include <QString>

namespace rimok {

// The text, one OK button, no icon, centred on the screen, the program file's name ("rimok") as title.
// Waits until the user presses OK.
void ShowMessage(const QString& text);

// A critical icon, the title "RIMOK", the message followed by "。", one OK button. Waits.
void ShowErrorBox(const QString& message);

}  // namespace rimok
