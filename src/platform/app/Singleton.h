#pragma once
// Managers that live as long as the process. The first scene object of a manager's type
// becomes the instance and is kept across scene loads; a later duplicate destroys its own
// object; a lookup before any object has registered finds the existing object of that
// type in the scene and registers it.
#include <typeindex>

#include "platform/app/App.h"

namespace tw {

template <class T>
class Singleton : public ComponentT<T> {
public:
    static T* Instance() {
        App* app = App::TryCurrent();
        if (!app) return nullptr;
        if (Component* c = app->GetSingleton(typeid(T))) return static_cast<T*>(c);
        T* found = app->FindObjectOfType<T>(true);
        if (found) app->SetSingleton(typeid(T), found);
        return found;
    }

    // Registers, or destroys a duplicate; then OnSingletonAwake runs for the instance.
    void Awake() final {
        App& app = App::Current();
        Component* existing = app.GetSingleton(typeid(T));
        if (existing && existing != this) {
            app.Destroy(&this->gameObject());
            return;
        }
        app.SetSingleton(typeid(T), this);
        app.DontDestroyOnLoad(&this->gameObject());
        OnSingletonAwake();
    }

protected:
    virtual void OnSingletonAwake() {}
};

}  // namespace tw
