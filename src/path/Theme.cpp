/*
 * Turns theme files into Theme objects and puts the materials they define into the material
 * library. ParseLoaded does the parsing for both entry points: ParseTheme hands back one theme by
 * value, while LoadThemes reads a folder through ReadFolder and returns pointers into g_storage.
 * Each folder is read on its first request and answered from the maps afterwards, but its
 * materials are added again on every request. Inside the parser a bad value throws Problem, which
 * ParseLoaded turns into a one-line error, so one bad file does not stop the rest of its folder.
 */
#include "path/Theme.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/GameManager.h"
#include "platform/app/App.h"
#include "platform/graphics/Material.h"
#include "platform/log/DevLog.h"
#include "platform/template/FieldJson.h"

namespace tw {

namespace {

using nlohmann::json;

// Thrown by the readers below and caught in ParseLoaded, which puts the source's name in front of
// the text.
struct Problem {
    std::string what;
};

std::string RequireString(const json& doc, const char* key) {
    const auto it = doc.find(key);
    if (it == doc.end()) throw Problem{std::string("missing \"") + key + "\""};
    if (!it->is_string()) throw Problem{std::string(key) + ": " + ExpectedGot("a string", *it)};
    return it->get<std::string>();
}

// A missing key gives an empty string, but a key with the wrong type is an error. The same split
// holds for OptBool and OptNumber, which take their fallback only when the key is absent.
std::string OptString(const json& doc, const char* key, const std::string& where) {
    const auto it = doc.find(key);
    if (it == doc.end()) return {};
    if (!it->is_string()) throw Problem{where + key + ": " + ExpectedGot("a string", *it)};
    return it->get<std::string>();
}

// Here `where` is the full path of the value; in the Opt readers and CheckKeys it is a prefix
// ending in a dot, or empty at the top level.
Color ReadColor(const json& value, const std::string& where) {
    Color c;
    std::string problem;
    if (!ReadJsonColor(value, c, problem)) throw Problem{where + ": " + problem};
    return c;
}

bool OptBool(const json& doc, const char* key, bool fallback, const std::string& where) {
    const auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    if (!it->is_boolean()) throw Problem{where + key + ": " + ExpectedGot("true or false", *it)};
    return it->get<bool>();
}

float OptNumber(const json& doc, const char* key, float fallback, const std::string& where) {
    const auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    if (!it->is_number()) throw Problem{where + key + ": " + ExpectedGot("a number", *it)};
    return it->get<float>();
}

// Rejects misspelt keys instead of silently ignoring them: "colour" in material "stone" gives:
// materials.stone.unknown key "colour". A new key must be added to the caller's list as well as
// read, or files using it fail to load.
void CheckKeys(const json& obj, const std::string& where, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : obj.items()) {
        if (!key.empty() && key[0] == '_') continue;  // comments
        if (std::find(known.begin(), known.end(), key) == known.end())
            throw Problem{where + "unknown key \"" + key + "\""};
    }
}

Material ReadMaterial(const std::string& name, const json& m) {
    const std::string where = "materials." + name + ".";
    if (!m.is_object()) throw Problem{where.substr(0, where.size() - 1) + ": " + ExpectedGot("an object", m)};
    CheckKeys(m, where, {"color", "emissive", "transparent", "texture", "useVertexColors", "unlit", "glossiness"});
    Material out;
    out.name = name;
    // Without the key, the colour Material itself starts with is kept; the same goes for emissive.
    if (m.contains("color")) out.color = ReadColor(m["color"], where + "color");
    if (m.contains("emissive")) out.emissive = ReadColor(m["emissive"], where + "emissive");
    out.transparent = OptBool(m, "transparent", false, where);
    out.texture = OptString(m, "texture", where);
    out.useVertexColors = OptBool(m, "useVertexColors", true, where);
    out.unlit = OptBool(m, "unlit", false, where);
    out.glossiness = OptNumber(m, "glossiness", 0.0f, where);
    return out;
}

// The materials each theme file defines, kept to be added again whenever themes are asked
// for (a test may have emptied the library in between).
struct LoadedTheme {
    Theme theme;
    std::vector<Material> materials;
};

// All or nothing: the first problem discards the whole theme with its materials. The library is
// not touched here; callers run AddMaterials after success, so a rejected file leaves no materials
// behind.
std::optional<LoadedTheme> ParseLoaded(std::string_view text, std::string_view source, std::string& error) {
    try {
        const json doc = json::parse(text.begin(), text.end());
        if (!doc.is_object()) throw Problem{"expected an object"};
        CheckKeys(doc, "", {"themeId", "backgroundColor", "blockList", "mesh", "material", "materials", "championOutline"});
        LoadedTheme out;
        out.theme.themeId = RequireString(doc, "themeId");
        if (out.theme.themeId.empty()) throw Problem{"themeId is empty"};
        if (doc.contains("backgroundColor")) out.theme.backgroundColor = ReadColor(doc["backgroundColor"], "backgroundColor");
        if (doc.contains("championOutline")) out.theme.championOutline = ReadColor(doc["championOutline"], "championOutline");
        if (const auto it = doc.find("blockList"); it != doc.end()) {
            if (!it->is_array()) throw Problem{"blockList: " + ExpectedGot("an array of template names", *it)};
            for (std::size_t i = 0; i < it->size(); ++i) {
                if (!(*it)[i].is_string())
                    throw Problem{"blockList[" + std::to_string(i) + "]: " + ExpectedGot("a template name", (*it)[i])};
                out.theme.blockList.push_back((*it)[i].get<std::string>());
            }
        }
        out.theme.mesh = OptString(doc, "mesh", "");
        out.theme.material = OptString(doc, "material", "");
        if (const auto it = doc.find("materials"); it != doc.end()) {
            if (!it->is_object()) throw Problem{"materials: " + ExpectedGot("an object of materials by name", *it)};
            for (const auto& [name, m] : it->items()) out.materials.push_back(ReadMaterial(name, m));
        }
        return out;
    } catch (const json::exception& e) {
        std::string what = e.what();
        if (const auto close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string::npos)
            what.erase(0, close + 2);
        error = std::string(source) + ": " + what;
    } catch (const Problem& p) {
        error = std::string(source) + ": " + p.what;
    }
    return std::nullopt;
}

// Materials are matched by name, so when two themes define the same name, the one added last sets
// its values for both.
void AddMaterials(const LoadedTheme& loaded) {
    for (const Material& m : loaded.materials) {
        // Renderers share the library's object, so an existing one is updated in place.
        if (const MaterialPtr existing = FindMaterial(m.name)) *existing = m;
        else AddMaterial(std::make_shared<Material>(m));
    }
}

// Held by LoadThemes for its whole use of the three containers below; ReadFolder appends to
// g_storage and relies on its caller holding the lock.
std::mutex g_mutex;
// A deque because push_back leaves existing elements where they are; a vector could move them and
// break the pointers in g_views.
std::deque<LoadedTheme> g_storage;  // never shrinks: filed themes stay valid
std::map<std::string, std::vector<std::size_t>> g_folders;  // full folder path -> storage slots
// The same keys as g_folders, with pointers to the themes in those slots; this is what LoadThemes
// returns by reference.
std::map<std::string, std::vector<const Theme*>> g_views;

// An empty file counts as read and gives an empty text, which then fails in the JSON parser with a
// proper message.
bool ReadFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return !in.bad();
}

