#pragma once
// The player's controls: one key and one pad button for each of step, jump, pause and back,
// kept in the preference store ("bindKey_" / "bindPad_" + action name, by key or button
// name). The shoulders always follow the two run actions (left shoulder with jump, right
// with step) and the pad's Back button always goes back, so they cannot be bound elsewhere.
// The left-handed swap of step and jump applies on top of these.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/Input.h"

namespace tw {

enum class ControlAction { step = 0, jump = 1, pause = 2, back = 3 };
inline constexpr std::array<ControlAction, 4> kControlActions = {ControlAction::step, ControlAction::jump,
                                                                 ControlAction::pause, ControlAction::back};

struct ControlBinding {
    Key key;
    PadButton pad;
};

struct ControlBindings {
    std::array<ControlBinding, 4> of;

    static ControlBindings Defaults();
    // The stored bindings; a missing or unreadable entry, or one that would clash, reads as
    // its default.
    static ControlBindings Load();
    static void ResetStored();

    const ControlBinding& operator[](ControlAction a) const { return of[static_cast<std::size_t>(a)]; }
    // The action went down this frame, by its key, its pad button or its fixed companion.
    bool Pressed(const Input& input, ControlAction action) const;
    // Takes this frame's press of the action, so nothing after sees it.
    void Use(Input& input, ControlAction action) const;

    // Rebinding: none when done (and stored), else the message that says why not.
    std::optional<std::string> BindKey(ControlAction action, Key key);
    std::optional<std::string> BindPad(ControlAction action, PadButton button);
};

// The game's own words for an action and for the keys and buttons.
std::string_view ActionLabel(ControlAction action);
std::string KeyLabel(Key key);
std::string PadLabel(PadButton button);

}  // namespace tw
