/*
 * Lays JSON descriptions over objects that already exist. ApplyNode handles one object and reaches
 * the rest of the tree through ApplyChildren, which finds, clones or creates each child and calls
 * ApplyNode again. Plain field values are written at once, while references go into pending_ and
 * stay unset until ResolvePending. A tree copied in between would lose them, so copies are made
 * through the Clone methods, which queue the same references again for the copy. The free
 * functions at the end are shared helpers for the loaders that drive a NodeBuilder.
 */
#include "platform/template/NodeBuilder.h"

#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"
#include "platform/template/ComponentRegistry.h"
#include "platform/template/FieldJson.h"
#include "platform/template/TemplateLibrary.h"

namespace tw::template_detail {

using nlohmann::json;

// An empty path gets no leading dot, so a chain from the file's own origin reads "objects", then
// "objects[2]", then "objects[2].name".
Origin Origin::Member(std::string_view key) const {
    return {file, path.empty() ? std::string(key) : path + "." + std::string(key)};
}

Origin Origin::Element(std::size_t index) const { return {file, path + "[" + std::to_string(index) + "]"}; }

// Counts the problem as well as logging it; loaders add this count to their totals. With an empty
// path the line is just "file: problem", which suits faults of the file as a whole.
void NodeBuilder::Report(const Origin& where, std::string_view problem) {
    ++problems_;
    std::string line = where.file + ": ";
    if (!where.path.empty()) line += where.path + ": ";
    line += problem;
    Log(line);
}

namespace {

// "base" is accepted only on a template root, and "template" only on children and scene objects.
// Either one in the wrong place is therefore reported as unknown instead of being passed over.
bool IsAllowedKey(std::string_view key, NodeRole role) {
    for (std::string_view k : {"name", "tag", "active", "position", "rotation", "scale", "components", "children"})
        if (key == k) return true;
    if (role == NodeRole::templateRoot) return key == "base";
    return key == "template";
}

// Looks one level down only. With several live children of the same name the first one wins, so a
// description cannot reach the later ones by name.
GameObject* DirectChild(const GameObject& node, std::string_view name) {
    for (std::size_t i = 0; i < node.childCount(); ++i)
        if (GameObject* c = node.GetChild(i); c->IsAlive() && c->name == name) return c;
    return nullptr;
}

// Same shape, walked side by side: every object and component of `from` against its copy.
void MapCopies(const GameObject& from, GameObject& to, std::unordered_map<const Object*, Object*>& map) {
    // Keys are addresses in the source tree and values are their counterparts in the copy, for
    // components as well as objects.
    map[&from] = &to;
    const auto& fc = from.components();
    const auto& tc = to.components();
    // Pairs by position, which relies on the copy keeping the order of components and children. If
    // one side is shorter, the surplus gets no entry and nothing is read past the end.
    for (std::size_t i = 0; i < fc.size() && i < tc.size(); ++i) map[fc[i].get()] = tc[i].get();
    for (std::size_t i = 0; i < from.childCount() && i < to.childCount(); ++i)
        MapCopies(*from.GetChild(i), *to.GetChild(i), map);
}

}  // namespace

void NodeBuilder::ApplyNode(GameObject& node, const json& description, GameObject& refRoot, const Origin& where,
                            NodeRole role) {
    // nlohmann::json keeps object keys sorted, so they are visited alphabetically and not as
    // written: "active", "children", "components", then "tag". Children are thus built before the
    // node's own components are touched.
    for (const auto& [key, value] : description.items()) {
        const Origin at = where.Member(key);
        if (!IsAllowedKey(key, role)) {
            Report(at, "unknown key");
        } else if (key == "tag") {
            if (value.is_string()) node.tag = value.get<std::string>();
            else Report(at, ExpectedGot("a string", value));
        } else if (key == "active") {
            if (value.is_boolean()) node.SetActive(value.get<bool>());
            else Report(at, ExpectedGot("true or false", value));
        } else if (key == "components") {
            if (value.is_array()) ApplyComponents(node, value, refRoot, at);
            else Report(at, ExpectedGot("an array of components", value));
        } else if (key == "children") {
            if (value.is_array()) ApplyChildren(node, value, refRoot, at);
            else Report(at, ExpectedGot("an array of objects", value));
        }
        // "name", "base" and "template" are read by whoever made the node.
    }
    // The position, rotation and scale keys pass the check in the loop but have no branch there;
    // they are all handled in this call.
    ApplyTransform(node, description, where);
}

// A key that is absent leaves that part of the transform alone, so an entry laid over a clone
// overrides only what it names. A bad value is reported and likewise leaves the old one in place.
void NodeBuilder::ApplyTransform(GameObject& node, const json& description, const Origin& where) {
    std::string problem;
    glm::vec3 v;
    if (auto it = description.find("position"); it != description.end()) {
        if (ReadJsonVec3(*it, v, problem)) node.transform.localPosition = v;
        else Report(where.Member("position"), problem);
    }
    if (auto it = description.find("rotation"); it != description.end()) {
        if (ReadJsonVec3(*it, v, problem)) node.transform.localRotation = Euler(v);
        else Report(where.Member("rotation"), problem + " (Euler degrees)");
    }
    if (auto it = description.find("scale"); it != description.end()) {
        // One number scales all three axes alike: 2 gives (2, 2, 2). It has to be tested before
        // the vector form, which would reject it.
        if (it->is_number()) node.transform.localScale = glm::vec3(it->get<float>());
        else if (ReadJsonVec3(*it, v, problem)) node.transform.localScale = v;
        else Report(where.Member("scale"), problem + " (or one number)");
    }
}

// Each entry either overrides a component the node already has or adds a new one. An entry without
// a usable type is skipped whole, but an unknown key or a bad "enabled" or "fields" is reported
// and the rest of the entry still applies.
void NodeBuilder::ApplyComponents(GameObject& node, const json& list, GameObject& refRoot, const Origin& where) {
    const ComponentRegistry& registry = ComponentRegistry::Global();
    std::map<std::string, std::size_t> seen;  // entries of each type so far: the n-th overrides the n-th
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const Origin at = where.Element(i);
        if (!entry.is_object()) {
            Report(at, ExpectedGot("a component {\"type\": ..., \"fields\": {...}}", entry));
            continue;
        }
        auto typeIt = entry.find("type");
        if (typeIt == entry.end() || !typeIt->is_string()) {
            Report(at.Member("type"), typeIt == entry.end() ? "missing component type"
                                                              : ExpectedGot("a component type name", *typeIt));
            continue;
        }
        const std::string type = typeIt->get<std::string>();
        if (!registry.Has(type)) {
            Report(at.Member("type"), "unknown component type \"" + type + "\"");
            continue;
        }
        for (const auto& [key, value] : entry.items())
            if (key != "type" && key != "enabled" && key != "fields") Report(at.Member(key), "unknown key");

        // Entries are counted only once their type is accepted, so a skipped entry does not shift
        // the later ones. Take a node with one component of a type and two entries for it: the
        // first has nth 0 and picks that component; the second has nth 1, passes over it, runs out
        // of matches and adds another.
        std::size_t nth = seen[type]++;
        Component* component = nullptr;
        for (const auto& c : node.components()) {
            // Components that are no longer alive are not counted, or the n-th entry could land on
            // one of them.
            if (!c->IsAlive() || !registry.Matches(*c, type)) continue;
            if (nth-- == 0) {
                component = c.get();
                break;
            }
        }
        if (!component) component = node.AddComponent(registry.Create(type));

        if (auto it = entry.find("enabled"); it != entry.end()) {
            if (it->is_boolean()) component->SetEnabled(it->get<bool>());
            else Report(at.Member("enabled"), ExpectedGot("true or false", *it));
        }
        if (auto it = entry.find("fields"); it != entry.end()) {
            if (it->is_object()) ApplyFields(*component, type, *it, refRoot, at.Member("fields"));
            else Report(at.Member("fields"), ExpectedGot("an object of field values", *it));
        }
    }
}

