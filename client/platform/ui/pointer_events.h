#pragma once
// Pointer events (mouse and touch) as the input delivers them to components. A component receives an
// event by implementing the matching handler interface; the input finds the handler on the object the
// pointer hit or the nearest parent that has one (so a click on a button's label reaches the button).
//   enter / exit   the pointer moved onto / off the element (touch: at press / release)
//   down / up      pressed on / released after pressing on the element
//   click          released over the element it was pressed on, without dragging
//   begin drag / drag / end drag   moved while pressed, past a small threshold
#include "platform/math_types.h"
#include "platform/ui/ui_event.h"
#include "platform/component.h"

#include <cstdint>

namespace Zorbel::Platform {

class Camera;
class GameObject;

struct PointerEventData {
  // -1 the mouse (left button), otherwise a touch finger's number.
  int64_t pointerId = -1;
  // 0 left, 1 right, 2 middle.
  int button = 0;
  // Screen pixels, (0, 0) at the lower-left corner.
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  // Where the current hit lies in the world (UI: on the element's plane).
  Vector3 worldPosition;
  // The camera that saw the hit (none for overlay canvases).
  const Camera* eventCamera = nullptr;
  GameObject* pointerEnter = nullptr;  // the handler object hovered
  GameObject* pointerPress = nullptr;  // the handler object pressed
  GameObject* pointerDrag = nullptr;   // the handler object being dragged
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Turns pointer events on its object into callback lists that content and game code fill.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  UIEvent<PointerEventData&> onPointerEnter;
  UIEvent<PointerEventData&> onPointerExit;
  UIEvent<PointerEventData&> onPointerDown;
  UIEvent<PointerEventData&> onPointerUp;
  UIEvent<PointerEventData&> onPointerClick;
  UIEvent<PointerEventData&> onBeginDrag;
  UIEvent<PointerEventData&> onDrag;
  UIEvent<PointerEventData&> onEndDrag;

  void OnPointerEnter(PointerEventData& e) override { onPointerEnter.Invoke(e); }
  void OnPointerExit(PointerEventData& e) override { onPointerExit.Invoke(e); }
  void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e); }
  void OnPointerUp(PointerEventData& e) override { onPointerUp.Invoke(e); }
  void OnPointerClick(PointerEventData& e) override { onPointerClick.Invoke(e); }
  void OnBeginDrag(PointerEventData& e) override { onBeginDrag.Invoke(e); }
  void OnDrag(PointerEventData& e) override { onDrag.Invoke(e); }
  void OnEndDrag(PointerEventData& e) override { onEndDrag.Invoke(e); }
};

}  // namespace Zorbel::Platform
