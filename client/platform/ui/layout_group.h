#pragma once
// Automatic layout of a rectangle's children. The canvas's layout pass applies every layout group
// (parents before children) each frame; Rebuild applies one at once.
#include "platform/component.h"
#include "platform/ui/text.h"

namespace Zorbel::Platform {

class RectTransform;

// Per-child settings a layout group reads: leave it out of the layout, or the size it prefers
// (negative: its current size).
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
};

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// Places the active children in a row from left to right (right to left with reverseArrangement),
// aligned inside the padded rectangle by childAlignment. With childControlWidth/Height the group
// sets the children's sizes (the preferred size, or the current one), and with childForceExpand the
// spare space is shared out equally. Children are anchored to the group's upper-left corner.
class HorizontalLayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0.0f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  bool reverseArrangement = false;

  // Lays the children out now.
  void Rebuild();
  // The width the row needs with its current children (padding included).
  float preferredWidth() const;
};

}  // namespace Zorbel::Platform
