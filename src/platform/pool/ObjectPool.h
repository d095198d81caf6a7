#pragma once
// Re-usable instances of object templates, so blocks, items and effects that come and go
// all run long are not rebuilt each time.
//
//     Pool().CreateStartupPools({{blockTemplate, 30}, {coinTemplate, 10}});
//     GameObject* block = Pool().Spawn(blockTemplate, pathRoot, position, rotation);
//     ...
//     Pool().Recycle(block);   // back to the pool: deactivated, parked under the pool's object
//     Pool().Recycle(dust, 1.5f);  // the same at the end of the frame 1.5 s on (an effect's life)
//
// The pool is an engine service reached through Pool(), not a scene component. Its idle
// instances are parked, inactive, under an inactive object named "ObjectPool" in the active
// scene, so they go with that scene: loading a scene (or starting a new app) empties the pool
// and forgets every pool and every spawned instance; the new scene creates its start-up pools
// again.
//
// Rules worth knowing:
// - A recycled instance comes back from Spawn as it was left: its component fields, scale and
//   children keep the values they had (only parent, local position and rotation are set, and
//   it is activated, which runs OnEnable). Reset what matters in OnEnable or after Spawn.
// - Idle instances have not been woken: a start-up pool's instances get Awake when first spawned.
// - Spawn of a template without a pool instantiates a new object each time; Recycle of such
//   an instance (or of anything the pool did not spawn) destroys it.
// - Instances destroyed by other code are skipped and forgotten.
// - Destruction goes through App::Destroy, so it takes effect at the end of the frame.
// - Once the pools and the tables of spawned instances have grown to what a run needs,
//   spawning and recycling make no heap calls (no per-frame allocations in a steady run).
#include <cstddef>
#include <limits>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <unordered_map>
#include <vector>

#include "platform/pool/SpareNodes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"

namespace tw {

struct StartupPool {
    const GameObject* templ = nullptr;
    int size = 0;
};

class ObjectPool {
public:
    // Makes sure each template has a pool with at least `size` idle instances.
    void CreateStartupPools(const std::vector<StartupPool>& pools);
    void CreatePool(const GameObject* templ, int size);
    // Gives the template an empty pool unless it has one, so that what is spawned from it from
    // now on is kept when recycled: for things made often whose first use comes late.
    void EnsurePool(const GameObject* templ) {
        if (!HasPool(templ)) CreatePool(templ, 0);
    }

    // An active instance of the template under `parent` (null: the active scene's root) at the
    // given local position and rotation: an idle one when the pool has one, else a new one.
    GameObject* Spawn(const GameObject* templ, GameObject* parent, const glm::vec3& position,
                      const glm::quat& rotation);
    // The same at the template's own local position and rotation.
    GameObject* Spawn(const GameObject* templ, GameObject* parent = nullptr);
    GameObject* Spawn(const GameObject* templ, const glm::vec3& position, const glm::quat& rotation = kIdentity) {
        return Spawn(templ, nullptr, position, rotation);
    }
    // Spawn by a component of the template; returns the matching component of the instance.
    template <class T>
    T* Spawn(const T* componentOfTemplate, GameObject* parent, const glm::vec3& position, const glm::quat& rotation) {
        if (!componentOfTemplate) return nullptr;
        const GameObject& source = componentOfTemplate->gameObject();
        GameObject* instance = Spawn(&source, parent, position, rotation);
        return instance ? static_cast<T*>(MatchingComponent(source, *componentOfTemplate, *instance)) : nullptr;
    }

    // Parks a spawned instance in its template's pool; destroys an instance the pool did not
    // spawn or whose template has no pool. Null, destroyed and already idle instances are ignored.
    void Recycle(GameObject* instance);
    // Recycles it `delay` seconds on (at once when not above 0), unless it has gone by then.
    // The wait belongs to this use of the instance: recycled sooner and spawned again, it
    // lives its new use out.
    void Recycle(GameObject* instance, float delay);
    template <class T>
    void Recycle(T* componentOfInstance) {
        if (componentOfInstance) Recycle(&componentOfInstance->gameObject());
    }
    void RecycleAll(const GameObject* templ);
    void RecycleAll();

