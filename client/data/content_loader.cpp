/*
 * Turns a content folder's declaration files into one DataAssets object, with a Loading object
 * holding the state of a single load. The declaration files are all parsed before the first asset
 * is made. Tables and languages, then fields, then vaults, then row selections follow in that
 * order, because later passes look up what earlier ones stored. The assets own every object, while
 * fields and vaults hold plain pointers to tables. A failed check throws and ends the whole load,
 * so the caller gets a complete result or none.
 */
#include "data/content_loader.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Zorbel::Data {
namespace {

namespace fs = std::filesystem;
using Zorbel::Base::ZbException;

// One parsed declaration file.
struct Declarations {
  std::string file;  // relative to the content folder, for messages
  Json object;
};

// Creates a bound field of one typed form with its authored value; nullptr when the value does not convert.
using FieldFactory = std::unique_ptr<IDataField> (*)(const Json& value, const std::string& column, DataTable* table);

// The value is converted before the field exists, so a failed conversion creates nothing.
// LoadField turns the nullptr into an error that names the field.
template <class Field, class T>
std::unique_ptr<IDataField> MakeField(const Json& value, const std::string& column, DataTable* table) {
  auto converted = JsonCell<T>::From(value);
  if (!converted) return nullptr;
  return std::make_unique<Field>(column, std::move(*converted), table);
}

// Tests a cell by converting it and dropping the result, so the check accepts exactly what a later
// read through the same JsonCell accepts.
template <class T>
bool Converts(const Json& cell) {
  return JsonCell<T>::From(cell).has_value();
}

// Ties a type name used in content to functions that hide the C++ type, so the loader can pick a
// form at run time.
struct FieldForm {
  const char* typeName;
  const char* valueKind;
  FieldFactory make;
  bool (*converts)(const Json& cell);
};

// The template uses within one entry must share the same value type, or CheckColumn would test
// cells against another type than the field reads. A new form must be added here before content
// can name it; FormList then includes it in the error text.
constexpr FieldForm FIELD_FORMS[] = {
    {"DataFieldInt", JsonCell<int32_t>::TypeName, &MakeField<DataFieldInt, int32_t>, &Converts<int32_t>},
    {"DataFieldInt64", JsonCell<int64_t>::TypeName, &MakeField<DataFieldInt64, int64_t>, &Converts<int64_t>},
    {"DataFieldFloat", JsonCell<float>::TypeName, &MakeField<DataFieldFloat, float>, &Converts<float>},
    {"DataFieldBool", JsonCell<bool>::TypeName, &MakeField<DataFieldBool, bool>, &Converts<bool>},
    {"DataFieldString", JsonCell<std::string>::TypeName, &MakeField<DataFieldString, std::string>,
     &Converts<std::string>},
    {"DataFieldDateTime", JsonCell<DateTime>::TypeName, &MakeField<DataFieldDateTime, DateTime>, &Converts<DateTime>},
};

// Puts the comma before each name but the first, so the list begins "DataFieldInt,
// DataFieldInt64".
std::string FormList() {
  std::string list;
  for (const FieldForm& form : FIELD_FORMS) list += (list.empty() ? "" : ", ") + std::string(form.typeName);
  return list;
}

// Serves one Run only, since Run moves the collected assets out.
class Loading {
 public:
  explicit Loading(fs::path contentDir) : _contentDir(std::move(contentDir)) {}

  DataAssets Run() {
    std::vector<Declarations> files = ReadDeclarationFiles();
    // Tables and languages first, so that fields and vaults may name a table of any file.
    for (const Declarations& d : files) {
      for (const Json& entry : Section(d, "tables")) LoadTable(d.file, entry);
      for (const Json& entry : Section(d, "languages")) LoadLanguage(d.file, entry);
    }
    for (const Declarations& d : files) {
      for (const Json& entry : Section(d, "fields")) LoadField(d.file, entry);
    }
    for (const Declarations& d : files) {
      for (const Json& entry : Section(d, "vaults")) LoadVault(d.file, entry);
    }
    // Rows are selected once every field is bound, so the selection reaches all of a table's fields.
    for (const auto& [table, row] : _selections) table->SetRow(row);
    // The tables and fields sit behind unique_ptr, so moving the assets leaves the objects where
    // they are and the plain pointers between them stay valid.
    return std::move(_assets);
  }

