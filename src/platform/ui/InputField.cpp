/*
 * Edits one line of UTF-8 text from the typed keys while the field has the focus. Update passes
 * its edits through SetText, which cuts them to the limit, refreshes the label and placeholder and
 * then tells the listeners. The focus is the focused_ flag, asked for through the EventSystem when
 * there is one and lowered by DeactivateInputField, which also reports the end of the editing.
 */
#include "platform/ui/InputField.h"

#include "platform/app/App.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"

namespace tw {

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx, so 0xA9, the second byte of
// é, masks to 0x80.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Keeps the first `limit` characters.
std::string CutUtf8(const std::string& s, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(s[i]))) continue;
        // Reached at the first byte of the character past the limit, so none is split: "aéb" with
        // limit 2 is cut at byte 3.
        if (count == limit) return s.substr(0, i);
        ++count;
    }
    return s;
}

void DropLastUtf8(std::string& s) {
    while (!s.empty()) {
        const bool lead = !IsContinuation(static_cast<unsigned char>(s.back()));
        s.pop_back();
        if (lead) break;
    }
}

// A one-line field takes no line breaks, tabs or other control characters.
std::string Printable(const std::string& typed) {
    std::string out;
    for (char c : typed) {
        // Where char is signed, bytes from 0x80 up are negative and would be dropped below as
        // control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        out += c;
    }
    return out;
}

}  // namespace

std::size_t Utf8Length(const std::string& s) {
    std::size_t count = 0;
    for (char c : s)
        if (!IsContinuation(static_cast<unsigned char>(c))) ++count;
    return count;
}

std::string InputField::Limited(const std::string& value) const {
    if (characterLimit <= 0) return value;
    return CutUtf8(value, static_cast<std::size_t>(characterLimit));
}

void InputField::SetText(const std::string& value) {
    const std::string next = Limited(value);
    // Compared after the cut, so typing into a full field changes nothing and runs no listener.
    if (next == text) return;
    text = next;
    UpdateVisuals();
    onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text = Limited(value);
    UpdateVisuals();
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (EventSystem* events = EventSystem::Instance()) {
        events->Focus(this);
    } else {
        focused_ = true;
    }
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Lowered before the listeners run, so one that calls this method again returns at once
    // instead of ending the editing twice.
    focused_ = false;  // the event system's focus reads this flag
    UpdateVisuals();
    onEndEdit.Invoke(text);
}

void InputField::EndEdit() {
    if (focused_) {
        DeactivateInputField();
    } else {
        onEndEdit.Invoke(text);
    }
}

void InputField::Update() {
    if (!focused_ || !IsInteractable()) return;
    const Input& input = App::Current().input();
    if (const std::string typed = Printable(input.TextTyped()); !typed.empty()) SetText(text + typed);
    if (input.GetKeyDown(Key::backspace) && !text.empty()) {
        std::string shorter = text;
        DropLastUtf8(shorter);
        SetText(shorter);
    }
    // Comes last so that onEndEdit receives the characters typed in the same frame.
    if (input.GetKeyDown(Key::enter)) DeactivateInputField();
}

void InputField::OnEnable() {
    focused_ = false;  // a copy of a focused field is not focused
    UpdateVisuals();
}

void InputField::OnDisable() { focused_ = false; }

void InputField::UpdateVisuals() {
    if (Text* shown = textComponent.Get()) shown->text = text;
    if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text.empty());
}

void InputField::VisitFields(FieldVisitor& v) {
    VisitSelectableFields(v);
    v.Field("text", text);
    v.Field("characterLimit", characterLimit);
    v.Field("textComponent", textComponent);
    v.Field("placeholder", placeholder);
}

}  // namespace tw
