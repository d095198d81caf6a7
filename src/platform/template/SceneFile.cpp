/*
 * Turns scene text into root objects in the running app. The two public functions pass the work to
 * the current template library if there is one, and otherwise call BuildScene without a library.
 * SceneBuild then works in a fixed order: build all objects, resolve the queued references, end
 * construction. built_ collects the roots along the way and serves both as the result and as the
 * first place where "/" references look.
 */
#include "platform/template/SceneFile.h"

#include <filesystem>

#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "platform/template/NodeBuilder.h"
#include "platform/template/TemplateLibrary.h"

namespace tw {

using nlohmann::json;

namespace template_detail {

namespace {

// This file's objects first, then the rest of the scene.
GameObject* FindRoot(const std::vector<GameObject*>& built, App& app, std::string_view name) {
    // Looking here first lets a file refer to its own objects even if the scene already held a
    // root of the same name. Among equal names in the file, the earlier entry wins.
    for (GameObject* o : built)
        if (o->IsAlive() && o->name == name) return o;
    // The active scene comes before the persistent one, so its roots hide persistent roots of the
    // same name.
    for (Scene* scene : {&app.activeScene(), &app.persistentScene()})
        for (const auto& root : scene->roots())
            if (root->IsAlive() && root->name == name) return root.get();
    return nullptr;
}

// "/Root/child/path:Type": an object of the scene, from its root.
bool ResolveSceneRef(const std::vector<GameObject*>& built, App& app, std::string_view text, const RefBase& slot,
                     std::string& problem, Object*& target) {
    // As with template references, true means only that the text was claimed; a failed lookup
    // returns true with a null target and a problem.
    if (!text.starts_with('/')) return false;
    target = nullptr;
    std::string_view path = text.substr(1);
    std::string_view type;
    if (const auto colon = path.rfind(':'); colon != std::string_view::npos) {
        type = path.substr(colon + 1);
        path = path.substr(0, colon);
        if (type.empty()) {
            problem = "no component type after ':'";
            return true;
        }
    }
    // For "/Managers/sound:SoundManager" the type is already cut off, so path is "Managers/sound",
    // rootName is "Managers" and Find is given "sound". Without a slash, substr takes the whole
    // path and the root itself is the object.
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    GameObject* object = FindRoot(built, app, rootName);
    if (object && slash != std::string_view::npos) object = object->Find(path.substr(slash + 1));
    if (!object) {
        problem = "no object at \"/" + std::string(path) + "\" in the scene";
        return true;
    }
    target = PickForSlot(*object, type, slot, problem);
    return true;
}

// One scene file: its objects, then its references, then everything wakes.
class SceneBuild {
public:
    // The lookup captures this, so a SceneBuild has to stay where it was constructed for as long
    // as it is used.
    SceneBuild(App& app, const TemplateLibrary* library)
        : app_(app),
          library_(library),
          builder_(app, [this](const std::string& name, const Origin& where) { return Lookup(name, where); }) {}

    std::vector<GameObject*> Run(const std::string& label, std::string_view text) {
        json doc;
        const Origin file{label, ""};
        // Both early returns come before BeginConstruction, so a file that is rejected outright
        // never leaves construction open.
        if (!ParseFile(builder_, label, text, doc)) return {};
        auto list = doc.is_object() ? doc.find("objects") : doc.end();
        if (!doc.is_object() || list == doc.end() || !list->is_array()) {
            builder_.Report(file, "expected {\"objects\": [...]}");
            return {};
        }
        for (const auto& [key, value] : doc.items())
            if (key != "objects") builder_.Report(file.Member(key), "unknown key");
        app_.BeginConstruction();
        const Origin objects = file.Member("objects");
        for (std::size_t i = 0; i < list->size(); ++i) BuildOne((*list)[i], objects.Element(i));
        // The first character decides: '@' goes to the library, '/' to the scene, and any other
        // text falls back to the tree of the object that holds the reference. Running this after
        // the loop lets an entry refer to one further down the file.
        builder_.ResolvePending([this](std::string_view t, const RefBase& slot, std::string& problem, Object*& target) {
            return ResolveTemplateRef(library_, t, slot, problem, target) ||
                   ResolveSceneRef(built_, app_, t, slot, problem, target);
        });
        app_.EndConstruction();
        return built_;
    }

