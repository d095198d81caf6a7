#pragma once
// Small components for the animation tests: one that records the operations animation
// events call, and stand-ins for a renderer and a canvas group that tracks reach only
// through their field tables (the animator knows no concrete graphics or UI class).
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/scene/Color.h"

namespace tw::animtest {

class EventRecorder : public ComponentT<EventRecorder> {
public:
    std::vector<std::string> calls;
    std::vector<std::int64_t> frames;     // frame of each call
    std::set<std::string> refused;        // operations it does not know
    std::function<void(std::string_view)> onCall;  // side effect run after recording

    bool Call(std::string_view op) override {
        if (refused.contains(std::string(op))) return false;
        calls.emplace_back(op);
        frames.push_back(App::TryCurrent() ? Time::frameCount() : 0);
        if (onCall) onCall(op);
        return true;
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class MeshRenderer : public ComponentT<MeshRenderer> {
public:
    Color color = Color::White();
    bool castShadows = true;
    std::string material = "default";
    void VisitFields(FieldVisitor& v) override {
        v.Field("color", color);
        v.Field("castShadows", castShadows);
        v.Field("material", material);
    }
};

class CanvasGroup : public ComponentT<CanvasGroup> {
public:
    float alpha = 1.0f;
    int layer = 0;
    glm::vec2 offset{0.0f};
    void VisitFields(FieldVisitor& v) override {
        v.Field("alpha", alpha);
        v.Field("layer", layer);
        v.Field("offset", offset);
    }
};

// An object with an animator playing the given controller text and an event recorder.
struct Rig {
    GameObject* object = nullptr;
    Animator* animator = nullptr;
    EventRecorder* events = nullptr;
};

inline Rig MakeRig(App& app, std::string_view controllerJson, const std::string& name = "rig") {
    Rig rig;
    app.BeginConstruction();
    rig.object = app.CreateObject(name);
    rig.animator = rig.object->AddComponent<Animator>();
    rig.events = rig.object->AddComponent<EventRecorder>();
    rig.animator->SetControllerText(controllerJson, name);
    app.EndConstruction();
    return rig;
}

}  // namespace tw::animtest
