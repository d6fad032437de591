// Asks of the X window manager what a desktop user would through it. Kept apart: Xlib's macros
// (KeyPress, None, Status ...) clash with the game's names.
#pragma once

struct SDL_Window;

namespace sky::test {

// The window manager's own fullscreen, as its key or menu asks for it (_NET_WM_STATE add
// _NET_WM_STATE_FULLSCREEN). False when the window is not on X.
bool AskWindowManagerForFullscreen(SDL_Window* window);

}  // namespace sky::test
