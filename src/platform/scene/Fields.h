#pragma once
// Fields reached by name. Each component lists its fields once, next to their declarations,
// in VisitFields(); the template loader, the layout binder, the scenario runner's dump and
// the reference remapping of Instantiate all read that one list.
#include <cstddef>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Color.h"
#include "platform/scene/Object.h"

namespace tw {

// A list of references seen through one interface, whatever the element type.
class RefListBase {
public:
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t n) = 0;
    virtual RefBase& At(std::size_t i) = 0;

protected:
    ~RefListBase() = default;
};

template <class T>
class RefListView final : public RefListBase {
public:
    explicit RefListView(std::vector<Ref<T>>& list) : list_(list) {}
    std::size_t Size() const override { return list_.size(); }
    void Resize(std::size_t n) override { list_.resize(n); }
    RefBase& At(std::size_t i) override { return list_[i]; }

private:
    std::vector<Ref<T>>& list_;
};

// An enumeration seen as its integer value plus the name of each member, so dumps and
// templates can use member names.
struct EnumField {
    std::function<int()> get;
    std::function<void(int)> set;
    const std::vector<std::string_view>& names;  // names[i] is the member of value i
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Field(std::string_view, bool&) {}
    virtual void Field(std::string_view, int&) {}
    virtual void Field(std::string_view, float&) {}
    virtual void Field(std::string_view, std::string&) {}
    virtual void Field(std::string_view, glm::vec2&) {}
    virtual void Field(std::string_view, glm::vec3&) {}
    virtual void Field(std::string_view, glm::quat&) {}
    virtual void Field(std::string_view, Color&) {}
    virtual void Field(std::string_view, EnumField) {}
    virtual void Field(std::string_view, RefBase&) {}
    virtual void Field(std::string_view, RefListBase&) {}
    virtual void Field(std::string_view, std::vector<std::string>&) {}

    // Convenience for lists of references and for enum class fields.
    template <class T>
    void List(std::string_view name, std::vector<Ref<T>>& list) {
        RefListView<T> view(list);
        Field(name, static_cast<RefListBase&>(view));
    }
    template <class E>
    void Enum(std::string_view name, E& value, const std::vector<std::string_view>& names) {
        Field(name, EnumField{[&value] { return static_cast<int>(value); },
                              [&value](int v) { value = static_cast<E>(v); }, names});
    }
};

}  // namespace tw
