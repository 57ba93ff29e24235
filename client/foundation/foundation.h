#pragma once
// The foundation: errors, logging, delegates and events, observable values, small collections, big
// integers, text formatting, versions, domains and object pools.
#include "foundation/bi_direction_dictionary.h"
#include "foundation/big_integer.h"
#include "foundation/delegate.h"
#include "foundation/flag_object.h"
#include "foundation/hash_list.h"
#include "foundation/hook_event.h"
#include "foundation/observable_dictionary.h"
#include "foundation/observable_object.h"
#include "foundation/on_notify.h"
#include "foundation/ordered_slot_map.h"
#include "foundation/printed_form.h"
#include "foundation/text_format.h"
#include "foundation/zb_event.h"
#include "foundation/zb_exception.h"
#include "foundation/zb_log.h"
