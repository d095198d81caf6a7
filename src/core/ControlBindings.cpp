/*
 * Maps the four run actions to a key and a pad button each, and reads, checks and stores that
 * mapping through the preference store. Load starts from the defaults, lays the stored names over
 * them and gives up the whole stored set if the result clashes. BindKey and BindPad apply the same
 * clash rules before a change, then write it through at once, so the store and the live bindings
 * stay in step. Pressed and Use cover the same inputs, one to test for a press and the other to
 * consume it.
 */
#include "core/ControlBindings.h"

#include <cctype>

#include "data/Preferences.h"

namespace tw {

namespace {

// Both arrays are indexed by the value of ControlAction, so they must keep its order. These names
// also form the preference keys: changing one would orphan the bindings players have already
// stored under it.
constexpr std::string_view kActionNames[] = {"step", "jump", "pause", "back"};
constexpr std::string_view kActionLabels[] = {"Step", "Jump", "Pause", "Back"};

std::string KeyPref(ControlAction a) { return "bindKey_" + std::string(kActionNames[static_cast<int>(a)]); }
std::string PadPref(ControlAction a) { return "bindPad_" + std::string(kActionNames[static_cast<int>(a)]); }

// Keys the game keeps for itself: full screen, the console, text editing and the menus.
std::optional<std::string> KeptKey(Key key) {
    // Returns the refusal text itself, so BindKey can hand it straight to the player while Load
    // only asks whether there is one. Escape is not in the list: it is an ordinary binding, the
    // default of back.
    switch (key) {
        case Key::f11: return "F11 is kept for full screen";
        case Key::backquote: return "` is kept for the console";
        case Key::backspace: return "Backspace is kept for typing";
        case Key::enter: return "Enter is kept for the menus";
        default: return std::nullopt;
    }
}

// The pad's companions of the run actions and of back.
std::optional<ControlAction> CompanionOf(PadButton button) {
    switch (button) {
        case PadButton::leftShoulder: return ControlAction::jump;
        case PadButton::rightShoulder: return ControlAction::step;
        case PadButton::back: return ControlAction::back;
        default: return std::nullopt;
    }
}

}  // namespace

ControlBindings ControlBindings::Defaults() {
    ControlBindings b;
    b.of = {ControlBinding{Key::right, PadButton::a}, ControlBinding{Key::left, PadButton::x},
            ControlBinding{Key::p, PadButton::start}, ControlBinding{Key::escape, PadButton::b}};
    return b;
}

ControlBindings ControlBindings::Load() {
    const ControlBindings defaults = Defaults();
    ControlBindings b = defaults;
    PrefStore& prefs = Prefs();
    for (ControlAction a : kControlActions) {
        // An entry whose name gives no key or button leaves the default in place, for that half of
        // the binding only.
        if (const auto key = KeyFromName(prefs.GetString(KeyPref(a)))) b.of[static_cast<int>(a)].key = *key;
        if (const auto pad = PadButtonFromName(prefs.GetString(PadPref(a)))) b.of[static_cast<int>(a)].pad = *pad;
    }
    // A store edited by hand into a clash would leave an action unreachable.
    for (std::size_t i = 0; i < b.of.size(); ++i) {
        // Stored names have not passed the checks of BindKey and BindPad, so kept keys and
        // companion buttons are ruled out again here.
        if (KeptKey(b.of[i].key) || CompanionOf(b.of[i].pad)) return defaults;
        // Comparing each pair once is enough. With step stored as Left and nothing stored for
        // jump, jump falls back to its default Left, the two clash, and the full default set is
        // returned, even if pause had a valid entry.
        for (std::size_t j = i + 1; j < b.of.size(); ++j)
            if (b.of[i].key == b.of[j].key || b.of[i].pad == b.of[j].pad) return defaults;
    }
    return b;
}

// Clears only the store. Bindings already loaded keep their values until the caller loads them
// again.
void ControlBindings::ResetStored() {
    PrefStore& prefs = Prefs();
    for (ControlAction a : kControlActions) {
        prefs.DeleteKey(KeyPref(a));
        prefs.DeleteKey(PadPref(a));
    }
    prefs.Save();
}

bool ControlBindings::Pressed(const Input& input, ControlAction action) const {
    const ControlBinding& b = (*this)[action];
    if (input.GetKeyDown(b.key) || input.GetPadButtonDown(b.pad)) return true;
    // The companion is looked up from CompanionOf rather than stored in the binding, so it works
    // whatever the player has bound. Pause has none and falls through to false.
    for (PadButton companion : {PadButton::leftShoulder, PadButton::rightShoulder, PadButton::back})
        if (CompanionOf(companion) == action && input.GetPadButtonDown(companion)) return true;
    return false;
}

// Takes the key, the button and the companion together, whichever was pressed. Leaving one out
// would let a later reader see a second press of the same action in this frame.
void ControlBindings::Use(Input& input, ControlAction action) const {
    const ControlBinding& b = (*this)[action];
    input.UseKeyDown(b.key);
    input.UsePadButtonDown(b.pad);
    for (PadButton companion : {PadButton::leftShoulder, PadButton::rightShoulder, PadButton::back})
        if (CompanionOf(companion) == action) input.UsePadButtonDown(companion);
}

std::optional<std::string> ControlBindings::BindKey(ControlAction action, Key key) {
    if (auto kept = KeptKey(key)) return kept;
    // The action itself is left out of the search, so choosing the key it already has succeeds and
    // just stores it again.
    for (ControlAction other : kControlActions)
        if (other != action && (*this)[other].key == key)
            return KeyLabel(key) + " is already used for " + std::string(ActionLabel(other));
    of[static_cast<int>(action)].key = key;
    Prefs().SetString(KeyPref(action), KeyName(key));
    Prefs().Save();
    return std::nullopt;
}

std::optional<std::string> ControlBindings::BindPad(ControlAction action, PadButton button) {
    // A companion of another action and a companion of this one are both refused, with different
    // words. Binding step to the left shoulder gives "LB is kept for Jump"; binding it to the
    // right shoulder gives "RB is already used for Step", since that button works for step anyway.
    if (const auto companion = CompanionOf(button); companion && *companion != action)
        return PadLabel(button) + " is kept for " + std::string(ActionLabel(*companion));
    if (CompanionOf(button)) return PadLabel(button) + " is already used for " + std::string(ActionLabel(action));
    for (ControlAction other : kControlActions)
        if (other != action && (*this)[other].pad == button)
            return PadLabel(button) + " is already used for " + std::string(ActionLabel(other));
    of[static_cast<int>(action)].pad = button;
    Prefs().SetString(PadPref(action), PadButtonName(button));
    Prefs().Save();
    return std::nullopt;
}

std::string_view ActionLabel(ControlAction action) { return kActionLabels[static_cast<int>(action)]; }

std::string KeyLabel(Key key) {
    switch (key) {
        case Key::left: return "Left";
        case Key::right: return "Right";
        case Key::up: return "Up";
        case Key::down: return "Down";
        case Key::escape: return "Esc";
        case Key::space: return "Space";
        case Key::enter: return "Enter";
        case Key::backspace: return "Backspace";
        case Key::f11: return "F11";
        case Key::backquote: return "`";
        default: {
            std::string name(KeyName(key));  // a letter
            // The cast to unsigned char is needed because toupper is undefined for negative values
            // other than EOF, which a plain char can hold.
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return name;
        }
    }
}

std::string PadLabel(PadButton button) {
    switch (button) {
        case PadButton::a: return "A";
        case PadButton::b: return "B";
        case PadButton::x: return "X";
        case PadButton::y: return "Y";
        case PadButton::back: return "Back";
        case PadButton::start: return "Start";
        case PadButton::leftShoulder: return "LB";
        case PadButton::rightShoulder: return "RB";
        case PadButton::dpadUp: return "D-pad Up";
        case PadButton::dpadDown: return "D-pad Down";
        case PadButton::dpadLeft: return "D-pad Left";
        case PadButton::dpadRight: return "D-pad Right";
    }
    return "?";
}

}  // namespace tw
