#pragma once
// Drawing: colours, the screen, procedural sprites, the SDL renderer, pictures and the desktop runner.
#include "platform/render/color.h"
#include "platform/render/desktop_runner.h"
#include "platform/render/font_cache.h"
#include "platform/render/screen.h"
#include "platform/render/sdl_renderer.h"
#include "platform/render/software_target.h"
#include "platform/render/sprite.h"