void NodeBuilder::ApplyFields(Component& component, const std::string& type, const json& fields, GameObject& refRoot,
                              const Origin& where) {
    for (const auto& [key, value] : fields.items()) {
        const Origin at = where.Member(key);
        // The kind decides when the value is written, and an empty result means the component has
        // no such field.
        const std::optional<FieldKind> kind = FieldKindOf(component, key);
        if (!kind) {
            Report(at, "unknown field \"" + key + "\" on " + type);
        } else if (*kind == FieldKind::ref || *kind == FieldKind::refList) {
            // A reference may name an object that is built later, so it cannot be looked up yet.
            // The entry keeps its own copy of the JSON value but a plain pointer to the component,
            // which must still exist when ResolvePending runs.
            pending_.push_back(PendingRef{&component, key, value, &refRoot, at});
        } else {
            FieldSetProblem problem;
            // problem.where is joined to the path with no separator, so it has to bring its own
            // bracket or dot.
            if (SetFieldFromJson(component, key, value, &problem) != FieldSet::ok)
                Report({at.file, at.path + problem.where}, problem.message);
        }
    }
}

// Four cases: a known name alone overrides that child, a known name with "template" is an error,
// "template" without a match clones, and a new name alone creates an empty child. A rejected entry
// is skipped together with everything below it, and its siblings go on.
void NodeBuilder::ApplyChildren(GameObject& node, const json& list, GameObject& refRoot, const Origin& where) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const Origin at = where.Element(i);
        if (!entry.is_object()) {
            Report(at, ExpectedGot("an object", entry));
            continue;
        }
        auto nameIt = entry.find("name");
        auto templateIt = entry.find("template");
        if (nameIt != entry.end() && (!nameIt->is_string() || nameIt->get_ref<const std::string&>().empty())) {
            Report(at.Member("name"), ExpectedGot("a name", *nameIt));
            continue;
        }
        if (templateIt != entry.end() && !templateIt->is_string()) {
            Report(at.Member("template"), ExpectedGot("a template name", *templateIt));
            continue;
        }
        if (nameIt == entry.end() && templateIt == entry.end()) {
            Report(at, "a child needs a \"name\" (or a \"template\")");
            continue;
        }
        // Empty names were rejected above, so an empty string here can only mean that the key is
        // absent. Such an entry must have a "template", and its clone keeps the name it came with.
        const std::string name = nameIt != entry.end() ? nameIt->get<std::string>() : std::string();
        GameObject* child = name.empty() ? nullptr : DirectChild(node, name);
        if (child && templateIt != entry.end()) {
            Report(at.Member("template"), "\"" + name + "\" already exists; \"template\" only makes new children");
            continue;
        }
        if (!child && templateIt != entry.end()) {
            const GameObject* source = lookup_(templateIt->get<std::string>(), at.Member("template"));
            // The lookup has already reported the reason, so a second report here would count the
            // same problem twice.
            if (!source) continue;
            // Cloning queues the template's waiting references before ApplyNode queues those of
            // the entry. They are resolved in that order, so an entry that sets the same reference
            // field has the last word.
            child = CloneUnder(*source, node);
            if (!name.empty()) child->name = name;
        } else if (!child) {
            child = app_.CreateObject(name, &node);
        }
        // refRoot is passed down unchanged: a relative reference written in a child's description
        // starts at the root of the tree being described, not at the child.
        ApplyNode(*child, entry, refRoot, at, NodeRole::child);
    }
}

