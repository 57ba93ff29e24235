#pragma once
// Backend-neutral drawing values: colours, the screen, procedural sprites, text layout and font
// metrics, and the in-place sort the frame's lists use.
#include "platform/graphics/color.h"
#include "platform/graphics/font_metrics.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/sort_in_place.h"
#include "platform/graphics/sprite.h"
#include "platform/graphics/text_layout.h"
