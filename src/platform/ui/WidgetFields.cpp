/*
 * Tells which fields of a component refer to widgets and finds one by name. A registry holds a
 * probe object and a type test per kind; WidgetKindOf asks a reference which probes it accepts and
 * turns to its target when that leaves the kind unclear. Walk takes the fields from VisitFields,
 * filters them by rule and wanted name, and hands slots to a callback, on which the list and find
 * functions are built. One mutex guards the registry for the whole process.
 */
#include "platform/ui/WidgetFields.h"

#include <charconv>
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

    // Order matters for the target test in WidgetKindOf, where the first matching entry wins;
    // kinds registered later come after these.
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

// The index of "field[i]" after the field's name, written as a plain number the way
// Name() writes it: no sign, no leading zeros, nothing around it.
std::optional<std::size_t> IndexAfter(std::string_view field, std::string_view wanted) {
    if (!wanted.starts_with(field)) return std::nullopt;
    const std::string_view rest = wanted.substr(field.size());
    // The shortest index has three characters, as in [0]. For button_choice[2] the rest is [2] and
    // the digits are 2; the bare list name leaves an empty rest and gives none.
    if (rest.size() < 3 || rest.front() != '[' || rest.back() != ']') return std::nullopt;
    const std::string_view digits = rest.substr(1, rest.size() - 2);
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    std::size_t i = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
    // The error code catches missing digits and a number too large for size_t; the end check
    // catches text after the digits, as in 2x.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return i;
}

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

bool IsWidgetFieldName(std::string_view name) {
    // The first underscore decides: text_score has it at 4 and passes, _text_score has it at 0 and
    // fails despite the later one.
    const auto bar = name.find('_');
    return bar != std::string_view::npos && bar > 0;
}

std::optional<WidgetKind> WidgetKindOf(const RefBase& ref) {
    Registry& r = TheRegistry();
    // Held while Accepts and the type tests run, and not recursive, so a registered test must not
    // call WidgetKindOf or RegisterWidgetKind.
    std::lock_guard lock(r.mutex);
    std::optional<WidgetKind> byType;
    bool several = false;
    for (const KindEntry& e : r.entries) {
        if (!ref.Accepts(e.probe.get())) continue;
        // Two entries of the same kind are no conflict. A reference that accepts both the Text and
        // the Button probe is one, and then only its target can settle the kind.
        if (byType && *byType != e.kind) several = true;
        byType = e.kind;
    }
    if (byType && !several) return byType;
    const Object* target = ref.GetObject();
    if (!target) return std::nullopt;
    for (const KindEntry& e : r.entries)
        if (e.is(target)) return e.kind;
    if (const auto* c = dynamic_cast<const Component*>(target); c && c->TypeName() == "Animator")
        return WidgetKind::animator;
    return std::nullopt;
}

std::string WidgetSlot::Name() const {
    std::string name;
    AppendName(name);
    return name;
}

void WidgetSlot::AppendName(std::string& out) const {
    out += field;
    if (!index) return;
    out += '[';
    // A 64-bit index has at most 20 digits, so it fits and the error code goes unread.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *index);
    out.append(digits, end);
    out += ']';
}

namespace widget_fields {

bool Walk::Counts(std::string_view name, const RefBase& ref) const {
    return rule_ == WidgetRule::named ? IsWidgetFieldName(name) : WidgetKindOf(ref).has_value();
}

void Walk::Field(std::string_view name, RefBase& ref) {
    if (done_ || (!only_.empty() && name != only_) || !Counts(name, ref)) return;
    // A named search ends at its first match, whatever the visit returns; without a name only a
    // false return ends the walk.
    done_ = !Visit({name, std::nullopt, ref}) || !only_.empty();
}

void Walk::Field(std::string_view name, RefListBase& list) {
    if (done_ || (rule_ == WidgetRule::named && !IsWidgetFieldName(name))) return;
    if (!only_.empty()) {
        const std::optional<std::size_t> i = IndexAfter(name, only_);
        if (!i || *i >= list.Size() || !Counts(name, list.At(*i))) return;
        Visit({name, i, list.At(*i)});
        done_ = true;
        return;
    }
    for (std::size_t i = 0; i < list.Size() && !done_; ++i)
        if (Counts(name, list.At(i))) done_ = !Visit({name, i, list.At(i)});
}

}  // namespace widget_fields

GameObject* WidgetObject(Object* target) {
    if (auto* o = dynamic_cast<GameObject*>(target)) return o;
    if (auto* c = dynamic_cast<Component*>(target); c && c->HasOwner()) return &c->gameObject();
    return nullptr;
}

std::vector<WidgetField> ListWidgetFields(Component& component) {
    std::vector<WidgetField> found;
    ForEachWidgetField(component, WidgetRule::typed, [&](const WidgetSlot& slot) {
        // The typed rule lets through only references with a kind, so the optional holds a value
        // here.
        found.push_back({slot.Name(), *WidgetKindOf(slot.ref), &slot.ref});
    });
    return found;
}

RefBase* FindWidgetRef(Component& component, std::string_view name, WidgetRule rule) {
    RefBase* found = nullptr;
    // To the walk an empty name means every field, so the last match would be returned instead of
    // none.
    if (name.empty()) return found;
    ForEachWidgetField(component, rule, [&](const WidgetSlot& slot) { found = &slot.ref; }, name);
    return found;
}

std::optional<WidgetField> FindWidgetField(Component& component, std::string_view name) {
    RefBase* ref = FindWidgetRef(component, name, WidgetRule::typed);
    if (!ref) return std::nullopt;
    return WidgetField{std::string(name), *WidgetKindOf(*ref), ref};
}

void RegisterWidgetKind(WidgetKind kind, std::unique_ptr<Object> probe, std::function<bool(const Object*)> is) {
    if (!probe || !is) return;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // A field that had one clear kind becomes ambiguous if it also accepts a new probe of another
    // kind; its target then decides.
    r.entries.push_back({kind, std::move(probe), std::move(is)});
}

}  // namespace tw
