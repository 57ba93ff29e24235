#pragma once
// Components that want to hear when the canvas they are on changes size.
// CanvasSizeUpdate (on a UI rectangle): whenever its rectangle changes size, or on ForceUpdate,
// calls Resized() on every IDynamicCanvas component on its object and below it, inactive ones
// included. CanvasOnResize is the content's handle on it: Resized() fires _hookOnCanvasResize.
#include "foundation/hook_event.h"
#include "platform/component.h"
#include "platform/ui/rect_transform.h"

namespace Zorbel::Screen {

class IDynamicCanvas {
 public:
  virtual ~IDynamicCanvas() = default;
  virtual void Resized() = 0;
};

class CanvasOnResize : public Platform::Component, public IDynamicCanvas {
 public:
  Base::HookEvent<> _hookOnCanvasResize;
  void Resized() override { _hookOnCanvasResize.Invoke(); }
};

class CanvasSizeUpdate : public Platform::Component, public Platform::IRectTransformDimensionsChange {
 public:
  void ForceUpdate();
  void OnRectTransformDimensionsChange() override { ForceUpdate(); }
};

}  // namespace Zorbel::Screen
