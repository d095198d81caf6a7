/*
 * Keeps materials by name, one map per app, behind a single mutex. A counter rises when names are
 * bound anew or cleared, telling holders to look theirs up again.
 */
#include "platform/graphics/Material.h"

#include "platform/app/App.h"

#include <atomic>
#include <map>
#include <mutex>

namespace tw {

namespace {

std::mutex g_mutex;
// Starts at 1 while a renderer's remembered generation starts at 0, so its first lookup sees a
// difference.
std::atomic<std::uint64_t> g_generation{1};
struct MaterialLibrary {
    std::map<std::string, MaterialPtr> byName;
};
// The running app's materials; code outside any app shares one set.
std::map<std::string, MaterialPtr>& Library() {
    static MaterialLibrary outsideAnyApp;
    App* app = App::TryCurrent();
    return (app ? app->State<MaterialLibrary>() : outsideAnyApp).byName;
}

}  // namespace

MaterialPtr FindMaterial(const std::string& name) {
    std::lock_guard lock(g_mutex);
    const auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

MaterialPtr GetMaterial(const std::string& name) {
    std::lock_guard lock(g_mutex);
    MaterialPtr& slot = Library()[name];
    if (!slot) {
        slot = std::make_shared<Material>();
        slot->name = name;
        ++g_generation;
    }
    return slot;
}

void AddMaterial(MaterialPtr material) {
    if (!material) return;
    std::lock_guard lock(g_mutex);
    // std::move is only a cast here, so the name is still readable when the key is evaluated.
    Library()[material->name] = std::move(material);
    ++g_generation;
}

void ClearMaterials() {
    std::lock_guard lock(g_mutex);
    Library().clear();
    ++g_generation;
}

std::uint64_t MaterialLibraryGeneration() { return g_generation; }

// Lives outside the library, so ClearMaterials leaves it alone.
const MaterialPtr& DefaultMaterial() {
    static const MaterialPtr white = [] {
        auto m = std::make_shared<Material>();
        m->name = "default";
        return m;
    }();
    return white;
}

}  // namespace tw
