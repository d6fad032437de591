/*
 * Asks for fullscreen by sending the X root window a client message over SDL's own display
 * connection.
 */
#include "app/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace sky::test {

bool AskWindowManagerForFullscreen(SDL_Window* window) {
    SDL_SysWMinfo wm;
    // SDL reads this version before filling the struct, so it must be set first.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    ::Display* x = wm.info.x11.display;
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = wm.info.x11.window;
    ask.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
    ask.xclient.format = 32;
    ask.xclient.data.l[0] = 1;  // add
    ask.xclient.data.l[1] = long(XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False));
    ask.xclient.data.l[3] = 1;  // from an application
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    // XSendEvent only queues the request; true means it was sent, not that the window is
    // fullscreen yet.
    XFlush(x);
    return true;
}

}  // namespace sky::test
