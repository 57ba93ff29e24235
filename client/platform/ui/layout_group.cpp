/*
 * Arranges a row of children in two passes: Rebuild first measures the participating children to
 * find the spare width, then places them one after another from a running x. Both passes use the
 * same filter and the same size rule, so the measured width matches what is placed. Results are
 * written through each child's RectTransform, and preferredWidth does the measuring alone without
 * moving anything.
 */
#include "platform/ui/layout_group.h"

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>

namespace Zorbel::Platform {

namespace {

// Children without a RectTransform are left out here, which is why the callers can use that
// component without a null check.
bool TakesPart(const GameObject& child) {
  if (!child.activeSelf() || child.destroyRequested()) return false;
  if (!child.GetComponent<RectTransform>()) return false;
  const LayoutElement* element = child.GetComponent<LayoutElement>();
  return !(element && element->enabled() && element->ignoreLayout);
}

float PreferredSize(const GameObject& child, bool horizontal) {
  const LayoutElement* element = child.GetComponent<LayoutElement>();
  float preferred = element ? (horizontal ? element->preferredWidth : element->preferredHeight) : -1.0f;
  if (preferred >= 0) return preferred;
  Rect r = child.GetComponent<RectTransform>()->rect();
  return horizontal ? r.width : r.height;
}

int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

float HorizontalLayoutGroup::preferredWidth() const {
  float total = static_cast<float>(padding.left + padding.right);
  int count = 0;
  for (const GameObject* child : gameObject().children()) {
    if (!TakesPart(*child)) continue;
    total += PreferredSize(*child, true);
    ++count;
  }
  return total + spacing * static_cast<float>(std::max(0, count - 1));
}

void HorizontalLayoutGroup::Rebuild() {
  RectTransform* own = GetComponent<RectTransform>();
  if (!own) return;
  Rect area = own->rect();
  float innerWidth = area.width - static_cast<float>(padding.left + padding.right);
  float innerHeight = area.height - static_cast<float>(padding.top + padding.bottom);

  int count = 0;
  float used = 0;
  for (const GameObject* child : gameObject().children()) {
    if (!TakesPart(*child)) continue;
    used += childControlWidth ? PreferredSize(*child, true) : child->GetComponent<RectTransform>()->rect().width;
    ++count;
  }
  // Leaving here keeps the spacing from going negative and the division by count below from
  // dividing by zero.
  if (count == 0) return;
  used += spacing * static_cast<float>(count - 1);
  float extraEach = 0;
  if (childControlWidth && childForceExpandWidth && used < innerWidth) {
    extraEach = (innerWidth - used) / static_cast<float>(count);
    used = innerWidth;
  }
  // Column gives 0, 1 or 2 halves of the free width: with 500 inside and 300 used, the row starts
  // 0, 100 or 200 past the left padding. A row wider than the area makes this negative, so centred
  // and right-aligned rows stick out on the left.
  float x = static_cast<float>(padding.left) + (innerWidth - used) * 0.5f * static_cast<float>(Column(childAlignment));

  const auto& children = gameObject().children();
  for (size_t k = 0; k < children.size(); ++k) {
    const GameObject* child = reverseArrangement ? children[children.size() - 1 - k] : children[k];
    if (!TakesPart(*child)) continue;
    RectTransform* rect = child->GetComponent<RectTransform>();
    // Sizes are read before the anchors change, because a stretched child's rect() depends on its
    // anchors.
    float width = childControlWidth ? PreferredSize(*child, true) + extraEach : rect->rect().width;
    float height = rect->rect().height;
    if (childControlHeight) height = childForceExpandHeight ? innerHeight : PreferredSize(*child, false);
    float yOffset = (innerHeight - height) * 0.5f * static_cast<float>(Row(childAlignment));
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetSizeDelta({width, height});
    Vector2 pivot = rect->pivot();
    // The anchor is the upper-left corner and y points up, so going down is negative. With padding
    // 10, no offset, height 40 and pivot 0.5, y is -10 - 20 = -30, which puts the top edge at -10.
    rect->SetAnchoredPosition(
        {x + width * pivot.x, -(static_cast<float>(padding.top) + yOffset) - height * (1 - pivot.y)});
    x += width + spacing;
  }
}

}  // namespace Zorbel::Platform
