// The text components: keyed texts that follow the language, and placeholder filling of authored texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_field.h"
#include "data/language_data.h"
#include "data/localisation_ui_text.h"
#include "data/placeholder_text.h"
#include "data/ui_text_replace.h"
#include "platform/engine.h"
#include "platform/engine_log.h"
#include "platform/ui/text.h"

namespace {

using namespace Zorbel::Data;
using Zorbel::Localisation::LocalisationUIText;
using Zorbel::Localisation::ReplacePlaceholders;
using Zorbel::Platform::Engine;
using Zorbel::Platform::GameObject;
using Zorbel::Platform::LogCapture;
using Zorbel::Platform::LogLevel;
using Zorbel::Platform::RichText;
using Zorbel::Platform::Text;

// Values are filled in one pass each, {1} first. "{1}{2}" with "{2}" and "b" becomes "{2}{2}" and
// then "bb". The closing brace is part of the match, so {1} does not touch {10}, and a placeholder
// without a value stays as written.
TEST(Placeholders, FillNumberedPlaceholdersInOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> values;
    const char* expected;
  };
  const Case cases[] = {
      {"Level {1}: {2} coins", {"5", "120"}, "Level 5: 120 coins"},
      {"{1} and {1} again", {"x"}, "x and x again"},
      {"Level {1} of {3}", {"5", "120"}, "Level 5 of {3}"},
      {"Level {1}", {}, "Level {1}"},
      {"{1}{2}", {"{2}", "b"}, "bb"},  // a value holding a later placeholder is filled by the later pass
      {"{1}", {"{1}{1}"}, "{1}{1}"},   // but a value is never filled with itself
      {"{10} {1}", {"a"}, "{10} a"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplacePlaceholders(c.text, c.values), c.expected) << c.text;
}

class TextScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>();  // with a private data folder of its own
    language.JsonAsset = R"({"level_en": "Level {1}: {2} coins", "level_de": "Stufe {1}: {2} Münzen",
                             "title_en": "Zorbel Park"})";
    language.Init();
  }
  // One tick lets newly added components start and frees objects destroyed before it, so tests
  // call this wherever they depend on either.
  void Frame() { engine->Tick(1.0f / 60.0f); }

  // A scene object with a text element authored with `text`.
  Text& Label(const std::string& text, bool rich = false) {
    GameObject& object = engine->scene().CreateGameObject("label");
    Text& element = rich ? object.AddComponent<RichText>() : object.AddComponent<Text>();
    element.SetText(text);
    return element;
  }

  LanguageData language;  // assets outlive the scene, as in the game
  std::unique_ptr<Engine> engine;
  DataFieldInt level{"level", 5};
  DataFieldString coins{"coins", "120"};
};

// The element's authored text serves as the key. At its start the component looks up "level_en"
// and fills {1} and {2} from the fields in the order they were passed, giving 5 and 120.
TEST_F(TextScene, KeyedTextShowsTheLanguageTextWithFieldValues) {
  Text& text = Label("level");
  auto& keyed = text.gameObject().AddComponent<LocalisationUIText>(&language, std::vector<IDataField*>{&level, &coins});
  EXPECT_EQ(text.text(), "level") << "nothing changes before the component starts";
  Frame();
  EXPECT_EQ(keyed.Key(), "level");
  EXPECT_EQ(text.text(), "Level 5: 120 coins");

  level.SetValue(6);
  Frame();
  EXPECT_EQ(text.text(), "Level 5: 120 coins") << "a field change alone does not refresh the text";

  // A language change looks the text up again and reads the fields anew, so the 6 written earlier
  // appears now, without a further frame. With "fr" there is no text and the bracketed key is
  // shown.
  language.SetSelector("de");
  EXPECT_EQ(text.text(), "Stufe 6: 120 Münzen");
  language.SetSelector("fr");
  EXPECT_EQ(text.text(), "[level]");
}

// The component registers itself with language data that outlives it, so it has to unregister when
// destroyed. The extra listener counts 2, which shows that both changes still reached a listener
// registered after the destroyed one.
TEST_F(TextScene, DestroyedKeyedTextLeavesTheLanguageChangeList) {
  Text& kept = Label("title");
  kept.gameObject().AddComponent<LocalisationUIText>(&language);
  Text& gone = Label("title");
  gone.gameObject().AddComponent<LocalisationUIText>(&language);
  Frame();

  int listeners = 0;
  language.RegisterOnChange(OnNotify<>::FromCallable([&] { ++listeners; }));
  engine->scene().Destroy(gone.gameObject());
  Frame();                     // the object is freed at the end of this frame
  language.SetSelector("de");  // would reach freed memory if the destroyed component still listened
  language.SetSelector("en");
  EXPECT_EQ(kept.text(), "Zorbel Park");
  EXPECT_EQ(listeners, 2);
}

// A null language is tolerated: the start logs an error naming the key and leaves the element's
// text as it was.
TEST_F(TextScene, KeyedTextWithoutLanguageDataLogsAndKeepsTheKey) {
  Text& text = Label("title");
  text.gameObject().AddComponent<LocalisationUIText>(nullptr);
  LogCapture log;
  Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has no language data for key title"));
  EXPECT_EQ(text.text(), "title");
}

TEST_F(TextScene, TextReplaceFillsTheTemplateItStartedWith) {
  Text& text = Label("Win {1} coins and {2} spins");
  auto& replace = text.gameObject().AddComponent<UITextReplace>();
  Frame();
  replace.UpdateText({"300", "5"});
  EXPECT_EQ(text.text(), "Win 300 coins and 5 spins");
  replace.UpdateText({"40"});
  EXPECT_EQ(text.text(), "Win 40 coins and {2} spins") << "every fill starts again from the template";
  replace.UpdateText({});
  EXPECT_EQ(text.text(), "Win {1} coins and {2} spins");
  EXPECT_EQ(replace.OriginalText(), "Win {1} coins and {2} spins");
}

// The first fill comes before the component has started, so it must store the template at that
// moment. If the first frame took it from the element instead, "3 left" would become the template
// and the second fill would find no {1} to replace.
TEST_F(TextScene, TextReplaceFilledBeforeItsFirstFrameKeepsTheAuthoredTemplate) {
  Text& text = Label("{1} left");
  auto& replace = text.gameObject().AddComponent<UITextReplace>();
  replace.UpdateText({"3"});
  Frame();
  replace.UpdateText({"2"});
  EXPECT_EQ(text.text(), "2 left");
}

// The rich text form counts as started as soon as it is added, without a frame. Its template is
// the text of that moment, so the later SetText has no influence on the fill.
TEST_F(TextScene, RichTextReplaceTakesItsTemplateWhenCreated) {
  Text& text = Label("<b>{1}</b> coins", true);
  auto& replace = text.gameObject().AddComponent<UIRichTextReplace>();
  EXPECT_TRUE(replace.HasStarted());
  text.SetText("changed before the first frame");
  replace.UpdateText({"7"});
  EXPECT_EQ(text.text(), "<b>7</b> coins");
  EXPECT_EQ(replace.LastText(), "<b>7</b> coins");
}

// With no text element there is no template, so the component stays unstarted and UpdateText logs
// an error. The capture begins after AddComponent, so the message tested comes from the UpdateText
// call.
TEST_F(TextScene, ReplaceWithoutElementLogsAnError) {
  GameObject& bare = engine->scene().CreateGameObject("bare");
  auto& replace = bare.AddComponent<UIRichTextReplace>();
  LogCapture log;
  replace.UpdateText({"1"});
  EXPECT_FALSE(replace.HasStarted());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has no text element to fill"));
}

}  // namespace
