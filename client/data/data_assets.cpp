/*
 * Keeps the assets in one map per kind and serves them by name through templates the kinds share.
 * The maps own the assets on the heap, so a returned reference stays valid while others are added
 * or the whole object is moved. Names come out sorted because the maps are ordered by key.
 */
#include "data/data_assets.h"

namespace Zorbel::Data {
namespace {

// The kind only serves the error text, as in "no table asset named X".
template <class Asset>
Asset& Find(const std::map<std::string, std::unique_ptr<Asset>>& assets, const std::string& kind,
            const std::string& name) {
  auto found = assets.find(name);
  if (found == assets.end()) throw Zorbel::Base::ZbException("no " + kind + " asset named " + name);
  return *found->second;
}

template <class Asset>
std::vector<std::string> Names(const std::map<std::string, std::unique_ptr<Asset>>& assets) {
  std::vector<std::string> names;
  names.reserve(assets.size());
  for (const auto& entry : assets) names.push_back(entry.first);
  return names;
}

// The reference is taken first because the pointer is empty after the move. The name must be new:
// assigning over an entry would destroy the asset that others may still point to.
template <class Asset>
Asset& Add(std::map<std::string, std::unique_ptr<Asset>>& assets, const std::string& name,
           std::unique_ptr<Asset> asset) {
  Asset& added = *asset;
  assets[name] = std::move(asset);
  return added;
}

}  // namespace

DataTable& DataAssets::Table(const std::string& name) const { return Find(_tables, "table", name); }
IDataField& DataAssets::Field(const std::string& name) const { return Find(_fields, "data field", name); }
LanguageData& DataAssets::Language(const std::string& name) const { return Find(_languages, "language", name); }
DataVault& DataAssets::Vault(const std::string& name) const { return Find(_vaults, "data vault", name); }

std::vector<std::string> DataAssets::TableNames() const { return Names(_tables); }
std::vector<std::string> DataAssets::FieldNames() const { return Names(_fields); }

DataTable& DataAssets::AddTable(const std::string& name, std::unique_ptr<DataTable> table) {
  return Add(_tables, name, std::move(table));
}
IDataField& DataAssets::AddField(const std::string& name, std::unique_ptr<IDataField> field) {
  return Add(_fields, name, std::move(field));
}
LanguageData& DataAssets::AddLanguage(const std::string& name, std::unique_ptr<LanguageData> language) {
  return Add(_languages, name, std::move(language));
}
DataVault& DataAssets::AddVault(const std::string& name, std::unique_ptr<DataVault> vault) {
  return Add(_vaults, name, std::move(vault));
}

}  // namespace Zorbel::Data
