#pragma once
// One item the park shop sells, as the backend's catalogue delivers it. Lives beside the backend
// interfaces because the shop interface hands it over; the park reads it.
#include <cstdint>
#include <memory>
#include <string>

namespace Zorbel::Platform {
struct Sprite;
}

class ShopItem {
 public:
  // Parses `price` as a signed 64-bit decimal integer and the type and level from the item id
  // ("type_level"). Throws Zorbel::Base::ZbException naming the text that does not parse.
  ShopItem(std::string itemId, const std::string& price, std::string displayName);

  const std::string& ItemId() const { return _itemId; }
  int64_t Price() const { return _price; }
  const std::string& DisplayName() const { return _displayName; }
  int32_t Type() const { return _type; }
  int32_t Level() const { return _level; }
  const std::shared_ptr<const Zorbel::Platform::Sprite>& Icon() const { return _icon; }
  void SetIcon(std::shared_ptr<const Zorbel::Platform::Sprite> icon) { _icon = std::move(icon); }

 private:
  std::string _itemId;
  int64_t _price = 0;
  std::string _displayName;
  std::shared_ptr<const Zorbel::Platform::Sprite> _icon;
  int32_t _type = 0;
  int32_t _level = 0;
};
