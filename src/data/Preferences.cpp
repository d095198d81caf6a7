/*
 * Opens the preference store on first use and returns that same one afterwards, first creating an
 * object to hold it if the app has none.
 */
#include "data/Preferences.h"

#include <filesystem>

namespace tw {

PrefStore& PreferenceStore::Store() {
    if (!store_) {
        const std::filesystem::path folder = App::Current().persistentDataPath();
        store_ = std::make_unique<PrefStore>(folder / kPreferenceFileName);
    }
    return *store_;
}

PrefStore& Prefs() {
    if (PreferenceStore* holder = PreferenceStore::Instance()) return holder->Store();
    App& app = App::Current();
    GameObject* object = app.CreateObject("PreferenceStore");
    auto* holder = object->AddComponent<PreferenceStore>();
    // Registered at once: inside a construction batch its Awake comes later.
    app.SetSingleton(typeid(PreferenceStore), holder);
    // Without this the next scene load would take the holder and its store away.
    app.DontDestroyOnLoad(object);
    return holder->Store();
}

}  // namespace tw
