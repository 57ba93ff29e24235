#pragma once
// The new-building panel: the two buildings of the old level that merged, the building of the new
// level they made, its name and the experience it gave. It shows for ShowTime seconds and takes no
// taps (play goes on under it); a newer building replaces what it shows.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/frame_routine.h"

namespace Zorbel::Platform {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace Zorbel::Platform

class UIUnlockPanel : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::GameObject* _panel = nullptr;  // the part that shows and hides
  Zorbel::Platform::Image* _newbuildingIcon = nullptr;
  std::vector<Zorbel::Platform::Image*> _oldBuildingIcons;
  Zorbel::Platform::Text* _nameText = nullptr;
  Zorbel::Platform::Text* _xpText = nullptr;
  float ShowTime = 2.5f;

  void SetBuildingVisual(const Zorbel::Platform::Sprite* oldVisual, const Zorbel::Platform::Sprite* newVisual);
  // Shows the panel with the building's name and "+<xp> XP".
  void Show(const std::string& name, int xp);
  bool IsShowing() const;

 private:
  Zorbel::Platform::FrameRoutine PopThenHide();
  Zorbel::Platform::RoutineHandle _showing;
};
