#pragma once
// Reads and writes an array wrapped in one JSON object with the single member "array", written
// compactly ({"array":["1_2","",""]}). Stored park saves use this form.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "foundation/zb_exception.h"

class JsonHelper {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> array;
  };

  template <class T>
  static std::string arrayToJson(const std::vector<T>& array) {
    nlohmann::json wrapper = nlohmann::json::object();
    wrapper["array"] = array;
    return wrapper.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  // The "array" member of a wrapper object; an object without it (or with null) gives an empty array.
  // Text that is not such an object fails with a ZbException that says why.
  template <class T>
  static std::vector<T> getJsonArray(const std::string& json) {
    try {
      const nlohmann::json wrapper = nlohmann::json::parse(json);
      if (!wrapper.is_object()) throw Zorbel::Base::ZbException("JSON array wrapper is not an object.");
      const auto member = wrapper.find("array");
      if (member == wrapper.end() || member->is_null()) return {};
      return member->get<std::vector<T>>();
    } catch (const nlohmann::json::exception& error) {
      throw Zorbel::Base::ZbException(std::string("JSON array wrapper cannot be read: ") + error.what());
    }
  }
};
