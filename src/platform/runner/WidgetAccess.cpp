#include "platform/runner/WidgetAccess.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <typeinfo>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/runner/WidgetControls.h"
#include "platform/ui/EventSystem.h"

namespace tw {

std::string JsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

using nlohmann::json;

// A widget field of a component: its name as the runner writes it and the object it holds.
struct WidgetField {
    std::string name;  // "button_play", "button_choice[2]"
    Object* target;
};

class WidgetFieldCollector final : public FieldVisitor {
public:
    std::vector<WidgetField> fields;

    using FieldVisitor::Field;
    void Field(std::string_view name, RefBase& ref) override {
        if (IsWidgetName(name)) fields.push_back({std::string(name), ref.GetObject()});
    }
    void Field(std::string_view name, RefListBase& list) override {
        if (!IsWidgetName(name)) return;
        for (std::size_t i = 0; i < list.Size(); ++i)
            fields.push_back({std::string(name) + "[" + std::to_string(i) + "]", list.At(i).GetObject()});
    }

private:
    // Widgets carry their kind as a prefix ("text_score"); private caches start with '_'.
    static bool IsWidgetName(std::string_view name) {
        const auto bar = name.find('_');
        return bar != std::string_view::npos && bar > 0;
    }
};

std::vector<WidgetField> WidgetFieldsOf(Component& c) {
    WidgetFieldCollector collector;
    c.VisitFields(collector);
    return std::move(collector.fields);
}

// Every live component of the running scenes, in scene order.
template <class F>
void ForEachComponent(App& app, F&& f) {
    for (GameObject* o : app.AllObjects())
        for (const auto& c : o->components())
            if (c->IsAlive()) f(*c);
}

GameObject* ObjectOf(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) return go;
    if (auto* c = dynamic_cast<Component*>(target)) return c->HasOwner() ? &c->gameObject() : nullptr;
    return nullptr;
}

}  // namespace

Object* ResolveWidget(App& app, const std::string& name, std::string& problem) {
    const auto dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
        problem = "a widget is named Class.field, not '" + name + "'";
        return nullptr;
    }
    const std::string owner = name.substr(0, dot);
    const std::string field = name.substr(dot + 1);
    Object* found = nullptr;
    bool foundActive = false;
    ForEachComponent(app, [&](Component& c) {
        if (foundActive || c.TypeName() != owner) return;
        for (const WidgetField& f : WidgetFieldsOf(c)) {
            if (f.name != field || f.target == nullptr) continue;
            // Prefer the owner whose object is live and active when several exist.
            const bool active = c.gameObject().activeInHierarchy();
            if (!found || (active && !foundActive)) {
                found = f.target;
                foundActive = active;
            }
        }
    });
    return found;
}

WidgetPress ClickWidget(App& app, const std::string& name, std::string& problem) {
    Object* target = ResolveWidget(app, name, problem);
    if (!target || !IsButton(target)) return WidgetPress::unknown;
    if (!CanPress(target)) return WidgetPress::refused;
    PressButton(target);
    return WidgetPress::pressed;
}

std::optional<glm::vec2> WidgetPressPoint(App& app, const std::string& name, std::string& problem) {
    Object* target = ResolveWidget(app, name, problem);
    if (!target || !IsButton(target) || !CanPress(target)) return std::nullopt;
    return ButtonCentre(target);
}

bool TypeIntoWidget(App& app, const std::string& name, const std::string& text, std::string& problem) {
    Object* target = ResolveWidget(app, name, problem);
    if (!target || !IsInputField(target)) return false;
    TypeInto(target, text);
    return true;
}

std::string WidgetTextsJson(App& app) {
    json texts = json::object();
    ForEachComponent(app, [&](Component& c) {
        for (const WidgetField& f : WidgetFieldsOf(c))
            if (auto text = TextOf(f.target)) {
                const std::string key = c.TypeName() + "." + f.name;
                if (!texts.contains(key)) texts[key] = *text;
            }
    });
    return JsonText(texts);
}

std::string ActiveWidgetsJson(App& app) {
    std::set<std::string> names;
    ForEachComponent(app, [&](Component& c) {
        for (const WidgetField& f : WidgetFieldsOf(c))
            if (GameObject* go = ObjectOf(f.target); go && go->activeInHierarchy())
                names.insert(c.TypeName() + "." + f.name);
    });
    return JsonText(json(std::vector<std::string>(names.begin(), names.end())));
}

std::string WidgetRectsJson(App& app) {
    json rects = json::object();
    ForEachComponent(app, [&](Component& c) {
        for (const WidgetField& f : WidgetFieldsOf(c)) {
            GameObject* go = ObjectOf(f.target);
            if (!go || !go->activeInHierarchy()) continue;
            const std::string key = c.TypeName() + "." + f.name;
            if (rects.contains(key)) continue;
            if (const auto r = ScreenRectOfWidget(f.target))
                rects[key] = {std::lround(r->x), std::lround(r->y), std::lround(r->z), std::lround(r->w)};
        }
    });
    return rects.dump();
}