    std::size_t problems() const { return builder_.problems(); }

private:
    // Asks Has before Get because Get logs a miss itself, which would give two lines for one
    // problem. Without a library, each "template" entry is reported and skipped.
    GameObject* Lookup(const std::string& name, const Origin& where) {
        if (library_ && library_->Has(name)) return library_->Get(name);
        builder_.Report(where, library_ ? "missing template \"" + name + "\""
                                        : "no template library to take \"" + name + "\" from");
        return nullptr;
    }

    // All checks come before anything is created, so a rejected entry leaves no half-made object
    // in the scene.
    void BuildOne(const json& entry, const Origin& at) {
        if (!entry.is_object()) {
            builder_.Report(at, "expected an object");
            return;
        }
        auto name = entry.find("name");
        auto tmpl = entry.find("template");
        if (name != entry.end() && (!name->is_string() || name->get_ref<const std::string&>().empty())) {
            builder_.Report(at.Member("name"), "expected a name");
            return;
        }
        if (tmpl != entry.end() && !tmpl->is_string()) {
            builder_.Report(at.Member("template"), "expected a template name");
            return;
        }
        GameObject* object = nullptr;
        if (tmpl != entry.end()) {
            const GameObject* source = Lookup(tmpl->get<std::string>(), at.Member("template"));
            if (!source) return;
            object = builder_.CloneIntoScene(*source);
            // The name is optional for a copy; without one the object keeps the name the clone
            // has.
            if (name != entry.end()) object->name = name->get<std::string>();
        } else if (name != entry.end()) {
            object = app_.CreateObject(name->get<std::string>());
        } else {
            builder_.Report(at, "an object needs a \"name\" (or a \"template\")");
            return;
        }
        // The object is passed as its own reference root, so relative references in the entry
        // start from it.
        builder_.ApplyNode(*object, entry, *object, at, NodeRole::sceneObject);
        built_.push_back(object);
    }

    App& app_;
    const TemplateLibrary* library_;
    NodeBuilder builder_;
    std::vector<GameObject*> built_;
};

}  // namespace

std::vector<GameObject*> BuildScene(App& app, const TemplateLibrary* library, const std::string& label,
                                    std::string_view text, std::size_t& problems) {
    // The problem count is read after Run, and also when Run gave up early, so a file that is not
    // valid JSON still adds one to the caller's total.
    SceneBuild build(app, library);
    std::vector<GameObject*> built = build.Run(label, text);
    problems += build.problems();
    return built;
}

}  // namespace template_detail

std::vector<GameObject*> BuildSceneFromFile(const std::string& relativePath) {
    App& app = App::Current();
    // The library is preferred because it can supply templates and adds the scene's problems to
    // its own total. Without it the count is dropped, and the log lines are all that remains.
    if (TemplateLibrary* library = TemplateLibrary::Current()) return library->BuildSceneFromFile(relativePath);
    std::string text;
    if (!template_detail::ReadTextFile((std::filesystem::path(app.assetPath()) / relativePath).string(), text)) {
        Log(relativePath + ": scene file not found");
        return {};
    }
    std::size_t problems = 0;
    return template_detail::BuildScene(app, nullptr, relativePath, text, problems);
}

// The label only names the text in error lines; no file of that name has to exist.
std::vector<GameObject*> BuildSceneFromText(const std::string& label, std::string_view text) {
    if (TemplateLibrary* library = TemplateLibrary::Current()) return library->BuildSceneFromText(label, text);
    std::size_t problems = 0;
    return template_detail::BuildScene(App::Current(), nullptr, label, text, problems);
}

}  // namespace tw
