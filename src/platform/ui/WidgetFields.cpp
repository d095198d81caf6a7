#include "platform/ui/WidgetFields.h"

#include <mutex>

#include "platform/animation/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace tw {

namespace {

struct KindEntry {
    WidgetKind kind;
    std::unique_ptr<Object> probe;
    std::function<bool(const Object*)> is;
};

template <class T>
KindEntry Entry(WidgetKind kind) {
    return {kind, std::make_unique<T>(), [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }};
}

struct Registry {
    std::mutex mutex;
    std::vector<KindEntry> entries;

    Registry() {
        entries.push_back(Entry<Text>(WidgetKind::text));
        entries.push_back(Entry<Button>(WidgetKind::button));
        entries.push_back(Entry<Image>(WidgetKind::image));
        entries.push_back(Entry<Slider>(WidgetKind::slider));
        entries.push_back(Entry<InputField>(WidgetKind::inputField));
        entries.push_back(Entry<Animator>(WidgetKind::animator));
        entries.push_back(Entry<GameObject>(WidgetKind::gameObject));
        entries.push_back(Entry<CanvasGroup>(WidgetKind::canvasGroup));
        entries.push_back(Entry<RectTransform>(WidgetKind::rectTransform));
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The kind of a reference slot: from the type it stores when that names exactly one kind,
// else from what it points at.
std::optional<WidgetKind> KindOf(const RefBase& slot) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::optional<WidgetKind> byType;
    bool several = false;
    for (const KindEntry& e : r.entries) {
        if (!slot.Accepts(e.probe.get())) continue;
        if (byType && *byType != e.kind) several = true;
        byType = e.kind;
    }
    if (byType && !several) return byType;
    const Object* target = slot.GetObject();
    if (!target) return std::nullopt;
    for (const KindEntry& e : r.entries)
        if (e.is(target)) return e.kind;
    if (const auto* c = dynamic_cast<const Component*>(target); c && c->TypeName() == "Animator")
        return WidgetKind::animator;
    return std::nullopt;
}

class Lister final : public FieldVisitor {
public:
    using FieldVisitor::Field;
    std::vector<WidgetField> found;

    void Field(std::string_view name, RefBase& ref) override { Add(std::string(name), ref); }
    void Field(std::string_view name, RefListBase& list) override {
        for (std::size_t i = 0; i < list.Size(); ++i)
            Add(std::string(name) + "[" + std::to_string(i) + "]", list.At(i));
    }

private:
    void Add(std::string name, RefBase& ref) {
        if (const std::optional<WidgetKind> kind = KindOf(ref)) found.push_back({std::move(name), *kind, &ref});
    }
};

}  // namespace

std::string_view WidgetKindName(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::text: return "text";
        case WidgetKind::button: return "button";
        case WidgetKind::image: return "image";
        case WidgetKind::slider: return "slider";
        case WidgetKind::inputField: return "inputField";
        case WidgetKind::animator: return "animator";
        case WidgetKind::gameObject: return "gameObject";
        case WidgetKind::canvasGroup: return "canvasGroup";
        case WidgetKind::rectTransform: return "rectTransform";
    }
    return "?";
}

GameObject* WidgetField::object() const {
    Object* t = target();
    if (auto* o = dynamic_cast<GameObject*>(t)) return o;
    if (auto* c = dynamic_cast<Component*>(t); c && c->HasOwner()) return &c->gameObject();
    return nullptr;
}

std::vector<WidgetField> ListWidgetFields(Component& component) {
    Lister lister;
    component.VisitFields(lister);
    return std::move(lister.found);
}

std::optional<WidgetField> FindWidgetField(Component& component, std::string_view name) {
    for (WidgetField& f : ListWidgetFields(component))
        if (f.name == name) return f;
    return std::nullopt;
}

void RegisterWidgetKind(WidgetKind kind, std::unique_ptr<Object> probe, std::function<bool(const Object*)> is) {
    if (!probe || !is) return;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.entries.push_back({kind, std::move(probe), std::move(is)});
}

}  // namespace tw
