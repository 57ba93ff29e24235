#pragma once
// The desktop backend on SDL2: the renderer and its caches, the software target for screenshots, the
// SDL audio output, the SDL input source and the desktop runner.
#include "desktop/desktop_input.h"
#include "desktop/desktop_runner.h"
#include "desktop/font_cache.h"
#include "desktop/sdl_audio_output.h"
#include "desktop/sdl_renderer.h"
#include "desktop/software_target.h"
