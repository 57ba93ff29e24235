#pragma once
// Which screen of the main scene is shown.
#include <cstdint>

enum class MainView : int32_t { SLOTMACHINE = 0, THEMEPARK = 1, MINIGAME = 2, NONE = 3 };
