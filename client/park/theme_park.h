#pragma once
// The theme park screen domain: model ThemeParkM, controller ThemeParkC, view ThemeParkV.
#include "foundation/domain.h"
#include "park/theme_park_m.h"

class ThemePark : public Zorbel::MVC::BaseDomain {
 public:
  // The domain's model when it is a ThemeParkM, else nullptr.
  ThemeParkM* Model() const { return ModelAs<ThemeParkM>(); }
};
