#pragma once
// Base of everything that lives in a scene (objects and their components), and the weak
// reference through which the game points at them: a Ref reads as null once its target
// has been destroyed, so a champion, tombstone or preview that comes and goes never dangles.
#include <memory>

namespace tw {

class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    // A copy is a new object with its own life.
    Object(const Object&) : alive_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    bool IsAlive() const { return alive_ != nullptr; }
    std::weak_ptr<char> LifeToken() const { return alive_; }

protected:
    // Every Ref to this object reads as null from now on.
    void EndLife() { alive_.reset(); }

private:
    std::shared_ptr<char> alive_;
};

// Untyped part of a reference, so field tables can visit and remap any Ref.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* target) { Reset(target); }

    Object* GetObject() const { return token_.expired() ? nullptr : target_; }
    void Reset(Object* target = nullptr) {
        target_ = target;
        token_ = target ? target->LifeToken() : std::weak_ptr<char>();
    }
    explicit operator bool() const { return GetObject() != nullptr; }
    // Whether an object of the referenced type could be stored here (for loaders).
    virtual bool Accepts(Object* candidate) const = 0;

protected:
    ~RefBase() = default;

private:
    Object* target_ = nullptr;
    std::weak_ptr<char> token_;
};

template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(AsObject(target)) {}

    T* Get() const { return static_cast<T*>(FromObject(GetObject())); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    bool Accepts(Object* candidate) const override {
        return candidate == nullptr || dynamic_cast<T*>(candidate) != nullptr;
    }
    // Stores candidate when it is of the right type; returns whether it was stored.
    bool Assign(Object* candidate) {
        if (!Accepts(candidate)) return false;
        Reset(candidate);
        return true;
    }

private:
    static Object* AsObject(T* p) { return p; }
    // Only objects of type T are ever stored (see Assign), so the cast is safe.
    static T* FromObject(Object* o) { return static_cast<T*>(o); }
};

}  // namespace tw
