/*
 * Loads named templates from JSON and hands out copies of them. LoadFolder gathers the files and
 * LoadSources runs one TemplateBatch over their texts. The batch first collects all descriptions,
 * then builds them on demand: Build asks Require for a base or nested template, and Require calls
 * Build for one that is still waiting, so the order in the files does not matter. stack_ and each
 * item's state stop that recursion on a cycle. Finished trees enter the library through Add, and
 * their references are resolved after the last one is built.
 */
#include "platform/template/TemplateLibrary.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "platform/template/NodeBuilder.h"

namespace tw {

using nlohmann::json;
using template_detail::NodeBuilder;
using template_detail::NodeRole;
using template_detail::Origin;

namespace {
TemplateLibrary* g_library = nullptr;
}

// One load: every template of the given texts, built bases first, references resolved last.
class TemplateBatch {
public:
    // The lookup given to the builder serves the "template" keys of children, so a nested template
    // is built before it is copied. Bases take the same route from StartTree with a different word
    // for the error text.
    explicit TemplateBatch(TemplateLibrary& library)
        : library_(library),
          builder_(library.app_, [this](const std::string& name, const Origin& where) {
              return Require(name, where, "template");
          }) {}

    std::size_t Run(const std::vector<TemplateLibrary::Source>& sources) {
        docs_.reserve(sources.size());
        // Everything is collected before anything is built; otherwise a base in a later file would
        // be reported as missing.
        for (const auto& source : sources) Collect(source);
        std::size_t built = 0;
        // Some items are already built by the time the loop reaches them, because another one
        // needed them. Build then just returns the root, so each template is counted once.
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (Build(i)) ++built;
        // Waits until all templates are in the library, so "@name" can point to any of them, even
        // when two templates refer to each other.
        builder_.ResolvePending([this](std::string_view text, const RefBase& slot, std::string& problem,
                                       Object*& target) {
            return template_detail::ResolveTemplateRef(&library_, text, slot, problem, target);
        });
        library_.problems_ += builder_.problems();
        return built;
    }

private:
    // An item moves from waiting to building and ends as built or failed. A failed one is not
    // tried again, which keeps its problems from being reported twice.
    enum class State { waiting, building, built, failed };
    struct Item {
        std::string name;
        const json* description;
        Origin origin;
        State state = State::waiting;
        bool inCycle = false;  // its failure was already reported as part of a cycle
        GameObject* root = nullptr;
    };

    void Collect(const TemplateLibrary::Source& source) {
        docs_.emplace_back();
        json& doc = docs_.back();
        // A file that cannot be parsed adds no items, and the other sources still load.
        if (!template_detail::ParseFile(builder_, source.label, source.text, doc)) return;
        const Origin file{source.label, ""};
        auto list = doc.is_object() ? doc.find("templates") : doc.end();
        if (!doc.is_object() || list == doc.end() || !list->is_array()) {
            builder_.Report(file, "expected {\"templates\": [...]}");
            return;
        }
        for (const auto& [key, value] : doc.items())
            if (key != "templates") builder_.Report(file.Member(key), "unknown key");
        for (std::size_t i = 0; i < list->size(); ++i) CollectOne((*list)[i], file.Member("templates").Element(i));
    }

    void CollectOne(const json& entry, const Origin& at) {
        if (!entry.is_object()) {
            builder_.Report(at, ExpectedGotObject(entry));
            return;
        }
        auto name = entry.find("name");
        if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            builder_.Report(at.Member("name"), "a template needs a name");
            return;
        }
        const std::string& n = name->get_ref<const std::string&>();
        // The first template of a name is kept and later ones are dropped, within this batch and
        // also against earlier loads.
        if (auto it = index_.find(n); it != index_.end()) {
            builder_.Report(at.Member("name"),
                            "duplicate template \"" + n + "\" (first in " + items_[it->second].origin.file + ")");
            return;
        }
        // An entry whose root is gone does not count as a duplicate, so its name can be loaded
        // again.
        if (auto it = library_.templates_.find(n); it != library_.templates_.end() && it->second.root) {
            builder_.Report(at.Member("name"), "duplicate template \"" + n + "\" (first in " + it->second.file + ")");
            return;
        }
        index_[n] = items_.size();
        // items_ grows only while collecting. Build and StartTree hold references to items during
        // the recursion, and adding an item then could invalidate them.
        items_.push_back(Item{n, &entry, at});
    }

