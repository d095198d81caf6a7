/*
 * Checks how a text field gains the focus, takes typed text and reports the end of an edit. The
 * fixture builds a field with a text and a placeholder child and collects each onEndEdit value in
 * a list, so a test can tell an edit that ended once from one that ended twice or not at all.
 * Input is queued on the app and takes effect in the frame stepped right after it, which the Type
 * and Press helpers do together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiTestSupport.h"

namespace tw {
namespace {

using test::Rect;

class InputFieldTest : public test::UiTest {
protected:
    void SetUp() override {
        GameObject* o = Box("input_mapfile", {300, 60}, {0, 200});
        field = o->AddComponent<InputField>();
        GameObject* shown = app.CreateObject("text", o);
        Rect(shown, {0, 0})->Stretch();
        field->textComponent = shown->AddComponent<Text>();
        GameObject* hint = app.CreateObject("placeholder", o);
        Rect(hint, {0, 0})->Stretch();
        auto* hintText = hint->AddComponent<Text>();
        hintText->text = "map file";
        field->placeholder = hintText;
        field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
        test::StepFrames(app, 1);
    }

    void Type(const std::string& text) {
        app.input().QueueText(text);
        test::StepFrames(app, 1);
    }
    // Down and up go into the same frame, so the key counts as one stroke and is not left held for
    // later frames.
    void Press(Key key) {
        app.input().QueueKeyDown(key);
        app.input().QueueKeyUp(key);
        test::StepFrames(app, 1);
    }

    // The field's centre: 200 above the middle of a 790x1136 screen, so y is 568 + 200.
    const glm::vec2 onField{395, 768};
    InputField* field = nullptr;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingNeedsTheFocusAClickGivesIt) {
    Type("abc");
    EXPECT_EQ(field->text, "");
    Tap(onField);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(EventSystem::Ensure().focusedField(), field);
    Type("map");
    Type("_2");
    EXPECT_EQ(field->text, "map_2");
    EXPECT_EQ(field->textComponent->text, "map_2");
    EXPECT_FALSE(field->placeholder->enabled());
    EXPECT_TRUE(ended.empty());
}

// "ab" and two e-acutes make 4 characters but 6 bytes, so the limit is reached there and "xyz" is
// dropped. Backspace takes both bytes of the last e-acute, which leaves room for the one "q".
TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
    field->characterLimit = 4;
    field->ActivateInputField();
    Type("ab");
    Type("\xC3\xA9\xC3\xA9xyz");  // two e-acutes, then more than fits
    EXPECT_EQ(field->text, "ab\xC3\xA9\xC3\xA9");
    EXPECT_EQ(Utf8Length(field->text), 4u);
    Press(Key::backspace);  // removes a whole character
    EXPECT_EQ(field->text, "ab\xC3\xA9");
    Type("\n\tq");  // a one-line field drops control characters
    EXPECT_EQ(field->text, "ab\xC3\xA9q");
}

TEST_F(InputFieldTest, EnterEndsTheEditOnce) {
    field->ActivateInputField();
    Type("7");
    Press(Key::enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"7"});
    // The field has lost the focus, so neither this Enter nor the "8" may reach it: no second
    // report and no changed text.
    Press(Key::enter);
    Type("8");
    EXPECT_EQ(ended, std::vector<std::string>{"7"});
    EXPECT_EQ(field->text, "7");
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEditPressingTheFieldAgainDoesNot) {
    Tap(onField);
    Type("12");
    Tap(onField);
    EXPECT_TRUE(ended.empty());
    Tap({20, 20});  // empty space
    EXPECT_EQ(ended, std::vector<std::string>{"12"});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, FocusMovesBetweenFields) {
    GameObject* o = Box("input_coupon", {300, 60}, {0, -200});
    auto* coupon = o->AddComponent<InputField>();
    std::vector<std::string> couponEnded;
    coupon->onEndEdit.AddListener([&](const std::string& t) { couponEnded.push_back(t); });
    Tap(onField);
    Type("a");
    // The centre of the second field, 568 - 200. One press both ends the first edit and focuses
    // the other field.
    Tap({395, 368});
    EXPECT_EQ(ended, std::vector<std::string>{"a"});
    EXPECT_TRUE(coupon->isFocused());
    Type("b");
    EXPECT_EQ(coupon->text, "b");
    EXPECT_EQ(field->text, "a");
}

// The field never gets the focus here: SetText applies the character limit by itself, and EndEdit
// reports the shortened text all the same.
TEST_F(InputFieldTest, ScriptedTypingSetsTheTextAndEndsTheEdit) {
    field->characterLimit = 3;
    field->SetText("longname");
    field->EndEdit();
    EXPECT_EQ(field->text, "lon");
    EXPECT_EQ(ended, std::vector<std::string>{"lon"});
    EXPECT_TRUE(field->placeholder->enabled() == false);
    field->SetText("");
    test::StepFrames(app, 1);
    EXPECT_TRUE(field->placeholder->enabled());
}

// Deactivating clears the focus on both sides, the field's and the event system's, without waiting
// for a frame and without reporting an end of edit.
TEST_F(InputFieldTest, HidingTheFieldDropsTheFocusQuietly) {
    field->ActivateInputField();
    field->gameObject().SetActive(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(EventSystem::Ensure().focusedField(), nullptr);
}

TEST_F(InputFieldTest, ALockedFieldTakesNoFocus) {
    field->interactable = false;
    Tap(onField);
    Type("x");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text, "");
}

}  // namespace
}  // namespace tw