namespace {

// Which widget field names each animator, for every animator held by one: the first holder
// in scene order wins. Built when a trigger asks and the running components changed since;
// widget fields are bound when their panel is built, never reassigned, so joining and
// leaving components are all that can change it.
class AnimatorHolders final : public FieldVisitor {
public:
    const std::string* NameOf(App& app, const Object& animator) {
        if (!built_ || generation_ != app.componentGeneration()) Rebuild(app);
        const auto it = names_.find(&animator);
        return it == names_.end() ? nullptr : &it->second;
    }

    using FieldVisitor::Field;
    void Field(std::string_view name, RefBase& ref) override {
        if (IsWidgetName(name)) Add(ref.GetObject(), name, -1);
    }
    void Field(std::string_view name, RefListBase& list) override {
        if (!IsWidgetName(name)) return;
        for (std::size_t i = 0; i < list.Size(); ++i) Add(list.At(i).GetObject(), name, static_cast<int>(i));
    }

private:
    static bool IsWidgetName(std::string_view name) {
        const auto bar = name.find('_');
        return bar != std::string_view::npos && bar > 0;
    }
    void Add(Object* target, std::string_view field, int index) {
        if (!target || names_.contains(target) || !IsAnimator(*target)) return;
        std::string name = visiting_->TypeName() + "." + std::string(field);
        if (index >= 0) name += "[" + std::to_string(index) + "]";
        names_.emplace(target, std::move(name));
    }
    // Whether a component of this type has a widget field that could hold an animator: most
    // (a path's blocks, say) have none, and need no visit on every rebuild. A type's field
    // table is the same for all its components.
    class HolderProbe final : public FieldVisitor {
    public:
        bool canHold = false;
        using FieldVisitor::Field;
        void Field(std::string_view name, RefBase& ref) override {
            canHold = canHold || (IsWidgetName(name) && ref.Accepts(&Probe()));
        }
        void Field(std::string_view name, RefListBase&) override { canHold = canHold || IsWidgetName(name); }

    private:
        static Animator& Probe() {
            static Animator animator;
            return animator;
        }
    };
    // dynamic_cast, with the answer kept per class: every rebuild asks it of every widget.
    bool IsAnimator(Object& target) {
        const auto [it, added] = isAnimator_.try_emplace(&typeid(target), false);
        if (added) it->second = dynamic_cast<Animator*>(&target) != nullptr;
        return it->second;
    }
    bool CanHold(Component& c) {
        const auto [it, added] = canHold_.try_emplace(&typeid(c), false);
        if (added) {
            HolderProbe probe;
            c.VisitFields(probe);
            it->second = probe.canHold;
        }
        return it->second;
    }
    void Rebuild(App& app) {
        names_.clear();
        ForEachComponent(app, [this](Component& c) {
            if (!CanHold(c)) return;
            visiting_ = &c;
            c.VisitFields(*this);
        });
        visiting_ = nullptr;
        generation_ = app.componentGeneration();
        built_ = true;
    }

    std::unordered_map<const Object*, std::string> names_;
    std::unordered_map<const std::type_info*, bool> canHold_;  // by component class
    std::unordered_map<const std::type_info*, bool> isAnimator_;  // by object class
    Component* visiting_ = nullptr;
    std::uint64_t generation_ = 0;
    bool built_ = false;
};

}  // namespace

std::string FocusedWidgetJson(App& app) {
    const EventSystem* events = EventSystem::Instance();
    const GameObject* focused = events ? events->focusedObject() : nullptr;
    if (!focused) return "null";
    std::string name;
    ForEachComponent(app, [&](Component& c) {
        if (!name.empty()) return;
        for (const WidgetField& f : WidgetFieldsOf(c))
            if (ObjectOf(f.target) == focused) {
                name = c.TypeName() + "." + f.name;
                return;
            }
    });
    return JsonText(json(name.empty() ? focused->name : name));
}

void SetTriggerRecorder(App& app, std::function<void(const std::string&)> recorder) {
    if (!recorder) {
        app.listeners().trigger = nullptr;
        return;
    }
    auto holders = std::make_shared<AnimatorHolders>();
    app.listeners().trigger = [&app, holders, recorder = std::move(recorder)](const Object& animator,
                                                                              const std::string& trigger) {
        // Named by the widget field that holds it, else by its object.
        std::string entry;
        if (const std::string* held = holders->NameOf(app, animator)) {
            entry = *held;
        } else if (auto* comp = dynamic_cast<const Component*>(&animator); comp && comp->HasOwner()) {
            entry = comp->gameObject().name;
        }
        entry += ':';
        entry += trigger;
        recorder(entry);
    };
}

}  // namespace tw
