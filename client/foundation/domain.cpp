/*
 * Starts a domain by waiting for PreStart, then passing the domain to its model, controller and
 * view in turn through their Init methods.
 */
#include "foundation/domain.h"

#include "foundation/zb_exception.h"

namespace Zorbel::MVC {
namespace {

template <class Part>
Part& Required(Part* part, const char* what, const BaseDomain& domain) {
  if (part == nullptr) {
    throw Zorbel::Base::ZbException("Domain " + domain.name() + " has no " + what + " set in its content.");
  }
  return *part;
}

}  // namespace

void BaseModel::Init(BaseDomain* domain) {
  // Set before the hook runs, so an InitModel override can already reach the domain through
  // DomainAs.
  _domain = domain;
  InitModel();
}

void BaseController::Init(BaseDomain* domain) {
  _domain = domain;
  InitController();
}

void BaseView::Init(BaseDomain* domain) {
  _domain = domain;
  InitView();
}

Zorbel::Platform::FrameRoutine BaseDomain::PreStart() { co_await Zorbel::Platform::NextFrame{}; }

void BaseDomain::Start() { StartCoroutine(StartSequence()); }

Zorbel::Platform::FrameRoutine BaseDomain::StartSequence() {
  co_await PreStart();
  // Each reference is checked only at its turn, so a null View throws after model and controller
  // are initialised.
  Required(Model, "Model", *this).Init(this);
  Required(Controller, "Controller", *this).Init(this);
  Required(View, "View", *this).Init(this);
}

}  // namespace Zorbel::MVC
