#pragma once

// The OpenGL entry points: libepoxy on desktops, emscripten's OpenGL ES 3.0 (WebGL 2) in the
// browser. The renderer keeps to the calls both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
