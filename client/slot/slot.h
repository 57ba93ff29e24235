#pragma once
// The slot machine screen: model, board generator, spin controller, reels and symbols, the view with
// its clearing sequence, the award presentation and the screen's counters.
#include "slot/collection.h"
#include "slot/quest_tables.h"
#include "slot/reel.h"
#include "slot/slot_hud.h"
#include "slot/slot_machine_c.h"
#include "slot/slot_machine_m.h"
#include "slot/slot_machine_v.h"
#include "slot/slot_templates.h"
#include "slot/slot_tutorial_hooks.h"
#include "slot/slot_types.h"
#include "slot/spin_results.h"
#include "slot/symbol.h"
#include "slot/symbol_effects.h"
#include "slot/ui_coin_banner.h"
