#pragma once
// The game's preference store: one per running app, kept in the persistent data folder as
// "prefs.json" and loaded on first use. Settings, best scores, the audio switches and the
// first-run flag all live here; every setter of the game saves it at once.
#include <string>

#include "platform/app/Singleton.h"
#include "platform/prefs/PrefStore.h"

namespace tw {

inline constexpr const char* kPreferenceFileName = "prefs.json";

// Holds the store for the life of the app (an object kept across scene loads, created on
// first use when no scene put one there).
class PreferenceStore final : public Singleton<PreferenceStore> {
public:
    PreferenceStore() = default;
    // A copy opens its own store on first use.
    PreferenceStore(const PreferenceStore& other) : Singleton<PreferenceStore>(other) {}

    PrefStore& Store();

private:
    std::unique_ptr<PrefStore> store_;
};

// The running app's preference store.
PrefStore& Prefs();

}  // namespace tw
