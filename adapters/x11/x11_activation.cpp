// SPDX-License-Identifier: MIT
#include "adapters/x11/x11_activation.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace rimok {

namespace {

// Brings a window to the front with the input focus. When the root window's
// _NET_SUPPORTING_WM_CHECK property holds a window, a manager is taken to be running and is asked
// by a client message; otherwise the window is raised and focused directly.
bool hasWindowManager(Display* display, Window root) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data) == Success &&
                       count == 1;
    // Xlib may allocate data even for an empty property, so it is freed whatever was found.
    if (data) {
        XFree(data);
    }
    return found;
}

}  // namespace

void ActivateX11Window(_XDisplay* display, unsigned long window) {
    const Window root = DefaultRootWindow(display);
    if (hasWindowManager(display, root)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // source: a pager, acting for the user
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(display, window);
        // The X server answers BadMatch if the window is not viewable, so it must be mapped by
        // now.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    // Xlib buffers requests; without this they could wait until its next flush.
    XFlush(display);
}

}  // namespace rimok
