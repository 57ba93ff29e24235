// The desktop's SDL event translation: mouse and touch into pointer events, window notices, keys.
#include "desktop/desktop_input.h"
#include "platform/graphics/screen.h"
#include "platform/input/input_state.h"
#include "platform/keyboard.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen_notice.h"
#include "platform/ui/text.h"
#include "tests/platform/pointer_test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace desktop_test {
namespace {

TEST(DesktopInput, SdlEventsBecomePointerEventsAndNotices) {
  // The event subsystem must be running for the queue used by SDL_PushEvent and PollInput at the
  // end. The other events go straight to HandleEvent.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  PointerFixture f;
  DesktopInput desktop(f.engine(), nullptr);
  Canvas& canvas = f.MakeOverlayCanvas();
  Image& target = f.MakeImage(canvas.gameObject(), "target", {20, 20}, {-80, 80});  // upper-left corner
  target.gameObject().AddComponent<PointerLog>(f.log);

  // Builds a left button event from a zeroed SDL_Event, setting only the members the test needs.
  auto mouse = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  };
  // Window y grows downwards: (20, 20) is near the upper-left corner.
  desktop.HandleEvent(f.engine(), mouse(SDL_MOUSEBUTTONDOWN, 20, 20));
  desktop.HandleEvent(f.engine(), mouse(SDL_MOUSEBUTTONUP, 20, 20));
  EXPECT_EQ(f.log, (std::vector<std::string>{"target.down", "target.up", "target.click"}));
  // The engine measures y upwards from the bottom, so y 20 in the window becomes 200 - 20 = 180.
  EXPECT_EQ(Input::mousePosition(), (Vector2{20, 180}));

  f.log.clear();
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 3;
  // SDL gives finger positions as fractions of the window, not pixels; 0.1 in both directions
  // lands on the same corner image as the mouse did.
  finger.tfinger.x = 0.1f;
  finger.tfinger.y = 0.1f;
  desktop.HandleEvent(f.engine(), finger);
  finger.type = SDL_FINGERUP;
  desktop.HandleEvent(f.engine(), finger);
  // A touch exists only while the finger is down, so its press is preceded by enter and its
  // release followed by exit. The mouse events above logged neither.
  EXPECT_EQ(f.log,
            (std::vector<std::string>{"target.enter", "target.down", "target.up", "target.click", "target.exit"}));

  std::vector<bool> focus;
  std::vector<bool> pauses;
  f.engine().application().focusChanged.AddListener([&](bool v) { focus.push_back(v); });
  f.engine().application().pauseChanged.AddListener([&](bool v) { pauses.push_back(v); });
  auto window = [](Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
  };
  // Focus and pause are separate notices. Losing and regaining focus reports false then true,
  // while minimising and restoring reports pause true then false; neither pair shows up in the
  // other's list.
  desktop.HandleEvent(f.engine(), window(SDL_WINDOWEVENT_FOCUS_LOST));
  desktop.HandleEvent(f.engine(), window(SDL_WINDOWEVENT_MINIMIZED));
  desktop.HandleEvent(f.engine(), window(SDL_WINDOWEVENT_RESTORED));
  desktop.HandleEvent(f.engine(), window(SDL_WINDOWEVENT_FOCUS_GAINED));
  // The new size travels in data1 and data2 and must reach the engine's screen as 300 by 500.
  desktop.HandleEvent(f.engine(), window(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 500));
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(f.engine().screen().width(), 300);
  EXPECT_EQ(f.engine().screen().height(), 500);

  int backs = 0;
  // While someone listens for back, Escape goes to that listener and does not request a quit. The
  // id is kept so that the listener can be removed again.
  int64_t listener = f.engine().keyboard().backPressed.AddListener([&] { ++backs; });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  desktop.HandleEvent(f.engine(), key);
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(f.engine().application().quitRequested());
  f.engine().keyboard().backPressed.RemoveListener(listener);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // This event takes the real path through the SDL queue, which PollInput empties. Quitting is
  // only recorded as a request on the application, so the test can go on and read it.
  SDL_PushEvent(&quit);
  desktop.PollInput(f.engine());
  EXPECT_TRUE(f.engine().application().quitRequested());
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// With no back listener the first Escape only logs the hint. The second, with no time passing
// between them, sets the quit request.
TEST(DesktopInput, EscapeWithoutAListenerQuitsOnTheSecondPress) {
  PointerFixture f;
  DesktopInput desktop(f.engine(), nullptr);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  LogCapture capture;
  desktop.HandleEvent(f.engine(), key);
  EXPECT_FALSE(f.engine().application().quitRequested());
  EXPECT_TRUE(capture.Has(LogLevel::Log, "Press Escape again to quit."));
  desktop.HandleEvent(f.engine(), key);
  EXPECT_TRUE(f.engine().application().quitRequested());
}

// The same hint also appears as an object in the scene, on a canvas with its own sorting order.
TEST(DesktopInput, EscapeWithNobodyListeningSaysOnScreenHowToQuitAndTheSecondOneQuits) {
  EngineFixture f;
  DesktopInput desktop(f.engine(), nullptr);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  desktop.HandleEvent(f.engine(), key);
  GameObject* notice = f.scene().Find(ScreenNotice::ObjectName);
  // The lines below dereference the notice, so the test has to stop here if it was not made.
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->Find("Box/Text")->GetComponent<Text>()->text(), "Press Escape again to quit.");
  EXPECT_EQ(notice->GetComponent<Canvas>()->sortingOrder, ScreenNotice::SortingOrder) << "over everything";
  // After 2.6 seconds of ticks the notice has gone and no quit has been requested. Two more
  // presses then do request it, so the hint can run its course without using up the way out.
  f.Tick(2.5f);
  f.Tick(0.1f);
  EXPECT_EQ(f.scene().Find(ScreenNotice::ObjectName), nullptr) << "the notice goes with its time";
  EXPECT_FALSE(f.engine().application().quitRequested());
  desktop.HandleEvent(f.engine(), key);
  desktop.HandleEvent(f.engine(), key);
  EXPECT_TRUE(f.engine().application().quitRequested());
}

}  // namespace
}  // namespace desktop_test
