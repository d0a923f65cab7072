#pragma once

// The one way our code reaches OpenGL: ES 3.0 entry points, linked directly. Emscripten maps the same header onto
// WebGL 2, so nothing beyond ES 3.0 core may be used (no extensions, no client-side arrays).
#include <GLES3/gl3.h>
