// SPDX-License-Identifier: MIT
#pragma once
// Activation on an X server, kept apart from Qt's headers because Xlib's macros clash with them.

struct _XDisplay;

namespace rimok {

// Makes `window` the active window now. A window manager is asked as a pager would ask, because the
// request comes from the user starting the program again, not from the program itself. Without one,
// the input focus is set directly. Qt's own activation carries the time of the last event this copy
// saw, which the server ignores once anything newer has taken the focus.
void ActivateX11Window(_XDisplay* display, unsigned long window);

}  // namespace rimok
