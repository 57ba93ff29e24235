#pragma once
// Gives its own object back to the pool; for content hooks such as the end of an animation.
#include "platform/component.h"

namespace Zorbel::Pool {

class ReturnToPool : public Zorbel::Platform::Component {
 public:
  void DestroyGameobject();
};

}  // namespace Zorbel::Pool
