#pragma once
// A one-line text entry. A press on it gives it the focus; while focused it takes the
// typed text (up to characterLimit characters, 0 for no limit), backspace removes the last
// character, and enter or a press anywhere else ends the editing (onEndEdit). The text is
// shown in textComponent, the placeholder only while the text is empty.
#include <cstddef>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tw {

class InputField : public ComponentT<InputField, Selectable> {
public:
    std::string text;
    int characterLimit = 0;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    // Sets the text (cut to the limit); onValueChanged runs when it changed.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return focused_; }
    // Takes the focus (from any other field).
    void ActivateInputField();
    // Ends the editing: loses the focus and runs onEndEdit with the text.
    void DeactivateInputField();
    // Ends the editing whether or not the field had the focus (the runner's `type`).
    void EndEdit();

    // Typed text, then backspace, then enter, while focused.
    void Update() override;
    void OnAnimate() override { UpdateVisuals(); }
    void OnEnable() override;
    // Losing the object loses the focus quietly.
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

    void UpdateVisuals();

private:
    friend class EventSystem;
    void SetFocusFlag(bool focused) { focused_ = focused; }
    std::string Limited(const std::string& value) const;

    bool focused_ = false;
};

// Number of UTF-8 characters (code points) in the text.
std::size_t Utf8Length(const std::string& text);

}  // namespace tw
