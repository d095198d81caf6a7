#include "platform/runner/WidgetAccess.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <typeinfo>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/runner/WidgetControls.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/WidgetFields.h"

namespace tw {

std::string JsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

using nlohmann::json;

// The runner names widgets by their fields' kind prefixes, whatever they hold.
constexpr WidgetRule kScriptNames = WidgetRule::named;

// "Class.field" or "Class.field[i]".
std::string ScriptName(const Component& c, const WidgetSlot& slot) {
    std::string name = c.TypeName();
    name += '.';
    slot.AppendName(name);
    return name;
}

// Every live component of the running scenes, in scene order. The walks below only read,
// so they go over the app's kept list of live objects rather than a copy.
template <class F>
void ForEachComponent(App& app, F&& f) {
    for (GameObject* o : app.LiveObjects())
        for (const auto& c : o->components())
            if (c->IsAlive()) f(*c);
}

}  // namespace

Object* ResolveWidget(App& app, const std::string& name, std::string& problem) {
    const auto dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
        problem = "a widget is named Class.field, not '" + name + "'";
        return nullptr;
    }
    const std::string_view owner = std::string_view(name).substr(0, dot);
    const std::string_view field = std::string_view(name).substr(dot + 1);
    Object* found = nullptr;
    bool foundActive = false;
    ForEachComponent(app, [&](Component& c) {
        if (foundActive || c.TypeName() != owner) return;
        const RefBase* ref = FindWidgetRef(c, field, kScriptNames);
        Object* target = ref ? ref->GetObject() : nullptr;
        if (!target) return;
        // Prefer the owner whose object is live and active when several exist.
        const bool active = c.gameObject().activeInHierarchy();
        if (!found || (active && !foundActive)) {
            found = target;
            foundActive = active;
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
        ForEachWidgetField(c, kScriptNames, [&](const WidgetSlot& slot) {
            if (auto text = TextOf(slot.ref.GetObject())) {
                const std::string key = ScriptName(c, slot);
                if (!texts.contains(key)) texts[key] = *text;
            }
        });
    });
    return JsonText(texts);
}

std::string ActiveWidgetsJson(App& app) {
    std::set<std::string> names;
    ForEachComponent(app, [&](Component& c) {
        ForEachWidgetField(c, kScriptNames, [&](const WidgetSlot& slot) {
            if (GameObject* go = slot.object(); go && go->activeInHierarchy())
                names.insert(ScriptName(c, slot));
        });
    });
    return JsonText(json(std::vector<std::string>(names.begin(), names.end())));
}

std::string WidgetRectsJson(App& app) {
    json rects = json::object();
    ForEachComponent(app, [&](Component& c) {
        ForEachWidgetField(c, kScriptNames, [&](const WidgetSlot& slot) {
            GameObject* go = slot.object();
            if (!go || !go->activeInHierarchy()) return;
            const std::string key = ScriptName(c, slot);
            if (rects.contains(key)) return;
            if (const auto r = ScreenRectOfWidget(slot.ref.GetObject()))
                rects[key] = {std::lround(r->x), std::lround(r->y), std::lround(r->z), std::lround(r->w)};
        });
    });
    return rects.dump();
}

namespace {

// Which widget field names each animator, for every animator held by one: the first holder
// in scene order wins. Widget fields are bound when their panel is built, never reassigned,
// so the index follows the components that join and leave one at a time: a joining one is
// read when a trigger next asks (its Awake may still bind fields), a leaving one is dropped
// at once. The first ask reads every live component, woken or not.
class AnimatorHolders final : public FieldVisitor {
public:
    const std::string* NameOf(App& app, const Object& animator) {
        if (!built_) {
            ForEachComponent(app, [this](Component& c) { Read(c); });
            joined_.clear();
            built_ = true;
        } else if (!joined_.empty()) {
            for (const Ref<Component>& c : joined_)
                if (c) Read(*c);
            joined_.clear();
        }
        const auto it = byAnimator_.find(&animator);
        if (it == byAnimator_.end()) return nullptr;
        std::vector<Holding>& holdings = it->second;
        if (holdings.size() == 1) return &holdings.front().name;
        const auto first = std::min_element(holdings.begin(), holdings.end(), [&](const Holding& a, const Holding& b) {
            return EarlierInScenes(app, *a.holder, *b.holder);
        });
        return &first->name;
    }

    void Joined(Component& c) {
        if (built_) joined_.emplace_back(&c);
    }
    void Left(Component& c) {
        if (!built_) return;
        // Still waiting to be read: a weak Ref, gone with it.
        if (const auto held = byHolder_.find(&c); held != byHolder_.end()) {
            for (const Object* animator : held->second) {
                const auto it = byAnimator_.find(animator);
                if (it == byAnimator_.end()) continue;
                std::erase_if(it->second, [&](const Holding& h) { return h.holder == &c; });
                if (it->second.empty()) byAnimator_.erase(it);
            }
            byHolder_.erase(held);
        }
        // A dead animator's address may come back as another object.
        if (const auto it = byAnimator_.find(&c); it != byAnimator_.end()) {
            for (const Holding& h : it->second)
                if (const auto held = byHolder_.find(h.holder); held != byHolder_.end()) std::erase(held->second, &c);
            byAnimator_.erase(it);
        }
    }

