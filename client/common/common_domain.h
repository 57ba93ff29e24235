#pragma once
// The common domain: the screen domain beside the slot and the park in "MainThemePark" that owns
// what both screens share (Parts: CommonM, CommonC, CommonV).
#include "common/common_m.h"
#include "foundation/domain.h"

class CommonC;
class CommonV;

class Common : public Zorbel::MVC::BaseDomain {
 public:
  CommonM* Model() const { return ModelAs<CommonM>(); }
  CommonC* ControllerPart() const;
  CommonV* ViewPart() const;
};
