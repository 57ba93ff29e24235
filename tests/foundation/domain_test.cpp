// The start sequence of a domain: the frame it waits for, the order of the parts, typed accessors and
// what a failing part leaves behind.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/domain.h"
#include "foundation/foundation.h"  // keeps the umbrella header compiling
#include "platform/engine.h"
#include "platform/engine_log.h"

using namespace Zorbel::MVC;
using Zorbel::Platform::Engine;
using Zorbel::Platform::GameObject;
using Zorbel::Platform::LogCapture;
using Zorbel::Platform::LogLevel;

namespace {

// Every part writes "<part>@<frame>" to one shared journal when it initialises.
std::vector<std::string>* journal = nullptr;

// Needs a journal and a current engine, and checks neither; the DomainTest fixture supplies both.
void Note(const std::string& what) {
  journal->push_back(what + "@" + std::to_string(Engine::Current()->clock().frameCount()));
}

class ParkM : public BaseModel {
 protected:
  void InitModel() override {
    BaseModel::InitModel();
    Note("model");
  }
};

// Writes no note and is not a ParkM, so it leaves no journal entry and ModelAs<ParkM> yields null
// for it.
class OtherM : public BaseModel {};

class Park : public BaseDomain {
 public:
  // Hides the untyped Model member of BaseDomain; tests that want that one cast to the base first.
  ParkM* Model() const { return ModelAs<ParkM>(); }
};

class ParkC : public BaseController {
 public:
  Park* _domain() const { return DomainAs<Park>(); }
  bool failInit = false;

 protected:
  void InitController() override {
    BaseController::InitController();
    // The note is written before the possible throw, so a failing controller still leaves its
    // entry. The wording records whether both the domain and a ParkM could be reached at that
    // moment.
    Note(_domain() != nullptr && _domain()->Model() != nullptr ? "controller sees model" : "controller alone");
    if (failInit) throw std::runtime_error("controller broke");
  }
};

class ParkV : public BaseView {
 public:
  Park* _domain() const { return DomainAs<Park>(); }

 protected:
  void InitView() override {
    BaseView::InitView();
    Note("view");
  }
};

class DomainTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, and the destructor's body before they are
  // destroyed, so journal points at notes only while notes exists.
  DomainTest() { journal = &notes; }
  ~DomainTest() override { journal = nullptr; }

  // Builds a domain object with its three parts wired as the content does.
  Park& BuildDomain(bool withForeignModel = false) {
    GameObject& object = engine.scene().CreateGameObject("ThemePark");
    Park& domain = object.AddComponent<Park>();
    // The two branches have unrelated pointer types; the cast gives the conditional a common one,
    // BaseModel*.
    BaseModel* model =
        withForeignModel ? static_cast<BaseModel*>(&object.AddComponent<OtherM>()) : &object.AddComponent<ParkM>();
    // Kept in the fixture so that a test can alter a part between building the domain and the
    // first Tick.
    controller = &object.AddComponent<ParkC>();
    view = &object.AddComponent<ParkV>();
    domain.SetParts(model, controller, view);
    return domain;
  }

  // Declared before the engine, so it is destroyed after it.
  std::vector<std::string> notes;
  Engine engine;
  ParkC* controller = nullptr;
  ParkV* view = nullptr;
};

}  // namespace

TEST_F(DomainTest, PartsInitialiseInOrderInALaterFrame) {
  Park& domain = BuildDomain();
  engine.Tick(1 / 60.0f);  // frame 1: the domain starts and yields
  EXPECT_TRUE(notes.empty());
  // Wiring through SetParts does not yet let a part reach its domain; that link appears only once
  // the sequence has run.
  EXPECT_EQ(view->_domain(), nullptr);
  engine.Tick(1 / 60.0f);
  EXPECT_EQ(notes, (std::vector<std::string>{"model@2", "controller sees model@2", "view@2"}));
  EXPECT_EQ(view->_domain(), &domain);
  engine.Tick(1 / 60.0f);
  EXPECT_EQ(notes.size(), 3u) << "the sequence runs once";
}

TEST_F(DomainTest, ModelOfAnotherTypeMakesTheTypedAccessorEmpty) {
  Park& domain = BuildDomain(/*withForeignModel=*/true);
  engine.Tick(1 / 60.0f);
  engine.Tick(1 / 60.0f);
  EXPECT_EQ(domain.Model(), nullptr);
  // The part is set and merely has the wrong type. The controller therefore notes "alone" although
  // it has a domain, and the sequence still goes on to the view.
  EXPECT_NE(static_cast<BaseDomain&>(domain).Model, nullptr);
  EXPECT_EQ(notes, (std::vector<std::string>{"controller alone@2", "view@2"}));
}

TEST_F(DomainTest, FailingControllerStopsTheSequenceAndReachesTheErrorLog) {
  LogCapture capture;
  BuildDomain();
  // Setting this after BuildDomain is early enough, because controllers initialise only in the
  // second frame.
  controller->failInit = true;
  // The third tick shows that the stopped sequence is neither resumed nor tried again. The
  // exception goes to the log and does not leave Tick.
  for (int i = 0; i < 3; ++i) engine.Tick(1 / 60.0f);
  EXPECT_EQ(notes, (std::vector<std::string>{"model@2", "controller sees model@2"}));
  EXPECT_EQ(view->_domain(), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "controller broke"));
}

TEST_F(DomainTest, MissingPartIsReportedByName) {
  LogCapture capture;
  Park& domain = BuildDomain();
  static_cast<BaseDomain&>(domain).View = nullptr;
  for (int i = 0; i < 2; ++i) engine.Tick(1 / 60.0f);
  // The model and the controller have still written their notes, so a missing view does not hold
  // back the parts before it.
  EXPECT_EQ(notes.size(), 2u);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Domain ThemePark has no View set in its content."));
}

namespace {

// A domain whose asynchronous set-up fails after waiting a frame.
class BrokenSetUpPark : public Park {
 protected:
  Zorbel::Platform::FrameRoutine PreStart() override {
    // The wait makes this a coroutine that throws when it is resumed in a later frame, not while
    // it is being called.
    co_await Zorbel::Platform::NextFrame{};
    throw std::runtime_error("set-up broke");
  }
};

}  // namespace

TEST_F(DomainTest, FailingPreStartLeavesEveryPartUninitialised) {
  LogCapture capture;
  GameObject& object = engine.scene().CreateGameObject("ThemePark");
  BrokenSetUpPark& domain = object.AddComponent<BrokenSetUpPark>();
  controller = &object.AddComponent<ParkC>();
  view = &object.AddComponent<ParkV>();
  domain.SetParts(&object.AddComponent<ParkM>(), controller, view);
  // A good domain is done after two ticks; the third allows for the frame PreStart waits.
  for (int i = 0; i < 3; ++i) engine.Tick(1 / 60.0f);
  EXPECT_TRUE(notes.empty());
  // Not even the link to the domain is made, since PreStart failed before any part's turn.
  EXPECT_EQ(controller->_domain(), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "set-up broke"));
}
