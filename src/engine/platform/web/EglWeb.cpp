// The browser's EGL has no pbuffers. An offscreen context there finds no surface and reports
// that it cannot start; the game draws into its window's context instead.
#include <EGL/egl.h>

extern "C" EGLSurface eglCreatePbufferSurface(EGLDisplay, EGLConfig, const EGLint*) { return EGL_NO_SURFACE; }