    static std::string ExpectedGotObject(const json& value) {
        return value.is_array() ? "expected a template object, got an array" : "expected a template object";
    }

    // The template of that name, built first when it is in this batch.
    GameObject* Require(const std::string& name, const Origin& where, std::string_view what) {
        auto it = index_.find(name);
        if (it == index_.end()) {
            // Names outside this batch can still come from an earlier load.
            if (library_.Has(name)) return library_.Get(name);
            builder_.Report(where, "missing " + std::string(what) + " \"" + name + "\"");
            return nullptr;
        }
        Item& item = items_[it->second];
        // An item in this state is on stack_ further out, so needing it now means that it depends
        // on itself.
        if (item.state == State::building) {
            ReportCycle(it->second, where, what);
            return nullptr;
        }
        GameObject* root = Build(it->second);
        // Adds a line for the template that asked, unless that one is part of a cycle already
        // reported. If A and B are each other's base, there is one cycle line and nothing more; a
        // third template based on A then gets "was not built".
        if (!root && !(stack_.empty() || items_[stack_.back()].inCycle))
            builder_.Report(where, std::string(what) + " \"" + name + "\" was not built");
        return root;
    }

    void ReportCycle(std::size_t closing, const Origin& where, std::string_view what) {
        std::string chain;
        // Starts at the template that closes the loop and leaves out those that merely led to it.
        // With D, A, B on the stack and A needed again, the chain reads "A -> B -> A", and D is
        // not marked.
        auto from = std::find(stack_.begin(), stack_.end(), closing);
        for (auto i = from; i != stack_.end(); ++i) {
            chain += items_[*i].name + " -> ";
            items_[*i].inCycle = true;
        }
        chain += items_[closing].name;
        builder_.Report(where, "cyclic " + std::string(what) + ": " + chain);
    }

    GameObject* Build(std::size_t index) {
        Item& item = items_[index];
        if (item.state == State::built) return item.root;
        // Only built and waiting items can give a root; a failed one returns null without another
        // attempt.
        if (item.state != State::waiting) return nullptr;
        item.state = State::building;
        stack_.push_back(index);
        GameObject* root = StartTree(index);
        if (root) {
            // Still on the stack: a child that copies this template is a cycle too.
            root->name = item.name;
            // A cycle found in here costs only the child that asked for it, and the template is
            // still built. A cycle through "base" leaves no root, so the whole template fails.
            builder_.ApplyNode(*root, *item.description, *root, item.origin, NodeRole::templateRoot);
        }
        stack_.pop_back();
        item.state = root ? State::built : State::failed;
        item.root = root;
        // Added only when its own keys are applied, so the library does not list a half-described
        // tree. Its references may still be waiting, which is why copies within a load are made
        // through the builder.
        if (root) library_.Add(item.name, root, item.origin.file);
        return root;
    }

    // An empty template root, or a copy of the base.
    GameObject* StartTree(std::size_t index) {
        const Item& item = items_[index];
        auto base = item.description->find("base");
        if (base == item.description->end()) return library_.app_.CreateTemplate(item.name);
        const Origin at = item.origin.Member("base");
        if (!base->is_string()) {
            builder_.Report(at, "expected the name of a template");
            return nullptr;
        }
        const std::string baseName = base->get<std::string>();
        GameObject* baseRoot = Require(baseName, at, "base");
        // The copy brings the base's waiting references with it, and the description is laid over
        // it later in Build.
        return baseRoot ? builder_.CloneTemplateRoot(*baseRoot) : nullptr;
    }

