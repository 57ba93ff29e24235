#pragma once
#include <string>

namespace Zorbel::Data {

// The untyped view of a data field that tables and text components use.
class IDataField {
 public:
  virtual ~IDataField() = default;

  // The field's name: the column it is read from and the key of its value in the player data.
  virtual std::string StringName() const = 0;
  // The value as text.
  virtual std::string StringValue() const = 0;
  // Loads the value from row `row` of the field's table.
  virtual void SetRow(int row) = 0;
  // Reloads the value from the row last loaded, without notifying.
  virtual void ResetValueToJson() = 0;
};

}  // namespace Zorbel::Data
