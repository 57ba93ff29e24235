#pragma once
// Input: pointer routing and the frame's input state (the keys are the engine's Keyboard).
#include "platform/input/input_state.h"
#include "platform/input/pointer_input.h"
