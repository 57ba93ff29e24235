/*
 * Hands a size change to the resize listeners in the object's subtree.
 */
#include "presentation/dynamic_canvas.h"

namespace Zorbel::Screen {

void CanvasSizeUpdate::ForceUpdate() {
  for (IDynamicCanvas* listener : GetComponentsInChildren<IDynamicCanvas>(true)) listener->Resized();
}

}  // namespace Zorbel::Screen