// Adopt takes the cloned tree in as a template, whereas the other two clone methods go through
// Instantiate.
GameObject* NodeBuilder::CloneTemplateRoot(const GameObject& source) {
    GameObject* copy = app_.templates().Adopt(source.CloneTree());
    CarryPending(source, *copy);
    return copy;
}

GameObject* NodeBuilder::CloneUnder(const GameObject& source, GameObject& parent) {
    GameObject* copy = app_.Instantiate(source, &parent);
    CarryPending(source, *copy);
    return copy;
}

GameObject* NodeBuilder::CloneIntoScene(const GameObject& source) {
    GameObject* copy = app_.Instantiate(source);
    CarryPending(source, *copy);
    return copy;
}

// For each waiting reference that belongs to a component in the source, queues the same one for
// the matching component in the copy. The source's own entry stays in the list, so both get set.
void NodeBuilder::CarryPending(const GameObject& source, GameObject& copy) {
    if (pending_.empty()) return;
    std::unordered_map<const Object*, Object*> map;
    MapCopies(source, copy, map);
    // The count is taken first because the loop appends to the list it reads; entries added here
    // belong to the copy and need no visit.
    const std::size_t count = pending_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto it = map.find(pending_[i].component);
        if (it == map.end()) continue;
        // Must be a copy and not a reference to the element, because push_back may move the whole
        // vector.
        PendingRef carried = pending_[i];
        carried.component = static_cast<Component*>(it->second);
        auto root = map.find(carried.root);
        // A root inside the source becomes its counterpart, so a template nested in the source
        // still starts from its own root. A root outside the source has no counterpart, and the
        // copy's root stands in for it.
        carried.root = root != map.end() ? static_cast<GameObject*>(root->second) : &copy;
        pending_.push_back(std::move(carried));
    }
}

