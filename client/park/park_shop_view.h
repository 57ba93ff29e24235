#pragma once
// The shop on screen: one tab per building type (locked types show their unlock level), one card per
// item of the open type (icon, name, current price, buy button; items above the type's shop level are
// locked), and one shortcut button per type that buys the type's shop-level item with one tap (or,
// for a type whose placeholder may be opened, shows it). Shop panel and shortcuts offer the same levels:
// 1 to min(ItemMax, max(1, highest - gap)).
//
// Opening the shop lets the tabs appear one after another (TabDelay apart) with the default type
// open. Purchases from the panel are built when the shop closes; a shortcut purchase builds at once
// (the owner's OnBuild callback).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/big_integer.h"
#include "platform/component.h"
#include "platform/frame_routine.h"

namespace Zorbel::Platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace Zorbel::Platform
class ThemeParkC;
class ThemeParkM;
class UIUnlockTooltip;

struct ParkShortcutParts {
  Zorbel::Platform::Button* Button = nullptr;
  Zorbel::Platform::Image* Icon = nullptr;
  Zorbel::Platform::Text* Price = nullptr;
  Zorbel::Platform::Text* Caption = nullptr;
  UIUnlockTooltip* Tooltip = nullptr;  // tells a locked type's unlock level
};

struct ParkShopParts {
  Zorbel::Platform::GameObject* Panel = nullptr;
  Zorbel::Platform::GameObject* Tabs = nullptr;
  Zorbel::Platform::GameObject* Cards = nullptr;
  Zorbel::Platform::Text* Title = nullptr;
  Zorbel::Platform::Button* Close = nullptr;
  std::vector<ParkShortcutParts> Shortcuts;  // entry t - 1 belongs to type t
};

class ParkShopView : public Zorbel::Platform::Component {
 public:
  float TabDelay = 0.1f;
  int DefaultShopType = 1;
  ParkShopParts Parts;
  // A purchase to build at once (shortcut), and the shop closing.
  std::function<void()> OnBuild;
  std::function<void()> OnClosed;
  // The player's language text of a key with its {1} filled.
  std::function<std::string(const std::string& key, const std::string& value)> TextOf;

  void Init(ThemeParkM& model, ThemeParkC& controller);
  bool IsOpen() const;
  void Open();
  void Close();
  void Toggle() { IsOpen() ? Close() : Open(); }
  void ShowType(int type);
  // Buys from the open panel (built when the shop closes).
  void BuyFromPanel(const std::string& itemId);
  void BuyFromShortcut(int type);
  // Seconds after opening at which each tab appears (0, TabDelay, 2 TabDelay, ...), in tab order.
  std::vector<float> TabAppearTimes() const;
  // The item the shortcut of a type offers ("" when none).
  std::string ShortcutItem(int type) const;
  int OpenType() const { return _openType; }
  Zorbel::Platform::Button* CardButton(const std::string& itemId) const;
  Zorbel::Platform::Button* TabButton(int type) const;
  UIUnlockTooltip* TabTooltip(int type) const;

  // Refreshes prices, locks, tabs and shortcuts from the model.
  void Refresh();

 private:
  struct Card {
    Zorbel::Platform::GameObject* Root = nullptr;
    Zorbel::Platform::Button* Buy = nullptr;
    Zorbel::Platform::Text* Price = nullptr;
  };
  void MakeTab(int type);
  void MakeCard(const std::string& itemId);
  void RefreshShortcut(int type);
  void TellUnlockLevel(UIUnlockTooltip* tooltip, int type);
  int UnlockLevelOf(int type) const;
  std::vector<int> Types() const;
  Zorbel::Platform::FrameRoutine AppearTabs();

  ThemeParkM* _model = nullptr;
  ThemeParkC* _controller = nullptr;
  std::map<int, Zorbel::Platform::Button*> _tabs;
  std::map<int, UIUnlockTooltip*> _tabTooltips;
  std::map<std::string, Card> _cards;
  int _openType = 0;
};
