#pragma once
// The screen-domain pattern: a domain is one scene component that owns a model (its data), a controller
// (its rules and its talk with the backend) and a view (its presentation and input). The content sets
// the three references; nothing else does.
//
// Start sequence, run once when the engine starts the domain's component, as a frame routine:
//   1. wait for PreStart() (the base waits for the next frame),
//   2. Model->Init(this)      -> InitModel(),
//   3. Controller->Init(this) -> InitController(),
//   4. View->Init(this)       -> InitView().
// An error raised by any step ends the sequence there (the later parts stay uninitialised) and reaches
// the engine's error log; nothing retries. Like every frame routine, the sequence stops if the domain's
// component is disabled or destroyed before it is done.
//
// Typed accessors: a concrete domain offers `Model()` as its own model type, and concrete controllers
// and views offer `_domain()` as their own domain type, each a type test that yields nullptr when the
// reference holds another type:
//   class SlotMachine : public BaseDomain { public: SlotMachineM* Model() const { return ModelAs<SlotMachineM>(); } };
//   class SlotMachineC : public BaseController { SlotMachine* _domain() const { return DomainAs<SlotMachine>(); } };
#include "platform/component.h"
#include "platform/frame_routine.h"

namespace Zorbel::MVC {

class BaseDomain;

class BaseModel : public Zorbel::Platform::Component {
 public:
  // Stores `domain`, then runs InitModel.
  void Init(BaseDomain* domain);

 protected:
  // Overrides call the base first, then do their own work.
  virtual void InitModel() {}
  template <class Domain>
  Domain* DomainAs() const {
    return dynamic_cast<Domain*>(_domain);
  }

  BaseDomain* _domain = nullptr;
};

class BaseController : public Zorbel::Platform::Component {
 public:
  // Stores `domain`, then runs InitController.
  void Init(BaseDomain* domain);

 protected:
  virtual void InitController() {}
  template <class Domain>
  Domain* DomainAs() const {
    return dynamic_cast<Domain*>(_domain);
  }

  BaseDomain* _domain = nullptr;
};

class BaseView : public Zorbel::Platform::Component {
 public:
  // Stores `domain`, then runs InitView.
  void Init(BaseDomain* domain);

 protected:
  virtual void InitView() {}
  template <class Domain>
  Domain* DomainAs() const {
    return dynamic_cast<Domain*>(_domain);
  }

  BaseDomain* _domain = nullptr;
};

class BaseDomain : public Zorbel::Platform::Component {
 public:
  // Set by the content before the domain starts.
  BaseModel* Model = nullptr;
  BaseView* View = nullptr;
  BaseController* Controller = nullptr;

  // Sets the three references in one call, for the scene wiring (a concrete domain's typed Model()
  // hides the Model field).
  void SetParts(BaseModel* model, BaseController* controller, BaseView* view) {
    Model = model;
    Controller = controller;
    View = view;
  }

 protected:
  // Asynchronous set-up that the start sequence waits for before any part is initialised. The base
  // yields once to the frame loop and does nothing else.
  virtual Zorbel::Platform::FrameRoutine PreStart();

  template <class ModelType>
  ModelType* ModelAs() const {
    return dynamic_cast<ModelType*>(Model);
  }

  // Runs the start sequence; final, so a concrete domain cannot skip it by accident.
  void Start() final;

 private:
  Zorbel::Platform::FrameRoutine StartSequence();
};

// A smaller component owned by a domain view that needs the domain's model; the view calls InitView
// on each of its sub-views from its own InitView.
template <class T>
class ISubView {
 public:
  virtual ~ISubView() = default;
  virtual void InitView(T* model) = 0;
};

}  // namespace Zorbel::MVC
