#pragma once
// Every data-field, table, language and vault asset loaded from the content, by asset name. The assets
// live as long as this object (for the game: the whole run); models hold plain pointers to them.
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/data_field.h"
#include "data/data_table.h"
#include "data/data_vault.h"
#include "data/i_data_field.h"
#include "data/language_data.h"
#include "foundation/printed_form.h"
#include "foundation/zb_exception.h"

namespace Zorbel::Data {

class DataAssets {
 public:
  DataAssets() = default;
  DataAssets(DataAssets&&) = default;
  DataAssets& operator=(DataAssets&&) = default;

  // Look-ups by asset name. A name without an asset of that kind fails with a ZbException naming it.
  DataTable& Table(const std::string& name) const;
  IDataField& Field(const std::string& name) const;
  // The field as one of the typed forms (DataFieldInt, ...); fails when it is of another form.
  template <class FieldType>
  FieldType& Field(const std::string& name) const;
  LanguageData& Language(const std::string& name) const;
  DataVault& Vault(const std::string& name) const;

  bool HasTable(const std::string& name) const { return _tables.count(name) != 0; }
  bool HasField(const std::string& name) const { return _fields.count(name) != 0; }
  bool HasLanguage(const std::string& name) const { return _languages.count(name) != 0; }
  bool HasVault(const std::string& name) const { return _vaults.count(name) != 0; }

  // Asset names in alphabetical order.
  std::vector<std::string> TableNames() const;
  std::vector<std::string> FieldNames() const;

  // Used by the loader, which checks names for duplicates before adding.
  DataTable& AddTable(const std::string& name, std::unique_ptr<DataTable> table);
  IDataField& AddField(const std::string& name, std::unique_ptr<IDataField> field);
  LanguageData& AddLanguage(const std::string& name, std::unique_ptr<LanguageData> language);
  DataVault& AddVault(const std::string& name, std::unique_ptr<DataVault> vault);

 private:
  std::map<std::string, std::unique_ptr<DataTable>> _tables;
  std::map<std::string, std::unique_ptr<IDataField>> _fields;
  std::map<std::string, std::unique_ptr<LanguageData>> _languages;
  std::map<std::string, std::unique_ptr<DataVault>> _vaults;
};

template <class FieldType>
FieldType& DataAssets::Field(const std::string& name) const {
  IDataField& field = Field(name);
  auto* typed = dynamic_cast<FieldType*>(&field);
  if (typed == nullptr) {
    throw Zorbel::Base::ZbException("data field " + name + " is a " + Zorbel::Base::TypeDisplayName(typeid(field)) +
                                    ", not a " + Zorbel::Base::TypeDisplayName(typeid(FieldType)));
  }
  return *typed;
}

}  // namespace Zorbel::Data
