// SPDX-License-Identifier: MIT
#pragma once
// Qt's notes at start that tell the user nothing. Without XDG_RUNTIME_DIR (a root shell, su, a bare
// container) Qt says that it falls back to a folder of its own, which is what it should do; the lock
// and the socket have a private folder of ours then. Every other message goes on to Qt's own
// handler unchanged, but a fatal one: it ends the program with exit code 1 instead of a crash.

namespace rimok {

// Before the application object: Qt's notes come while it starts its platform.
void LeaveOutQtStartUpNotes();

}  // namespace rimok
