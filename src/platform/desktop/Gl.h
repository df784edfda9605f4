#pragma once

// OpenGL for the desktop front end, loaded through libepoxy. Internal to src/platform/desktop.

#include <epoxy/gl.h>
