#pragma once
// A data field: a named configuration asset holding one typed value, optionally fed from a data table.
// The value starts from what the content authored, is reloaded from the table when a row is selected
// (without notification) and is written by controllers (every write notifies, also an unchanged value).
#include <string>
#include <utility>

#include "data/data_table.h"
#include "data/i_data_field.h"
#include "data/json_cell.h"
#include "foundation/on_notify.h"
#include "foundation/zb_exception.h"

namespace Zorbel::Data {

template <class T>
class DataField : public IDataField {
 public:
  DataField() = default;
  DataField(std::string fieldName, T value, DataTable* table = nullptr)
      : Table(table), FieldName(std::move(fieldName)), _value(std::move(value)) {}
  DataField(const DataField&) = delete;
  DataField& operator=(const DataField&) = delete;

  // The table whose rows feed this field; empty for a field that only holds player state.
  DataTable* Table = nullptr;
  // The column this field is read from, and the key of its value in the backend's player data.
  std::string FieldName;

  const T& Value() const { return _value; }
  // Stores the value, then calls the change callbacks with it. Each callback is told this write's
  // value, also when an earlier one wrote again.
  void SetValue(T value) {
    _value = value;
    _observable.Invoke(value);
  }

  std::string StringName() const override { return FieldName; }
  std::string StringValue() const override { return JsonCell<T>::Text(_value); }

  void SetRow(int row) override {
    _row = row;
    ResetValueToJson();
  }

  // Reads column FieldName of the row last loaded. A row without that column (or a table without that
  // row) gives the default of T; a field without a table keeps its value. A cell that does not convert to
  // T fails with a ZbException naming the table, row and column, and the value is left unchanged.
  void ResetValueToJson() override {
    if (Table == nullptr) return;
    const Json* row = Table->RowObject(_row);
    if (row == nullptr) {
      _value = T{};
      return;
    }
    auto cell = row->find(FieldName);
    if (cell == row->end()) {
      _value = T{};
      return;
    }
    auto value = JsonCell<T>::From(*cell);
    if (!value) {
      throw Zorbel::Base::ZbException("cannot read column " + FieldName + " of row " + std::to_string(_row) +
                                      " in table " + Table->TableName + ": " + cell->dump() + " is not " +
                                      JsonCell<T>::TypeName);
    }
    _value = std::move(*value);
  }

  void RegisterOnChange(const OnNotify<T>& onChange) { _observable.Join(onChange); }
  void UnregisterOnChange(const OnNotify<T>& onChange) { _observable.Remove(onChange); }

 private:
  T _value{};
  NotifyList<T> _observable;
  int _row = 0;
};

// The typed forms the content creates.
class DataFieldInt : public DataField<int32_t> {
 public:
  using DataField::DataField;
};
class DataFieldInt64 : public DataField<int64_t> {
 public:
  using DataField::DataField;
};
class DataFieldFloat : public DataField<float> {
 public:
  using DataField::DataField;
};
class DataFieldBool : public DataField<bool> {
 public:
  using DataField::DataField;
};
// Coins are held as the decimal text of a BigInteger in such a field.
class DataFieldString : public DataField<std::string> {
 public:
  using DataField::DataField;
};
class DataFieldDateTime : public DataField<DateTime> {
 public:
  using DataField::DataField;
};

}  // namespace Zorbel::Data