    using FieldVisitor::Field;
    void Field(std::string_view name, RefBase& ref) override {
        if (IsWidgetFieldName(name)) Add(ref.GetObject(), name, -1);
    }
    void Field(std::string_view name, RefListBase& list) override {
        if (!IsWidgetFieldName(name)) return;
        for (std::size_t i = 0; i < list.Size(); ++i) Add(list.At(i).GetObject(), name, static_cast<int>(i));
    }

private:
    struct Holding {
        Component* holder;
        std::string name;  // "Class.field" or "Class.field[i]"
    };

    void Read(Component& c) {
        if (!c.IsAlive() || byHolder_.contains(&c) || !CanHold(c)) return;
        visiting_ = &c;
        c.VisitFields(*this);
        visiting_ = nullptr;
    }
    void Add(Object* target, std::string_view field, int index) {
        if (!target || !IsAnimator(*target)) return;
        std::vector<const Object*>& held = byHolder_[visiting_];
        // A holder's first field naming the animator is the one that counts.
        if (std::find(held.begin(), held.end(), target) != held.end()) return;
        held.push_back(target);
        std::string name = visiting_->TypeName() + "." + std::string(field);
        if (index >= 0) name += "[" + std::to_string(index) + "]";
        byAnimator_[target].push_back({visiting_, std::move(name)});
    }

    // Scene order: persistent scene first, then depth first in sibling order; on one object,
    // component order. Asked only of an animator that several components hold.
    static void PlaceOf(App& app, const Component& c, std::vector<std::size_t>& place) {
        place.clear();
        const GameObject* o = &c.gameObject();
        const auto& comps = o->components();
        for (std::size_t i = 0; i < comps.size(); ++i)
            if (comps[i].get() == &c) place.push_back(i);
        for (; o->parent(); o = o->parent()) {
            const GameObject* parent = o->parent();
            for (std::size_t i = 0; i < parent->childCount(); ++i)
                if (parent->GetChild(i) == o) place.push_back(i);
        }
        const Scene* scene = o->scene();
        const auto& roots = scene ? scene->roots() : app.activeScene().roots();
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == o) place.push_back(i);
        place.push_back(scene == &app.persistentScene() ? 0 : 1);
        std::reverse(place.begin(), place.end());
    }
    bool EarlierInScenes(App& app, const Component& a, const Component& b) {
        PlaceOf(app, a, placeA_);
        PlaceOf(app, b, placeB_);
        // The component index sits last, so an ancestor's holder comes before its children's.
        const std::size_t depthA = placeA_.size() - 1, depthB = placeB_.size() - 1;
        const std::size_t common = std::min(depthA, depthB);
        for (std::size_t i = 0; i < common; ++i)
            if (placeA_[i] != placeB_[i]) return placeA_[i] < placeB_[i];
        if (depthA != depthB) return depthA < depthB;
        return placeA_.back() < placeB_.back();
    }

    // Whether a component of this type has a widget field that could hold an animator: most
    // (a path's blocks, say) have none, and need no visit. A type's field table is the same
    // for all its components.
    class HolderProbe final : public FieldVisitor {
    public:
        bool canHold = false;
        using FieldVisitor::Field;
        void Field(std::string_view name, RefBase& ref) override {
            canHold = canHold || (IsWidgetFieldName(name) && ref.Accepts(&Probe()));
        }
        void Field(std::string_view name, RefListBase&) override { canHold = canHold || IsWidgetFieldName(name); }

    private:
        static Animator& Probe() {
            static Animator animator;
            return animator;
        }
    };
    // dynamic_cast, with the answer kept per class: every read asks it of every widget.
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

    std::unordered_map<const Object*, std::vector<Holding>> byAnimator_;
    std::unordered_map<const Component*, std::vector<const Object*>> byHolder_;  // what each holds
    std::vector<Ref<Component>> joined_;  // not read yet
    std::unordered_map<const std::type_info*, bool> canHold_;  // by component class
    std::unordered_map<const std::type_info*, bool> isAnimator_;  // by object class
    Component* visiting_ = nullptr;
    std::vector<std::size_t> placeA_, placeB_;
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
        ForEachWidgetField(c, kScriptNames, [&](const WidgetSlot& slot) {
            if (slot.object() != focused) return true;
            name = ScriptName(c, slot);
            return false;
        });
    });
    return JsonText(json(name.empty() ? focused->name : name));
}

void SetTriggerRecorder(App& app, std::function<void(const std::string&)> recorder) {
    if (!recorder) {
        app.listeners().trigger = nullptr;
        app.listeners().component = nullptr;
        return;
    }
    auto holders = std::make_shared<AnimatorHolders>();
    app.listeners().component = [holders](Component& c, bool joined) {
        if (joined) {
            holders->Joined(c);
        } else {
            holders->Left(c);
        }
    };
    // The entry is written into one kept buffer: recording a trigger makes no heap call.
    app.listeners().trigger = [&app, holders, recorder = std::move(recorder), entry = std::string()](
                                  const Object& animator, const std::string& trigger) mutable {
        // Named by the widget field that holds it, else by its object.
        entry.clear();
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
