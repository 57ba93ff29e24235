#pragma once
// Input: pointer routing, the desktop's SDL input source and its keys.
#include "platform/input/desktop_input.h"
#include "platform/input/input_state.h"
#include "platform/input/keyboard.h"
#include "platform/input/pointer_input.h"