    TemplateLibrary& library_;
    NodeBuilder builder_;
    std::vector<json> docs_;  // reserved up front: items point into them
    std::vector<Item> items_;
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::size_t> stack_;  // templates being built, outermost first
};

// The library constructed last becomes the current one.
TemplateLibrary::TemplateLibrary(App& app) : app_(app) { g_library = this; }

TemplateLibrary::~TemplateLibrary() {
    // An older library that is destroyed later must not clear the pointer to a newer one.
    if (g_library == this) g_library = nullptr;
}

TemplateLibrary* TemplateLibrary::Current() {
    // A library counts as current only while its own app is the running one; otherwise callers get
    // null and go on without templates.
    return g_library && &g_library->app_ == App::TryCurrent() ? g_library : nullptr;
}

// Returns the number of templates built, not of files read. A missing folder or an unreadable file
// is logged and counted as a problem.
std::size_t TemplateLibrary::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path assets(app_.assetPath());
    const fs::path dir = assets / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        ++problems_;
        Log(folder + ": template folder not found in " + assets.string());
        return 0;
    }
    std::vector<std::string> files;
    // The error_code forms end the walk on an error instead of throwing, and the files found so
    // far are kept.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path().lexically_relative(assets).generic_string());
    }
    // Directory order is unspecified. Sorting makes it predictable which of two duplicate
    // templates is kept and in what order problems are logged.
    std::sort(files.begin(), files.end());
    std::vector<Source> sources;
    for (const std::string& file : files) {
        Source source{file, {}};
        if (!template_detail::ReadTextFile((assets / file).string(), source.text)) {
            ++problems_;
            Log(file + ": could not be read");
            continue;
        }
        sources.push_back(std::move(source));
    }
    return LoadSources(sources);
}

// The batch lives for one call, but what it built stays in the library, so a later call can use
// those templates as bases.
std::size_t TemplateLibrary::LoadSources(const std::vector<Source>& sources) {
    TemplateBatch batch(*this);
    return batch.Run(sources);
}

void TemplateLibrary::Add(const std::string& name, GameObject* root, const std::string& file) {
    templates_[name] = Entry{Ref<GameObject>(root), file};
}

// Logs a miss but does not add to problems_. Loaders that report misses themselves ask Has first.
GameObject* TemplateLibrary::Get(std::string_view name) const {
    auto it = templates_.find(name);
    if (it == templates_.end() || !it->second.root) {
        Log("template not found: " + std::string(name));
        return nullptr;
    }
    return it->second.root.Get();
}

// A name whose root is gone counts as absent here, just as it does in Get and Names.
bool TemplateLibrary::Has(std::string_view name) const {
    auto it = templates_.find(name);
    return it != templates_.end() && it->second.root;
}

std::vector<std::string> TemplateLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : templates_)
        if (entry.root) names.push_back(name);
    return names;
}

// LoadSources resolves references before it returns, so a template from a finished load has none
// waiting and a plain copy is enough.
GameObject* TemplateLibrary::Instantiate(std::string_view name, GameObject* parent) const {
    GameObject* root = Get(name);
    return root ? app_.Instantiate(*root, parent) : nullptr;
}

std::vector<GameObject*> TemplateLibrary::BuildSceneFromFile(const std::string& relativePath) {
    std::string text;
    const std::string path = (std::filesystem::path(app_.assetPath()) / relativePath).string();
    if (!template_detail::ReadTextFile(path, text)) {
        ++problems_;
        Log(relativePath + ": scene file not found");
        return {};
    }
    return BuildSceneFromText(relativePath, text);
}

std::vector<GameObject*> TemplateLibrary::BuildSceneFromText(const std::string& label, std::string_view text) {
    // problems_ is passed by reference, so the scene's problems are added to the library's total.
    return template_detail::BuildScene(app_, this, label, text, problems_);
}

}  // namespace tw