std::vector<std::size_t> ReadFolder(const std::filesystem::path& assets, const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::size_t> slots;
    std::error_code ec;
    const fs::path dir = assets / folder;
    // A missing folder gives an empty list that LoadThemes keeps, so it is logged once and not
    // looked for again.
    if (!fs::is_directory(dir, ec)) {
        Log(folder + ": theme folder not found in " + assets.string());
        return slots;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no defined order; sorting fixes both the order of the themes and
    // which file wins when two share a themeId.
    std::sort(files.begin(), files.end());
    std::map<std::string, std::string> seen;  // themeId -> file
    for (const fs::path& file : files) {
        const std::string label = file.lexically_relative(assets).generic_string();
        std::string text, error;
        if (!ReadFile(file, text)) {
            Log(label + ": could not be read");
            continue;
        }
        std::optional<LoadedTheme> loaded = ParseLoaded(text, label, error);
        if (!loaded) {
            Log(error);
            continue;
        }
        // The later file is dropped before it reaches storage, so its materials are never added
        // either.
        if (const auto it = seen.find(loaded->theme.themeId); it != seen.end()) {
            Log(label + ": a second theme \"" + loaded->theme.themeId + "\" (first in " + it->second + ")");
            continue;
        }
        seen[loaded->theme.themeId] = label;
        g_storage.push_back(std::move(*loaded));
        slots.push_back(g_storage.size() - 1);
    }
    return slots;
}

}  // namespace

// Stores nothing in the folder cache: the caller owns the returned theme, and only the materials
// outlast the call.
std::optional<Theme> ParseTheme(std::string_view text, std::string_view source, std::string& error) {
    std::optional<LoadedTheme> loaded = ParseLoaded(text, source, error);
    if (!loaded) return std::nullopt;
    AddMaterials(*loaded);
    return std::move(loaded->theme);
}

const std::vector<const Theme*>& LoadThemes(const std::string& folder) {
    static const std::vector<const Theme*> none;
    App* app = App::TryCurrent();
    if (!app) return none;
    const std::filesystem::path assets(app->assetPath());
    // The asset path is part of the key, so another asset folder gets its own themes, and
    // normalising makes "themes" and "./themes" share one entry.
    const std::string key = (assets / folder).lexically_normal().generic_string();
    std::lock_guard lock(g_mutex);
    auto it = g_folders.find(key);
    if (it == g_folders.end()) {
        it = g_folders.emplace(key, ReadFolder(assets, folder)).first;
        // Filled only together with the new g_folders entry, so each theme enters the view once.
        std::vector<const Theme*>& view = g_views[key];
        for (std::size_t slot : it->second) view.push_back(&g_storage[slot].theme);
    }
    // Runs on cached folders too, bringing back materials that have left the library and resetting
    // changed ones to the file's values.
    for (std::size_t slot : it->second) AddMaterials(g_storage[slot]);
    return g_views[key];
}

void FileThemes(GameManager& gameManager) {
    // The manager gets the address of the stored theme, which stays valid because g_storage never
    // drops an element.
    for (const Theme* theme : LoadThemes()) gameManager.FileTheme(theme->themeId, theme);
}

}  // namespace tw
