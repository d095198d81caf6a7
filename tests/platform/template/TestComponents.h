#pragma once
// Small components for the template and field tests: Gadget has a field of every kind.
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/template/ComponentRegistry.h"

namespace tw::test {

enum class Mode { idle, walk, jump };
inline const std::vector<std::string_view> kModeNames{"idle", "walk", "jump"};

class Marker : public ComponentT<Marker> {
public:
    int id = 0;
    Ref<GameObject> buddy;
    void VisitFields(FieldVisitor& v) override {
        v.Field("id", id);
        v.Field("buddy", buddy);
    }
};

class Gadget : public ComponentT<Gadget> {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Color tint = Color::White();
    Mode mode = Mode::idle;
    std::vector<std::string> words;
    Ref<GameObject> target;
    Ref<Marker> marker;
    std::vector<Ref<GameObject>> stops;
    std::vector<Ref<Marker>> markers;

    // What Awake saw, so tests can check that loaders set fields before the object wakes.
    int countAtAwake = -1;
    GameObject* targetAtAwake = nullptr;
    void Awake() override {
        countAtAwake = count;
        targetAtAwake = target.Get();
    }

    void VisitFields(FieldVisitor& v) override {
        v.Field("flag", flag);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("turn", turn);
        v.Field("tint", tint);
        v.Enum("mode", mode, kModeNames);
        v.Field("words", words);
        v.Field("target", target);
        v.Field("marker", marker);
        v.List("stops", stops);
        v.List("markers", markers);
    }
};

// A component with no fields, for type checks.
class Plain : public ComponentT<Plain> {};

// A Gadget with one more field, for references and overrides that meet derived types.
class Sprinter : public ComponentT<Sprinter, Gadget> {
public:
    float stride = 1.0f;
    Ref<Gadget> pacer;
    void VisitFields(FieldVisitor& v) override {
        Gadget::VisitFields(v);
        v.Field("stride", stride);
        v.Field("pacer", pacer);
    }
};

inline void RegisterTestComponents() {
    RegisterComponentType<Gadget>("Gadget");
    RegisterComponentType<Marker>("Marker");
    RegisterComponentType<Plain>("Plain");
    RegisterComponentType<Sprinter>("Sprinter");
}

}  // namespace tw::test
