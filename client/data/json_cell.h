#pragma once
// Conversion between the cells of a JSON table and the typed values of data fields and data objects: the
// content tables' one set of cell rules (contract/content_cell.h), which the backend and the content
// checker read by too. A cell that cannot be converted gives no value, and the caller raises an error
// that names the table, row and column.
#include "contract/content_cell.h"
#include "foundation/zb_date_time.h"

namespace Zorbel::Data {

// Table rows keep their members in the order they are written: game code reads some tables by column
// position (the first member is column 0).
using Json = Zorbel::Contract::Json;

// The value type of DataFieldDateTime: the framework's instant.
using DateTime = Zorbel::Base::DateTime;
static_assert(std::is_same_v<DateTime, Zorbel::Contract::CellDateTime>, "date cells hold the framework's instant");

// The conversion of one value type, for the six types data fields hold.
template <class T>
using JsonCell = Zorbel::Contract::Cell<T>;

}  // namespace Zorbel::Data
