#pragma once
// A data object: a configuration asset that reads a JSON table of rows and copies the selected row into
// its own fields. Derived assets declare which of their members a row may set with BindField.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/data_scope.h"
#include "data/json_cell.h"
#include "foundation/on_notify.h"
#include "foundation/zb_exception.h"

namespace Zorbel::Data {

class DataObject {
 public:
  DataObject() = default;
  DataObject(const DataObject&) = delete;
  DataObject& operator=(const DataObject&) = delete;
  virtual ~DataObject() = default;

  // The authored text of the table; absent for an object without rows.
  std::optional<std::string> JsonAsset;

  // Markers only: nothing reads them.
  bool ExistOnline() const { return _existOnline; }
  void SetExistOnline(bool existOnline) { _existOnline = existOnline; }
  DataScope Scope() const { return _scope; }
  void SetScope(DataScope scope) { _scope = scope; }

  int Row() const { return _currentRow; }
  int MaxRow() const { return static_cast<int>(_tableJson.size()); }

  // Selects a row and copies it into the bound fields. A row outside the table warns
  // "Row is out of bounds." and selects the last row; on an object without rows it only warns. A row
  // with a member that does not convert to its field's type fails with a ZbException before anything
  // changes: the selection and every field stay as they were.
  virtual DataObject& SetSelector(int row);
  // Parses JsonAsset (when present) as a JSON array of row objects. Runs when the asset is loaded. Fails
  // with a ZbException when the text is not such an array, leaving the rows as they were.
  virtual void Init();

  // Member `field` of the current row as text (strings as they are, numbers in plain text).
  // A missing row or member fails with a ZbException naming it.
  std::string GetFieldString(const std::string& field) const;
  // Member `field` of the current row converted to T; fails like GetFieldString, or when the member does
  // not convert.
  template <class T>
  T GetFieldValue(const std::string& field) const;
  // Stores the value's text form as a JSON string in member `field` of the current row, then calls the
  // callbacks registered for `field`. Fails with a ZbException when there is no current row.
  template <class T>
  void SetFieldValue(const std::string& field, const T& value);
  void SetFieldValue(const std::string& field, const char* value) { SetFieldValue(field, std::string(value)); }

  void RegisterOnChange(const std::string& field, const OnNotify<>& onChange);
  void UnregisterOnChange(const std::string& field, const OnNotify<>& onChange);

 protected:
  // Lets rows set `member`: a selected row whose member `name` exists writes it, converted to T.
  // `member` must live as long as this object (it is a member of the derived asset).
  template <class T>
  void BindField(const std::string& name, T& member);

 private:
  const Json& CurrentMember(const std::string& field) const;
  Json& CurrentRowForWrite(const std::string& field);
  void SetRowToField(int row);

  bool _existOnline = false;
  DataScope _scope = DataScope::GAME;
  Json _tableJson = Json::array();
  std::map<std::string, NotifyList<>> _observerDelegates;
  int _currentRow = 0;
  // A bound member: whether a cell converts to its type, and the setter that stores a converted cell.
  struct BoundField {
    std::function<bool(const Json&)> converts;
    std::function<void(const Json&)> set;
  };
  std::map<std::string, BoundField> _boundFields;
};

template <class T>
T DataObject::GetFieldValue(const std::string& field) const {
  const Json& cell = CurrentMember(field);
  auto value = JsonCell<T>::From(cell);
  if (!value) {
    throw Zorbel::Base::ZbException("field " + field + " of row " + std::to_string(_currentRow) + ": " + cell.dump() +
                                    " is not " + JsonCell<T>::TypeName);
  }
  return *value;
}

template <class T>
void DataObject::SetFieldValue(const std::string& field, const T& value) {
  CurrentRowForWrite(field)[field] = JsonCell<T>::Text(value);
  auto observers = _observerDelegates.find(field);
  if (observers != _observerDelegates.end()) observers->second.Invoke();
}

template <class T>
void DataObject::BindField(const std::string& name, T& member) {
  _boundFields[name] = BoundField{
      [](const Json& cell) { return JsonCell<T>::From(cell).has_value(); },
      [&member](const Json& cell) { member = std::move(*JsonCell<T>::From(cell)); },
  };
}

}  // namespace Zorbel::Data
