#pragma once
// Internal to the template and scene loaders: turns one JSON object description into an
// object tree, reporting each bad piece and going on. References are collected while the
// trees are built and resolved at the end, when everything they can name exists.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/template/FieldAccess.h"

namespace tw {

class App;
class GameObject;
class TemplateLibrary;

namespace template_detail {

// Where a piece of JSON came from, for error lines.
struct Origin {
    std::string file;
    std::string path;  // e.g. templates[3].components[0].fields.speed

    Origin Member(std::string_view key) const;
    Origin Element(std::size_t index) const;
};

// A reference field waiting for the end of the load.
struct PendingRef {
    Component* component;
    std::string field;
    nlohmann::json value;
    GameObject* root;  // relative reference texts start here
    Origin origin;
};

// The keys a node description may have; the rest are reported as unknown.
enum class NodeRole { templateRoot, child, sceneObject };

class NodeBuilder {
public:
    // Looks up a template by name for "base" and "template" keys; reports and returns null
    // when there is none (or it cannot be built).
    using TemplateLookup = std::function<GameObject*(const std::string& name, const Origin& where)>;

    NodeBuilder(App& app, TemplateLookup lookup) : app_(app), lookup_(std::move(lookup)) {}

    // One line in the developer log: "file: path: problem".
    void Report(const Origin& where, std::string_view problem);
    std::size_t problems() const { return problems_; }

    // Applies a description's keys to `node`; relative references start at `refRoot`.
    void ApplyNode(GameObject& node, const nlohmann::json& description, GameObject& refRoot, const Origin& where,
                   NodeRole role);

    // A copy of a template's tree, as a new template root or under `parent`, that carries the
    // template's references still waiting in this load.
    GameObject* CloneTemplateRoot(const GameObject& source);
    GameObject* CloneUnder(const GameObject& source, GameObject& parent);
    GameObject* CloneIntoScene(const GameObject& source);

    // Resolves every waiting reference, in the order it was written, then forgets them.
    // `special` handles texts the tree resolver does not (e.g. "@template"); it returns
    // false to leave a text to the tree.
    using SpecialResolver =
        std::function<bool(std::string_view text, const RefBase& slot, std::string& problem, Object*& target)>;
    void ResolvePending(const SpecialResolver& special);

    App& app() { return app_; }

private:
    void ApplyTransform(GameObject& node, const nlohmann::json& description, const Origin& where);
    void ApplyComponents(GameObject& node, const nlohmann::json& list, GameObject& refRoot, const Origin& where);
    void ApplyFields(Component& component, const std::string& type, const nlohmann::json& fields,
                     GameObject& refRoot, const Origin& where);
    void ApplyChildren(GameObject& node, const nlohmann::json& list, GameObject& refRoot, const Origin& where);
    void CarryPending(const GameObject& source, GameObject& copy);

    App& app_;
    TemplateLookup lookup_;
    std::vector<PendingRef> pending_;
    std::size_t problems_ = 0;
};

// Reads a file whole; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);

// Parses a whole file; on invalid JSON reports where and returns false.
bool ParseFile(NodeBuilder& builder, const std::string& label, std::string_view text, nlohmann::json& out);

// "@name" and "@name:Type": the root of a loaded template, or a component on it. Returns
// false for texts that do not start with '@'.
bool ResolveTemplateRef(const TemplateLibrary* library, std::string_view text, const RefBase& slot,
                        std::string& problem, Object*& target);

// Builds a scene file's objects; adds its problems to `problems`.
std::vector<GameObject*> BuildScene(App& app, const TemplateLibrary* library, const std::string& label,
                                    std::string_view text, std::size_t& problems);

}  // namespace template_detail
}  // namespace tw
