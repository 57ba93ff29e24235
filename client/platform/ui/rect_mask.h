#pragma once
// Clips the drawing of its object's children to its rectangle (a scroll area's viewport), and stops
// pointer hits on them outside it.
#include "platform/component.h"

namespace Zorbel::Platform {

class RectMask2D : public Component {};

}  // namespace Zorbel::Platform
