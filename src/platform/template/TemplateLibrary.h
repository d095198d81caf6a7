#pragma once
// Templates (prefabs) described as JSON text under the asset folder and built at start-up
// into the app's template trees. The format is described in assets/templates/README.md.
//
//     TemplateLibrary library(app);
//     library.LoadFolder("templates");             // every *.json below it, in path order
//     GameObject* block = library.Instantiate("block_dirt");
//
// A bad piece of a file (unknown type or field, wrong value, missing or cyclic base, bad
// reference) writes one developer-log line naming the file, the JSON path and the problem;
// that piece is skipped and the load goes on.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/GameObject.h"

namespace tw {

class App;

class TemplateLibrary {
public:
    explicit TemplateLibrary(App& app);
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    // The library made last for the running app, or null.
    static TemplateLibrary* Current();

    struct Source {
        std::string label;  // shown in error lines, usually the file's path
        std::string text;
    };

    // Loads every *.json under the asset folder's `folder` as one batch, in sorted path
    // order. Returns the number of templates added.
    std::size_t LoadFolder(const std::string& folder = "templates");
    // Loads texts as one batch: a base or a "@name" reference may sit in any of them, and
    // in templates loaded before.
    std::size_t LoadSources(const std::vector<Source>& sources);
    std::size_t LoadText(std::string label, std::string text) { return LoadSources({{std::move(label), std::move(text)}}); }

    // The template root of that name; null, with a log line, when there is none.
    GameObject* Get(std::string_view name) const;
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;  // sorted
    // A live copy of the template, in the active scene or under `parent`; null when unknown.
    GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr) const;

    // Problems logged by this library's loads so far.
    std::size_t problems() const { return problems_; }

    // Builds a scene file's objects into the active scene (see SceneFile.h).
    std::vector<GameObject*> BuildSceneFromFile(const std::string& relativePath);
    std::vector<GameObject*> BuildSceneFromText(const std::string& label, std::string_view text);

    App& app() const { return app_; }

private:
    friend class TemplateBatch;
    void Add(const std::string& name, GameObject* root, const std::string& file);

    App& app_;
    struct Entry {
        Ref<GameObject> root;
        std::string file;
    };
    std::map<std::string, Entry, std::less<>> templates_;
    std::size_t problems_ = 0;
};

}  // namespace tw
