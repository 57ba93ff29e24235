// Device services: preferences, data folder files, random numbers, device identifier, URLs,
// application notices, and the engine log's capture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>

#include "tests/platform/core_test_support.h"

namespace core_test {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string, with no error.
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the text is written out
// before the function returns. An existing file is replaced.
void WriteFile(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// --- Preferences ------------------------------------------------------------------------------

TEST(CorePreferences, ValuesSurviveSaveAndReloadWithTheirTypes) {
  TempFolder folder;
  {
    // The block ends the first engine, so the values checked afterwards can only have come from
    // the folder.
    Engine engine(SettingsIn(folder));
    Preferences& prefs = engine.preferences();
    prefs.SetInt("BGM_MUTE", 1);
    prefs.SetFloat("BGM_VOLUME", 0.25f);
    // The quotes and the line break have to be escaped in the saved file and restored on reading.
    prefs.SetString("name", "Zorbel \"Park\"\n");
    prefs.SetInt("gone", 3);
    prefs.DeleteKey("gone");
    prefs.Save();
    EXPECT_FALSE(prefs.hasUnsavedChanges());
  }
  Engine engine(SettingsIn(folder));
  const Preferences& prefs = engine.preferences();
  EXPECT_EQ(prefs.GetInt("BGM_MUTE"), 1);
  EXPECT_FLOAT_EQ(prefs.GetFloat("BGM_VOLUME"), 0.25f);
  EXPECT_EQ(prefs.GetString("name"), "Zorbel \"Park\"\n");
  EXPECT_FALSE(prefs.HasKey("gone"));
  // A deleted key gives the caller's fallback, as an unknown one does.
  EXPECT_EQ(prefs.GetInt("gone", 9), 9);
  // Each value keeps the type it was stored with. Asking for another type gives the fallback and
  // converts nothing.
  EXPECT_EQ(prefs.GetInt("BGM_VOLUME", -1), -1) << "a float is not read as an int";
  EXPECT_EQ(prefs.GetString("BGM_MUTE", "none"), "none");
}

TEST(CorePreferences, ChangesAreSavedWhenTheEngineShutsDown) {
  // The engine on the next line is a temporary that ends with its statement. Save is not called,
  // so the value can only be written by the shutdown.
  TempFolder folder;
  { Engine(SettingsIn(folder)).preferences().SetInt("ENABLE_NOTIFICATION", 0); }
  Engine engine(SettingsIn(folder));
  EXPECT_TRUE(engine.preferences().HasKey("ENABLE_NOTIFICATION"));
  // The fallback is 1, so a stored 0 can be told from a missing value.
  EXPECT_EQ(engine.preferences().GetInt("ENABLE_NOTIFICATION", 1), 0);
}

TEST(CorePreferences, EnginesWithoutADataFolderGetAPrivateOneThatGoesWithThem) {
  std::filesystem::path used;
  {
    Engine first;
    first.preferences().SetInt("ENABLE_NOTIFICATION", 0);
    first.preferences().Save();
    used = first.files().root();
    EXPECT_TRUE(std::filesystem::exists(used / "preferences.json"));
    // Made while the first engine is still running, so the two private folders must differ at the
    // same moment.
    Engine second;
    EXPECT_NE(second.files().root(), used);
    EXPECT_FALSE(second.preferences().HasKey("ENABLE_NOTIFICATION"));
  }
  EXPECT_FALSE(std::filesystem::exists(used));
}

TEST(CorePreferences, PauseAndQuitWriteTheChangesAtOnce) {
  TempFolder folder;
  Engine engine(SettingsIn(folder));
  // Builds a new Preferences on each call, so it reads what is on disk and not the engine's values
  // in memory. It answers -1 while nothing has been saved.
  const auto stored = [&] { return Preferences(engine.files()).GetInt("BGM_VOLUME", -1); };
  engine.preferences().SetInt("BGM_VOLUME", 3);
  engine.application().NotifyPause(false);
  EXPECT_EQ(stored(), -1) << "returning from the background writes nothing";
  engine.application().NotifyPause(true);
  EXPECT_EQ(stored(), 3);
  engine.preferences().SetInt("BGM_VOLUME", 4);
  engine.application().Quit();
  EXPECT_EQ(stored(), 4);
}

TEST(CorePreferences, DamagedFileIsReportedKeptAsideAndTreatedAsEmpty) {
  // Four kinds of damage: text that is cut off, a list where an object is expected, a value of the
  // wrong type, and an empty file.
  for (const std::string damaged : {"{\"ints\": {\"a\": 1", "[1, 2]", "{\"ints\": {\"a\": \"text\"}}", ""}) {
    TempFolder folder;
    WriteFile(folder.path() / "preferences.json", damaged);
    // Starts before the engine, so that reports made during its construction are caught too.
    LogCapture log;
    Engine engine(SettingsIn(folder));
    EXPECT_FALSE(engine.preferences().HasKey("a")) << damaged;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is damaged and was ignored")) << damaged;
    // The damaged text is kept unchanged under another name, so a later save cannot destroy it.
    EXPECT_EQ(ReadFile(folder.path() / "preferences.json.damaged"), damaged);

    engine.preferences().SetInt("a", 2);
    engine.preferences().Save();
    const Preferences reread(engine.files());
    EXPECT_EQ(reread.GetInt("a"), 2) << damaged;
  }
}

TEST(CorePreferences, NonFiniteFloatIsRefusedSoTheFileStaysReadable) {
  TempFolder folder;
  Engine engine(SettingsIn(folder));
  LogCapture log;
  // JSON has no way to write NaN, so storing it would spoil the file for all other keys. The key
  // is left unset and a warning is logged.
  engine.preferences().SetFloat("v", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(engine.preferences().HasKey("v"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// --- Data folder ------------------------------------------------------------------------------

TEST(CoreDataFolder, NamesThatLeaveTheFolderAreRejected) {
  TempFolder folder;
  const DataFolder files(folder.path());
  // Covers an empty name, an absolute path, empty, "." and ".." parts, a slash at the end, and
  // backslashes, which separate folders on Windows.
  for (const char* bad :
       {"", "/etc/passwd", "../outside", "a/../../b", "a/./b", "a//b", "dir/", ".", "..", "a\\..\\b"}) {
    EXPECT_FALSE(DataFolder::IsValidName(bad)) << bad;
    EXPECT_THROW(files.WriteAllText(bad, "x"), EngineError) << bad;
    EXPECT_THROW((void)files.ReadAllText(bad), EngineError) << bad;
    EXPECT_THROW((void)files.Delete(bad), EngineError) << bad;
  }
  // Only whole parts equal to "." or ".." are refused; "..hidden" is an ordinary name that begins
  // with two dots.
  for (const char* good : {"vandu-save", "client-version.title", "park/layout", "..hidden"}) {
    EXPECT_TRUE(DataFolder::IsValidName(good)) << good;
  }
}

TEST(CoreDataFolder, WriteReadDeleteRoundTripInsideTheFolder) {
  TempFolder folder;
  // The test does not create "data" or "park" itself, so writing has to make the folders it needs.
  const DataFolder files(folder.path() / "data");
  EXPECT_EQ(files.ReadAllText("vandu-save"), std::nullopt);
  files.WriteAllText("vandu-save", "first");
  // The length is given because a plain literal would stop at the zero byte: 6 + 1 + 5 = 12.
  files.WriteAllText("vandu-save", std::string("second\0bytes", 12));
  files.WriteAllText("park/layout", "{}");
  EXPECT_EQ(files.ReadAllText("vandu-save"), std::string("second\0bytes", 12));
  EXPECT_EQ(ReadFile(folder.path() / "data" / "park" / "layout"), "{}");
  EXPECT_TRUE(files.Exists("vandu-save"));
  EXPECT_TRUE(files.Delete("vandu-save"));
  EXPECT_FALSE(files.Delete("vandu-save"));
  // The walk below counts folders as well as files: "park" and "park/layout" make 2.
  EXPECT_FALSE(files.Exists("vandu-save"));
  // Only the files themselves remain: no temporary files are left behind.
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(folder.path() / "data"),
                          std::filesystem::recursive_directory_iterator()),
            2);
}

TEST(CoreDataFolder, FailedWriteRaisesAndKeepsTheOldFile) {
  TempFolder folder;
  const DataFolder files(folder.path());
  files.WriteAllText("save", "old");
  std::filesystem::create_directories(folder.path() / "blocked");
  // Keeps the folder from being empty, so it cannot simply be removed to make way for the file.
  WriteFile(folder.path() / "blocked" / "keep", "x");
  EXPECT_THROW(files.WriteAllText("blocked", "new"), EngineError) << "a folder is in the way";
  EXPECT_THROW(files.WriteAllText("save/inner", "new"), EngineError) << "a file is in the way";
  EXPECT_EQ(files.ReadAllText("save"), "old");
  LogCapture log;
  // Reading a folder gives no value, like a missing file, but also logs an error so that the two
  // can be told apart.
  EXPECT_EQ(files.ReadAllText("blocked"), std::nullopt);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "it is not a file"));
  // An empty folder is the hard case, as std::filesystem::remove deletes one just as it deletes a
  // file.
  std::filesystem::create_directories(folder.path() / "empty");
  EXPECT_FALSE(files.Delete("empty"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "empty")) << "folders are not deleted";
}

// --- Random numbers ---------------------------------------------------------------------------

TEST(CoreRandom, SameSeedSameNumbersAndRangesHold) {
  Random a(42);
  Random b(7);
  // Starting from another seed shows that InitState replaces the whole state, not just part of it.
  b.InitState(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The upper end is left out for integers: -3 to 3 makes the 7 values counted below. The float
    // range may reach both ends.
    const int value = a.Range(-3, 4);
    EXPECT_EQ(value, b.Range(-3, 4));
    EXPECT_GE(value, -3);
    EXPECT_LT(value, 4);
    seen.insert(value);
    const float f = a.Range(1.5f, 2.5f);
    EXPECT_EQ(f, b.Range(1.5f, 2.5f));
    EXPECT_GE(f, 1.5f);
    EXPECT_LE(f, 2.5f);
  }
  EXPECT_EQ(seen.size(), 7u) << "every value of the range comes up";
  EXPECT_EQ(a.Range(5, 5), 5);
  // An empty or reversed integer range answers its first argument. A reversed float range still
  // gives a number between the two ends.
  EXPECT_EQ(a.Range(5, 2), 5);
  const float reversed = a.Range(3.0f, 1.0f);
  EXPECT_GE(reversed, 1.0f);
  EXPECT_LE(reversed, 3.0f);
  // The distance between these two ends does not fit in an int, so plain int subtraction would
  // overflow.
  EXPECT_GE(a.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), std::numeric_limits<int>::min());
}

TEST(CoreRandom, EngineSeedMakesRunsRepeatable) {
  TempFolder folder;
  Engine first(SettingsIn(folder, 99));
  // Each engine's first number is compared, so both generators are at the same point after
  // seeding.
  const int a = first.random().Range(0, 1000000);
  Engine second(SettingsIn(folder, 99));
  EXPECT_EQ(second.random().Range(0, 1000000), a);
}

// --- Application ------------------------------------------------------------------------------

TEST(CoreApplication, DeviceIdentifierIsMadeOnceAndKept) {
  TempFolder folder;
  std::string id;
  {
    Engine engine(SettingsIn(folder));
    id = engine.application().deviceUniqueIdentifier();
    EXPECT_THAT(id, ::testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(engine.application().deviceUniqueIdentifier(), id);
  }
  // A new engine over the same folder gives the same identifier, so it is read back and not made
  // again.
  Engine engine(SettingsIn(folder));
  EXPECT_EQ(engine.application().deviceUniqueIdentifier(), id);

  TempFolder otherFolder;
  // A stored value of the wrong form is replaced by a fresh identifier, with one warning, and is
  // not handed out.
  WriteFile(otherFolder.path() / "device-id", "not an id");
  LogCapture log;
  Engine other(SettingsIn(otherFolder));
  const std::string fresh = other.application().deviceUniqueIdentifier();
  EXPECT_NE(fresh, id);
  EXPECT_THAT(fresh, ::testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(CoreApplication, OnlyHttpAddressesAreOpened) {
  TempFolder folder;
  Engine engine(SettingsIn(folder));
  LogCapture log;
  EXPECT_TRUE(engine.application().OpenURL("https://example.org/rate?app=zorbel"));
  EXPECT_TRUE(log.Has(LogLevel::Log, "Open URL: https://example.org/rate?app=zorbel"));
  // Other schemes, something that looks like a command-line option, a missing host, and a space or
  // line break inside the address. Each refusal logs one error, which gives the 7 below.
  for (const char* bad :
       {"file:///etc/passwd", "javascript:alert(1)", "--help", "https://", "http://a b", "https://x\n--y", "ftp://x"}) {
    EXPECT_FALSE(engine.application().OpenURL(bad)) << bad;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 7);
  // The scheme is matched whatever its case. This check opens nothing and needs no engine.
  EXPECT_TRUE(Application::IsOpenableUrl("HTTP://EXAMPLE.ORG"));
}

TEST(CoreApplication, NoticesReachActiveComponentsAndListeners) {
  struct Listener : Component {
    std::vector<std::string> heard;
    void OnApplicationFocus(bool focus) override { heard.push_back(focus ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { heard.push_back("quit"); }
  };
  TempFolder folder;
  Engine engine(SettingsIn(folder));
  auto& active = engine.scene().CreateGameObject("A").AddComponent<Listener>();
  auto& disabled = engine.scene().CreateGameObject("B").AddComponent<Listener>();
  // Disabled before the first notice, so it must hear none of them.
  disabled.SetEnabled(false);
  int quits = 0;
  std::vector<bool> pauses;
  LogCapture log;
  // Added before the counting listener, so the count of 1 shows that a failure does not stop those
  // after it.
  engine.application().quitting.AddListener([] { throw std::runtime_error("listener broke"); });
  engine.application().quitting.AddListener([&] { ++quits; });
  const auto id = engine.application().pauseChanged.AddListener([&](bool paused) { pauses.push_back(paused); });

  Application& app = engine.application();
  app.NotifyFocus(false);
  app.NotifyPause(true);
  // Removed between the two pause notices: the listener hears only true, while the component hears
  // both.
  app.pauseChanged.RemoveListener(id);
  app.NotifyPause(false);
  app.Quit();
  app.Quit();
  EXPECT_THAT(active.heard, ::testing::ElementsAre("blur", "pause", "resume", "quit"));
  EXPECT_THAT(disabled.heard, ::testing::IsEmpty());
  EXPECT_THAT(pauses, ::testing::ElementsAre(true));
  EXPECT_EQ(quits, 1) << "the quit notice is raised once, also past a failing listener";
  EXPECT_TRUE(log.Has(LogLevel::Error, "A notice listener failed: listener broke"));
  EXPECT_TRUE(app.quitRequested());
  // Coming back from a pause does not restore focus; only a focus notice changes it.
  EXPECT_FALSE(app.isFocused());
}

TEST(CoreApplication, ARestartIsAQuitThatAsksForAFreshStart) {
  TempFolder folder;
  Engine engine(SettingsIn(folder));
  int quits = 0;
  engine.application().quitting.AddListener([&] { ++quits; });
  EXPECT_FALSE(engine.application().restartRequested());
  engine.application().Restart();
  // A second request has no further effect, so the quit notice is still raised only once.
  engine.application().Restart();
  EXPECT_TRUE(engine.application().quitRequested());
  EXPECT_TRUE(engine.application().restartRequested());
  EXPECT_EQ(quits, 1);
}

// --- Clock and engine log ---------------------------------------------------------------------

TEST(CoreClock, TicksAdvanceScaledAndUnscaledTime) {
  TempFolder folder;
  Engine engine(SettingsIn(folder));
  LogCapture log;
  engine.Tick(0.5f);
  engine.clock().SetTimeScale(2.0f);
  engine.clock().SetTimeScale(-1.0f);  // refused
  engine.Tick(0.25f);
  engine.Tick(-3.0f);  // counted as a frame of no time
  const Clock& clock = engine.clock();
  EXPECT_EQ(clock.frameCount(), 3);
  // 0.5 × 1 + 0.25 × 2 + 0 = 1.0 scaled, against 0.5 + 0.25 = 0.75 unscaled. The refused scale
  // leaves 2 in force, and the negative tick still counts as a frame.
  EXPECT_FLOAT_EQ(clock.time(), 1.0f);
  EXPECT_FLOAT_EQ(clock.unscaledTime(), 0.75f);
  EXPECT_FLOAT_EQ(clock.deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(clock.timeScale(), 2.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(Time::frameCount(), 3) << "Time reads the current engine";
}

TEST(CoreLog, CaptureRecordsLevelsInOrderAndNests) {
  LogCapture outer;
  Debug::Log("plain");
  {
    LogCapture inner;
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    // "plain" was logged before this capture began, so it is not among these entries.
    EXPECT_EQ(inner.Entries().size(), 2u);
    EXPECT_TRUE(inner.Has(LogLevel::Error, "broken"));
    EXPECT_FALSE(inner.Has(LogLevel::Warning, "broken"));
    // Has compares the level and the whole message, while Contains accepts a part of it.
    EXPECT_TRUE(inner.Contains(LogLevel::Warning, "care"));
  }
  Debug::LogError("after");
  // The outer capture keeps recording while the inner one is active, so it holds both errors in
  // order.
  EXPECT_THAT(outer.Messages(LogLevel::Error), ::testing::ElementsAre("broken", "after"));
  EXPECT_EQ(outer.Count(LogLevel::Log), 1);
  outer.Clear();
  EXPECT_TRUE(outer.Entries().empty());
}

}  // namespace
}  // namespace core_test
