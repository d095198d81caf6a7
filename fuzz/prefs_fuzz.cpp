// The preference file as the game finds it in the data folder: any bytes load without a
// crash, an unreadable file is set aside, and what loads saves and loads back the same.
#include "FuzzSupport.h"
#include "platform/prefs/PrefStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = tw::fuzz::FreshFolder("prefs");
    const std::filesystem::path file = dir / "prefs.json";
    tw::fuzz::WriteBytes(file, tw::fuzz::Text(data, size));
    tw::PrefStore store(file);
    const tw::PrefEntries loaded = store.Entries();
    for (const auto& [key, value] : loaded) {
        (void)store.GetInt(key);
        (void)store.GetFloat(key);
        (void)store.GetString(key);
    }
    store.SetInt("fuzz", 1);
    store.DeleteKey("fuzz");
    if (!store.Save()) return 0;
    tw::PrefStore again(file);
    if (again.Entries() != store.Entries()) std::abort();  // what was saved reads back as it was
    return 0;
}
