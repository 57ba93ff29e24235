#pragma once
// Reads and writes an array wrapped in one JSON object with the single member "array", written
// compactly ({"array":["1_2","",""]}). Stored park saves use this form.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "foundation/zb_exception.h"

class JsonHelper {
 public:
  // The wrapper record. Reading an object without "array" (or with null) gives an empty array.
  template <class T>
  struct Wrapper {
    std::vector<T> array;

    friend void to_json(nlohmann::json& json, const Wrapper& wrapper) { json = {{"array", wrapper.array}}; }
    friend void from_json(const nlohmann::json& json, Wrapper& wrapper) {
      if (!json.is_object()) throw Zorbel::Base::ZbException("JSON array wrapper is not an object.");
      const auto member = json.find("array");
      wrapper.array = (member == json.end() || member->is_null()) ? std::vector<T>() : member->get<std::vector<T>>();
    }
  };

  template <class T>
  static std::string arrayToJson(const std::vector<T>& array) {
    // Text that is not valid UTF-8 is replaced rather than failing, so a save is never lost to it.
    return nlohmann::json(Wrapper<T>{array}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  // The "array" member of a wrapper object. Text that is not such an object fails with a ZbException
  // that says why.
  template <class T>
  static std::vector<T> getJsonArray(const std::string& json) {
    try {
      return nlohmann::json::parse(json).get<Wrapper<T>>().array;
    } catch (const nlohmann::json::exception& error) {
      throw Zorbel::Base::ZbException(std::string("JSON array wrapper cannot be read: ") + error.what());
    }
  }
};
