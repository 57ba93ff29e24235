#pragma once
// Input: pointer routing, the frame's input state and the keys.
#include "platform/input/input_state.h"
#include "platform/input/keyboard.h"
#include "platform/input/pointer_input.h"
