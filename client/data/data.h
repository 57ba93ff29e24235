#pragma once
// The data layer: data fields fed from JSON tables, data objects, the language table, keyed texts and
// the content loader that creates them from the content folder.
#include "data/content_loader.h"
#include "data/data_assets.h"
#include "data/data_field.h"
#include "data/data_object.h"
#include "data/data_scope.h"
#include "data/data_table.h"
#include "data/data_vault.h"
#include "data/i_data_field.h"
#include "data/json_cell.h"
#include "data/language_data.h"
#include "data/localisation_ui_text.h"
#include "data/placeholder_text.h"
#include "data/ui_text_replace.h"