    // Destroys the idle instances of a template; its pool stays, empty.
    void DestroyPooled(const GameObject* templ);
    // Destroys every instance of a template, spawned or idle; its pool stays, empty.
    void DestroyAll(const GameObject* templ);
    // Destroys every idle instance and forgets every pool and spawned instance; spawned
    // instances stay where they are (a later Recycle destroys them).
    void Clear();

    bool HasPool(const GameObject* templ);
    std::size_t CountPooled(const GameObject* templ);
    std::size_t CountSpawned(const GameObject* templ);
    std::size_t CountAllPooled();
    std::vector<GameObject*> GetPooled(const GameObject* templ);
    std::vector<GameObject*> GetSpawned(const GameObject* templ);
    // The template an instance was spawned from, or null.
    const GameObject* TemplateOf(const GameObject* instance);

private:
    // Everything known about one template: its idle instances (when it has a pool) and the
    // instances spawned from it, both in order so that runs repeat exactly.
    // Idle instances, oldest recycled first: a vector read from `head_`, so that taking and
    // giving back instances all run long reuses one block of storage.
    class IdleQueue {
    public:
        bool empty() const { return head_ == items_.size(); }
        std::size_t size() const { return items_.size() - head_; }
        const Ref<GameObject>& front() const { return items_[head_]; }
        void pop_front() {
            items_[head_++].Reset();
            if (empty()) clear();
        }
        void emplace_back(GameObject* instance) {
            if (head_ > 0 && items_.size() == items_.capacity()) Compact();
            items_.emplace_back(instance);
        }
        void clear() {
            items_.clear();
            head_ = 0;
        }
        template <class Pred>
        void EraseIf(Pred pred) {
            Compact();
            std::erase_if(items_, pred);
        }
        auto begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
        auto end() const { return items_.end(); }

    private:
        void Compact() {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
        std::vector<Ref<GameObject>> items_;
        std::size_t head_ = 0;
    };
    struct PoolList {
        Ref<GameObject> templ;
        bool pooled = false;  // CreatePool was called; otherwise Spawn only instantiates
        IdleQueue idle;
        std::vector<Ref<GameObject>> spawned;
    };
    struct SpawnedEntry {
        Ref<GameObject> instance;
        std::size_t list = 0;  // index into lists_
        double recycleAt = std::numeric_limits<double>::infinity();  // scaled time of a delayed Recycle
    };

    static Component* MatchingComponent(const GameObject& source, const Component& sourceComponent,
                                        const GameObject& instance);
    // Forgets everything once the pool's object is gone (scene load, new app).
    void Refresh();
    GameObject& Root();
    PoolList* FindList(const GameObject* templ);
    PoolList& ListFor(const GameObject& templ);
    SpawnedEntry* FindSpawned(const GameObject* instance);
    // The end of a delayed Recycle: only when the wait is this use's own.
    void RecycleWhenDue(GameObject& instance);
    GameObject* NewIdleInstance(const GameObject& templ);
    GameObject* TakeIdle(PoolList& list);
    void Place(GameObject& instance, GameObject* parent, const glm::vec3& position, const glm::quat& rotation);
    void Park(GameObject& instance);
    void Track(GameObject& instance, std::size_t list);
    void Untrack(const GameObject& instance);
    // Drops entries of spawned instances that other code destroyed, now and then.
    void PurgeDeadSpawned();
    void Forget();

    static constexpr std::size_t kFirstPurge = 64;

    Ref<GameObject> root_;
    bool hadRoot_ = false;
    std::vector<PoolList> lists_;
    std::unordered_map<const GameObject*, SpawnedEntry> spawned_;
    // Nodes of spawned_ whose instance went back, for the next spawn to fill in.
    std::vector<std::unordered_map<const GameObject*, SpawnedEntry>::node_type> spareNodes_;
    std::size_t purgeAt_ = kFirstPurge;
};

// The running app's object pool.
ObjectPool& Pool();

}  // namespace tw
