/*
 * Builds a shop item from the catalogue's strings, parsing the numbers up front so that a
 * constructed item always holds a readable price, type and level. A text that does not parse
 * throws from the constructor, and no item comes into being.
 */
#include "online/shop_item.h"

#include <charconv>

#include "foundation/zb_exception.h"

namespace {

template <class T>
T ParseWhole(const std::string& text, const std::string& what) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12a" is caught by last != end; a
  // value too large for T is reported through error.
  if (text.empty() || error != std::errc() || last != end) {
    throw Zorbel::Base::ZbException("cannot read " + what + " \"" + text + "\" as a whole number");
  }
  return value;
}

}  // namespace

ShopItem::ShopItem(std::string itemId, const std::string& price, std::string displayName)
    : _itemId(std::move(itemId)),
      _price(ParseWhole<int64_t>(price, "the price")),
      _displayName(std::move(displayName)) {
  const auto split = _itemId.find('_');
  if (split == std::string::npos) {
    throw Zorbel::Base::ZbException("item id \"" + _itemId + "\" is not type_level");
  }
  const auto rest = _itemId.substr(split + 1);
  _type = ParseWhole<int32_t>(_itemId.substr(0, split), "the type of item id " + _itemId);
  // Text after a second underscore is ignored: "3_12_x" gives type 3 and level 12.
  _level = ParseWhole<int32_t>(rest.substr(0, rest.find('_')), "the level of item id " + _itemId);
}