 private:
  // Being noreturn lets Parse end in its catch block without a return value.
  [[noreturn]] static void Fail(const std::string& file, const std::string& what) {
    throw ZbException(file + ": " + what);
  }

  std::vector<Declarations> ReadDeclarationFiles() {
    fs::path folder = _contentDir / ContentLoader::ASSETS_FOLDER;
    // With an error code, a folder that cannot be examined counts as not found instead of raising
    // a filesystem exception.
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
      Fail(ContentLoader::ASSETS_FOLDER, "asset folder not found in content folder " + _contentDir.string());
    }
    std::vector<std::string> names;
    // Looks at this folder only, not at subfolders, and compares the extension by exact case, so
    // "a.JSON" is skipped.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json") {
        names.push_back(entry.path().filename().string());
      }
    }
    // Directory iteration has no fixed order. Sorting keeps the order of a table's fields, and
    // which of two duplicates is reported, the same on each run. Names compare as text, so
    // "10.json" comes before "9.json".
    std::sort(names.begin(), names.end());
    std::vector<Declarations> files;
    for (const std::string& name : names) {
      std::string file = std::string(ContentLoader::ASSETS_FOLDER) + "/" + name;
      Json object = Parse(file, ReadFile(file, file));
      if (!object.is_object()) Fail(file, "an asset declaration file must be a JSON object");
      // Without this check a misspelt section would be ignored, because Section treats an absent
      // one as empty.
      CheckMembers(file, "the declaration file", object, {"tables", "fields", "languages", "vaults"});
      files.push_back(Declarations{file, std::move(object)});
    }
    return files;
  }

  // The entries of one section ("tables", ...), each checked to be an object.
  static const Json& Section(const Declarations& d, const char* section) {
    // Static because the function returns a reference, which must outlive the call.
    static const Json none = Json::array();
    auto found = d.object.find(section);
    if (found == d.object.end()) return none;
    if (!found->is_array()) Fail(d.file, std::string("\"") + section + "\" must be a JSON array");
    for (const Json& entry : *found) {
      if (!entry.is_object()) Fail(d.file, std::string("every entry of \"") + section + "\" must be a JSON object");
    }
    return *found;
  }

  // Stops at the first member outside the list. An optional member with a typo, such as "colum",
  // thus fails instead of quietly giving the default.
  static void CheckMembers(const std::string& file, const std::string& what, const Json& object,
                           std::initializer_list<const char*> allowed) {
    for (const auto& item : object.items()) {
      const std::string& key = item.key();  // a named variable: clang cannot capture a structured binding
      if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) == allowed.end()) {
        Fail(file, what + " has an unknown member \"" + key + "\"");
      }
    }
  }

  // An absent member gives nullopt, or fails when required, which is why callers passing true
  // dereference the result unchecked. A member that is present must be valid even when optional:
  // "scope": "" fails and does not count as absent.
  static std::optional<std::string> Text(const std::string& file, const std::string& what, const Json& entry,
                                         const char* key, bool required) {
    auto found = entry.find(key);
    if (found == entry.end()) {
      if (required) Fail(file, what + " has no \"" + key + "\"");
      return std::nullopt;
    }
    if (!found->is_string() || found->get_ref<const std::string&>().empty()) {
      Fail(file, what + ": \"" + key + "\" must be a non-empty text");
    }
    return found->get<std::string>();
  }

  // Reserves an asset name; a name already used by any asset fails.
  std::string ClaimName(const std::string& file, const char* kind, const Json& entry) {
    std::string name = *Text(file, std::string("a ") + kind + " entry", entry, "name", true);
    // When the name is taken, emplace keeps the old entry, so previous still gives the file that
    // declared it first.
    auto [previous, added] = _declaredIn.emplace(name, file);
    if (!added)
      Fail(file, std::string("duplicate asset name ") + name + " (already declared in " + previous->second + ")");
    return name;
  }

  // Reads a file named relative to the content folder; it may not lie outside the folder.
  std::string ReadFile(const std::string& declaredIn, const std::string& relative) {
    // Normalising works on the text alone: "data/../lang/en.json" becomes "lang/en.json" and
    // passes, while "data/../../x.json" becomes "../x.json" and fails on its first part. The empty
    // test must come before begin() is dereferenced.
    fs::path path = fs::path(relative).lexically_normal();
    if (path.is_absolute() || path.empty() || *path.begin() == "..") {
      Fail(declaredIn, "file " + relative + " is outside the content folder");
    }
    // Binary mode keeps the bytes as they are, with no line-end conversion.
    std::ifstream in(_contentDir / path, std::ios::binary);
    std::error_code error;
    // On some platforms a directory opens as a stream without error, so it is tested for
    // separately.
    if (!in || fs::is_directory(_contentDir / path, error))
      Fail(relative, "file not found in content folder " + _contentDir.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static Json Parse(const std::string& file, const std::string& text) {
    try {
      return Json::parse(text);
    } catch (const Json::parse_error& error) {
      Fail(file, std::string("not valid JSON: ") + error.what());
    }
  }

  // The table is read, parsed and checked before the assets receive it. "GAME" is accepted but
  // assigns nothing, leaving the scope a new DataTable starts with.
  void LoadTable(const std::string& file, const Json& entry) {
    std::string name = ClaimName(file, "table", entry);
    std::string what = "table " + name;
    CheckMembers(file, what, entry, {"name", "file", "tableName", "scope", "existOnline", "selectRow"});
    std::string tableFile = *Text(file, what, entry, "file", true);
    auto table = std::make_unique<DataTable>();
    table->TableName = Text(file, what, entry, "tableName", false).value_or(name);
    if (auto scope = Text(file, what, entry, "scope", false)) {
      if (*scope == "PLAYER") {
        table->Scope = DataScope::PLAYER;
      } else if (*scope != "GAME") {
        Fail(file, what + ": \"scope\" must be \"PLAYER\" or \"GAME\"");
      }
    }
    if (auto existOnline = entry.find("existOnline"); existOnline != entry.end()) {
      if (!existOnline->is_boolean()) Fail(file, what + ": \"existOnline\" must be true or false");
      table->ExistOnline = existOnline->get<bool>();
    }
    table->JsonAsset = ReadFile(file, tableFile);
    // Reported against the table's own file, not the declaration file, because the fault lies in
    // the rows.
    try {
      table->Init();
    } catch (const ZbException& error) {
      Fail(tableFile, error.Message());
    }
    if (auto selectRow = entry.find("selectRow"); selectRow != entry.end()) {
      // The integer test comes first, so the conversions after it see only integers. With 3 rows
      // the positions 0 to 2 pass; an empty table accepts none.
      if (!selectRow->is_number_integer() || selectRow->get<int64_t>() < 0 ||
          selectRow->get<int64_t>() >= table->NoOfRows()) {
        Fail(file, what + ": \"selectRow\" must be the position of one of the table's " +
                       std::to_string(table->NoOfRows()) + " rows");
      }
      // Only noted here, since no field is bound yet. The pointer outlives the move below because
      // the table itself stays in place.
      _selections.emplace_back(table.get(), selectRow->get<int>());
    }
    // Must come before the move, after which table.get() would be null.
    _tableFiles[table.get()] = tableFile;
    _assets.AddTable(name, std::move(table));
  }

  // Takes the same path as LoadTable without its options; faults found by Init are reported
  // against the language file.
  void LoadLanguage(const std::string& file, const Json& entry) {
    std::string name = ClaimName(file, "language", entry);
    CheckMembers(file, "language " + name, entry, {"name", "file"});
    std::string languageFile = *Text(file, "language " + name, entry, "file", true);
    auto language = std::make_unique<LanguageData>();
    language->JsonAsset = ReadFile(file, languageFile);
    try {
      language->Init();
    } catch (const ZbException& error) {
      Fail(languageFile, error.Message());
    }
    _assets.AddLanguage(name, std::move(language));
  }

  // Checks the type, table and column before creating the field. A field without a table skips the
  // column check and is not added to any table.
  void LoadField(const std::string& file, const Json& entry) {
    std::string name = ClaimName(file, "field", entry);
    std::string what = "field " + name;
    CheckMembers(file, what, entry, {"name", "type", "table", "column", "value"});
    std::string type = *Text(file, what, entry, "type", true);
    const FieldForm* form = std::find_if(std::begin(FIELD_FORMS), std::end(FIELD_FORMS),
                                         [&](const FieldForm& f) { return type == f.typeName; });
    if (form == std::end(FIELD_FORMS))
      Fail(file, what + " has the unknown type " + type + " (known: " + FormList() + ")");
    std::string column = Text(file, what, entry, "column", false).value_or(name);
    DataTable* table = nullptr;
    if (auto tableName = Text(file, what, entry, "table", false)) {
      if (!_assets.HasTable(*tableName))
        Fail(file, what + " names the table " + *tableName + ", which is not declared");
      table = &_assets.Table(*tableName);
      CheckColumn(*table, column, *form, name);
    }
    auto value = entry.find("value");
    // An absent value is passed as JSON null, which leaves the default to the conversion of the
    // field's type.
    std::unique_ptr<IDataField> field = form->make(value == entry.end() ? Json() : *value, column, table);
    if (!field) Fail(file, what + ": the value " + value->dump() + " is not " + form->valueKind);
    IDataField& added = _assets.AddField(name, std::move(field));
    // Uses the reference from AddField because the local pointer is empty after the move. Calls
    // arrive in declaration order, which fixes the order of the table's fields.
    if (table != nullptr) table->AddField(&added);
  }

  // Every cell of the field's column must convert to the field's type, so that selecting any row works
  // (rows without the column read as the type's default).
  void CheckColumn(const DataTable& table, const std::string& column, const FieldForm& form,
                   const std::string& fieldName) const {
    // Checking all rows now makes a bad cell in row 7 fail at load, not when that row is first
    // selected.
    for (int row = 0; row < table.NoOfRows(); ++row) {
      const Json& rowObject = *table.RowObject(row);
      auto cell = rowObject.find(column);
      if (cell != rowObject.end() && !form.converts(*cell)) {
        Fail(_tableFiles.at(&table), "row " + std::to_string(row) + ", column " + column + ": " + cell->dump() +
                                         " is not " + form.valueKind + " (read by the " + form.typeName + " " +
                                         fieldName + ")");
      }
    }
  }

  // The vault points to tables the assets own, in the order listed. An empty list gives an empty
  // vault, and a table named twice appears twice.
  void LoadVault(const std::string& file, const Json& entry) {
    std::string name = ClaimName(file, "vault", entry);
    std::string what = "vault " + name;
    CheckMembers(file, what, entry, {"name", "tables"});
    auto tables = entry.find("tables");
    if (tables == entry.end() || !tables->is_array())
      Fail(file, what + " needs \"tables\", a JSON array of table names");
    auto vault = std::make_unique<DataVault>();
    for (const Json& tableName : *tables) {
      // The string test must come first, since get would throw its own exception on another type.
      if (!tableName.is_string() || !_assets.HasTable(tableName.get<std::string>())) {
        Fail(file, what + " lists " + tableName.dump() + ", which is not a declared table");
      }
      vault->AllData.push_back(&_assets.Table(tableName.get<std::string>()));
    }
    _assets.AddVault(name, std::move(vault));
  }

  fs::path _contentDir;
  DataAssets _assets;
  // Shared by all asset kinds, so a field cannot reuse a table's name.
  std::map<std::string, std::string> _declaredIn;       // asset name -> declaration file
  std::vector<std::pair<DataTable*, int>> _selections;  // tables with a row selected at load
  std::map<const DataTable*, std::string> _tableFiles;  // the file each table was read from
};

}  // namespace

DataAssets ContentLoader::LoadDataAssets(const std::filesystem::path& contentDir) { return Loading(contentDir).Run(); }

}  // namespace Zorbel::Data