void NodeBuilder::ResolvePending(const SpecialResolver& special) {
    // The list is taken out first, so pending_ is empty and ready for use whatever happens while
    // the fields are set.
    std::vector<PendingRef> list = std::move(pending_);
    pending_.clear();
    for (const PendingRef& p : list) {
        GameObject* root = p.root;
        RefResolver resolver = [&special, root](std::string_view text, const RefBase& slot, std::string& problem) {
            Object* target = nullptr;
            // A true result from special is final even when target is null: the text was its to
            // handle and problem holds the reason. Only a false result lets the tree try.
            if (special && special(text, slot, problem, target)) return target;
            return ResolveRefInTree(*root, text, slot, problem);
        };
        FieldSetProblem problem;
        if (SetFieldFromJson(*p.component, p.field, p.value, &problem, resolver) != FieldSet::ok)
            Report({p.origin.file, p.origin.path + problem.where}, problem.message);
    }
}

bool ParseFile(NodeBuilder& builder, const std::string& label, std::string_view text, json& out) {
    try {
        // If parse throws, the assignment does not happen and out keeps its old value.
        out = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 3, column 7: ..."
        std::string message = e.what();
        if (auto bracket = message.find("] "); message.starts_with("[") && bracket != std::string::npos)
            message.erase(0, bracket + 2);
        builder.Report({label, ""}, "not valid JSON: " + message);
        return false;
    }
}

// True means that the text was claimed, not that it was resolved. On failure target is null and
// problem says why.
bool ResolveTemplateRef(const TemplateLibrary* library, std::string_view text, const RefBase& slot,
                        std::string& problem, Object*& target) {
    if (!text.starts_with('@')) return false;
    std::string_view name = text.substr(1);
    std::string_view type;
    bool typed = false;
    // Splits at the last colon: "@block_dirt:Renderer" gives the name "block_dirt" and the type
    // "Renderer". The typed flag separates "@block_dirt:", which is an error, from "@block_dirt",
    // which is fine; type is empty in both.
    if (const auto colon = name.rfind(':'); colon != std::string_view::npos) {
        type = name.substr(colon + 1);
        name = name.substr(0, colon);
        typed = true;
    }
    target = nullptr;
    if (typed && type.empty()) {
        problem = "no component type after ':'";
    } else if (!library) {
        problem = "no template library is loaded";
    } else if (!library->Has(name)) {
        problem = "no template named \"" + std::string(name) + "\"";
    } else {
        // Has was checked just above, so Get does not return null here.
        target = PickForSlot(*library->Get(name), type, slot, problem);
    }
    return true;
}

// Binary mode keeps line endings as they are in the file. An empty file counts as read and gives
// an empty string: the failed insertion marks the output stream, while the result depends on the
// input stream.
bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return !in.bad();
}

}  // namespace tw::template_detail
