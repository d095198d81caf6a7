/*
 * Reuses instances of template objects instead of creating and destroying them each time. Each
 * template has a list of idle instances, parked under one inactive root object, and of spawned
 * ones, which are also tracked in a table by address. Spawn takes an idle instance or makes one,
 * tracks it and then places and wakes it; Recycle untracks it and parks it again, or destroys it
 * when its template has no pool. Table entries name their list by index, so lists are not removed
 * singly but dropped together with the table.
 */
#include "platform/pool/ObjectPool.h"

#include <algorithm>

#include "platform/app/App.h"
#include "platform/log/DevLog.h"

namespace tw {

ObjectPool& Pool() { return App::Current().State<ObjectPool>(); }

// --- bookkeeping --------------------------------------------------------------------------

void ObjectPool::Refresh() {
    // hadRoot_ tells a root that was destroyed by other code from one not made yet; only the
    // former makes the lists stale.
    if (hadRoot_ && !root_) Forget();
}

// Destroys nothing itself. Instances still out stay in the scene but are no longer tracked, so a
// later Recycle destroys them instead of parking them.
void ObjectPool::Forget() {
    root_.Reset();
    hadRoot_ = false;
    lists_.clear();
    spawned_.clear();
    spareNodes_.clear();
    purgeAt_ = kFirstPurge;
}

GameObject& ObjectPool::Root() {
    Refresh();
    if (!root_) {
        GameObject* root = App::Current().CreateObject("ObjectPool");
        root->SetActive(false);  // idle instances stay asleep: no lifecycle calls while parked
        root_ = root;
        hadRoot_ = true;
    }
    return *root_;
}

// The returned pointer may go stale once ListFor adds a list, so do not hold it across calls that
// can do so.
ObjectPool::PoolList* ObjectPool::FindList(const GameObject* templ) {
    Refresh();
    if (!templ) return nullptr;
    for (PoolList& list : lists_)
        if (list.templ.Get() == templ) return &list;
    return nullptr;
}

ObjectPool::PoolList& ObjectPool::ListFor(const GameObject& templ) {
    // Comes first because it may forget every list when the old root is gone, which would wipe out
    // a list found or added earlier.
    Root();
    if (PoolList* found = FindList(&templ)) return *found;
    PoolList& list = lists_.emplace_back();
    list.templ = const_cast<GameObject*>(&templ);  // Ref has no const form; the pool never changes a template
    return list;
}

ObjectPool::SpawnedEntry* ObjectPool::FindSpawned(const GameObject* instance) {
    const auto it = spawned_.find(instance);
    if (it == spawned_.end()) return nullptr;
    if (it->second.instance.Get() != instance) {  // a destroyed instance whose address came back
        spawned_.erase(it);
        return nullptr;
    }
    return &it->second;
}

void ObjectPool::Track(GameObject& instance, std::size_t list) {
    // A fresh entry for every spawn, so a recycleAt deadline from an earlier use does not carry
    // over.
    SpawnedEntry entry{Ref<GameObject>(&instance), list};
    if (const auto it = spawned_.find(&instance); it != spawned_.end()) {
        it->second = std::move(entry);
        return;
    }
    InsertReusingNode(spawned_, spareNodes_, &instance, std::move(entry));
}

void ObjectPool::Untrack(const GameObject& instance) {
    const auto it = spawned_.find(&instance);
    if (it == spawned_.end()) return;
    std::vector<Ref<GameObject>>& list = lists_[it->second.list].spawned;
    // Clears out references to destroyed instances along the way, not just this one.
    std::erase_if(list, [&](const Ref<GameObject>& r) { return !r || r.Get() == &instance; });
    auto node = spawned_.extract(it);
    node.mapped().instance.Reset();
    // The emptied map node is kept for Track to use again, which saves an allocation on the next
    // spawn.
    spareNodes_.push_back(std::move(node));
}

// Instances destroyed by other code leave dead entries behind. Sweeping only when the table has
// doubled keeps the cost per spawn low: if 300 entries survive, the next sweep waits for 600, or
// for kFirstPurge if that is larger.
void ObjectPool::PurgeDeadSpawned() {
    if (spawned_.size() < purgeAt_) return;
    std::erase_if(spawned_, [](const auto& entry) { return !entry.second.instance; });
    for (PoolList& list : lists_) std::erase_if(list.spawned, [](const Ref<GameObject>& r) { return !r; });
    purgeAt_ = std::max(kFirstPurge, spawned_.size() * 2);
}

// Matches by position, so it holds only while the instance has its components in the same order as
// the source. Returns null when the component is not on the source or the instance has too few.
Component* ObjectPool::MatchingComponent(const GameObject& source, const Component& sourceComponent,
                                         const GameObject& instance) {
    const auto& from = source.components();
    const auto& to = instance.components();
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i].get() == &sourceComponent) return to[i].get();
    return nullptr;
}

// --- instances ------------------------------------------------------------------------------

GameObject* ObjectPool::NewIdleInstance(const GameObject& templ) {
    GameObject* instance = App::Current().Instantiate(templ, &Root());
    // Its own active flag must be off too. Otherwise Place would wake it on leaving the inactive
    // root, before its position is set.
    instance->SetActive(false);
    return instance;
}

// Takes from the front while Recycle adds at the back, so the instance idle the longest is reused
// first.
GameObject* ObjectPool::TakeIdle(PoolList& list) {
    while (!list.idle.empty()) {
        const Ref<GameObject> candidate = list.idle.front();
        list.idle.pop_front();
        // Skip instances destroyed, or taken out of the pool, by other code.
        if (candidate && candidate->parent() == root_.Get()) return candidate.Get();
    }
    return nullptr;
}

void ObjectPool::Place(GameObject& instance, GameObject* parent, const glm::vec3& position,
                       const glm::quat& rotation) {
    // A destroyed parent counts as none, and the position and rotation then apply without a
    // parent.
    if (parent && !parent->IsAlive()) parent = nullptr;
    instance.SetParent(parent);
    instance.transform.localPosition = position;
    instance.transform.localRotation = rotation;
    instance.SetActive(true);  // Awake (first time) and OnEnable see the final place
}

void ObjectPool::Park(GameObject& instance) {
    // Reparent first: the move under the inactive root disables the instance, and a Recycle
    // from its OnDisable then finds it already parked.
    instance.SetParent(&Root());
    instance.SetActive(false);
}

void ObjectPool::CreateStartupPools(const std::vector<StartupPool>& pools) {
    for (const StartupPool& p : pools) CreatePool(p.templ, p.size);
}

// Tops the pool up to size rather than adding size more: with 3 idle and size 5 it makes 2, and
// with size 2 it makes none. Instances of this template spawned before the pool existed can be
// parked from now on.
void ObjectPool::CreatePool(const GameObject* templ, int size) {
    if (!templ || !templ->IsAlive()) {
        Log("ObjectPool.CreatePool: no template");
        return;
    }
    PoolList* list = &ListFor(*templ);
    list->pooled = true;
    // Instances destroyed or moved elsewhere must go first, or they would count towards the wanted
    // number.
    list->idle.EraseIf([this](const Ref<GameObject>& r) { return !r || r->parent() != root_.Get(); });
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, size));
    while (list->idle.size() < wanted) {
        GameObject* instance = NewIdleInstance(*templ);
        list = FindList(templ);  // instantiating never adds lists, but stay safe against it
        list->idle.emplace_back(instance);
    }
    // The tables of spawned instances get room for the whole pool out at once.
    list->spawned.reserve(wanted);
    // The table is shared by all templates, so it needs the sum of the lists' room: pools of 20
    // and 30 call for at least 50.
    std::size_t room = 0;
    for (const PoolList& each : lists_) room += each.spawned.capacity();
    spawned_.reserve(room);
}

GameObject* ObjectPool::Spawn(const GameObject* templ, GameObject* parent, const glm::vec3& position,
                              const glm::quat& rotation) {
    if (!templ || !templ->IsAlive()) {
        Log("ObjectPool.Spawn: no template");
        return nullptr;
    }
    PurgeDeadSpawned();
    PoolList* list = &ListFor(*templ);
    // A template without a pool gets a new instance each time, but is still tracked so that
    // RecycleAll and TemplateOf find it.
    GameObject* instance = list->pooled ? TakeIdle(*list) : nullptr;
    if (!instance) instance = NewIdleInstance(*templ);
    const std::size_t index = static_cast<std::size_t>(list - lists_.data());
    lists_[index].spawned.emplace_back(instance);
    Track(*instance, index);
    // Tracked before it wakes, so its Awake or OnEnable may already recycle it.
    const Ref<GameObject> alive(instance);
    Place(*instance, parent, position, rotation);
    // Null when a handler destroyed the instance as it woke.
    return alive.Get();
}

// Uses the template's own local position and rotation. A null template is passed on before it is
// read, so the other overload logs it.
GameObject* ObjectPool::Spawn(const GameObject* templ, GameObject* parent) {
    if (!templ) return Spawn(templ, parent, glm::vec3(0.0f), kIdentity);
    return Spawn(templ, parent, templ->transform.localPosition, templ->transform.localRotation);
}

void ObjectPool::Recycle(GameObject* instance) {
    Refresh();
    if (!instance || !instance->IsAlive()) return;
    const SpawnedEntry* entry = FindSpawned(instance);
    if (!entry) {
        // Makes a second Recycle of the same instance harmless; anything else that is not tracked
        // is destroyed.
        if (root_ && instance->parent() == root_.Get()) return;  // already idle
        App::Current().Destroy(instance);
        return;
    }
    // Read before Untrack, which takes the entry out of the table.
    const std::size_t index = entry->list;
    Untrack(*instance);
    PoolList& list = lists_[index];
    // Without its template a list can no longer be found by Spawn, so parking the instance there
    // would only strand it.
    if (!list.pooled || !list.templ) {
        App::Current().Destroy(instance);
        return;
    }
    list.idle.emplace_back(instance);
    Park(*instance);
}

void ObjectPool::Recycle(GameObject* instance, float delay) {
    if (delay <= 0.0f) {
        Recycle(instance);
        return;
    }
    if (!instance || !instance->IsAlive()) return;
    App& app = App::Current();
    // The earliest deadline wins: at time 10, delays of 5 and then 2 give 12. An instance that is
    // not tracked has no deadline and goes to plain Recycle when the wait ends.
    if (SpawnedEntry* entry = FindSpawned(instance))
        entry->recycleAt = std::min(entry->recycleAt, app.clock().time + static_cast<double>(delay));
    app.Later(instance, delay, [](GameObject& due) { Pool().RecycleWhenDue(due); });
}

// Waits are not cancelled by an early Recycle, so old ones still arrive. If an instance due at 15
// is recycled and spawned again with a deadline of 18, the wait ending at 15 is ignored.
void ObjectPool::RecycleWhenDue(GameObject& instance) {
    Refresh();
    // The app's own test of a due wait, so the two agree on the frame.
    if (const SpawnedEntry* entry = FindSpawned(&instance); entry && entry->recycleAt > App::Current().clock().time + 1e-6)
        return;  // a wait of an earlier use: this one was spawned again since
    Recycle(&instance);
}

void ObjectPool::RecycleAll(const GameObject* templ) {
    PoolList* list = FindList(templ);
    if (!list) return;
    // Works on a copy, because Recycle removes entries from the list being walked. Each reference
    // is tested again in the loop, as handlers may destroy other instances.
    const std::vector<Ref<GameObject>> spawned = list->spawned;
    for (const Ref<GameObject>& r : spawned)
        if (r) Recycle(r.Get());
}

void ObjectPool::RecycleAll() {
    Refresh();
    // Goes by index and reads the size anew each round, since handlers that run during Recycle may
    // spawn and add lists.
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        const std::vector<Ref<GameObject>> spawned = lists_[i].spawned;
        for (const Ref<GameObject>& r : spawned)
            if (r) Recycle(r.Get());
    }
}

// Empties the pool without ending it: pooled stays set, so spawned instances still return here
// when recycled.
void ObjectPool::DestroyPooled(const GameObject* templ) {
    PoolList* list = FindList(templ);
    if (!list) return;
    std::vector<GameObject*> idle;
    for (const Ref<GameObject>& r : list->idle)
        if (r) idle.push_back(r.Get());
    list->idle.clear();
    for (GameObject* o : idle) App::Current().Destroy(o);
}

void ObjectPool::DestroyAll(const GameObject* templ) {
    PoolList* list = FindList(templ);
    if (!list) return;
    const std::vector<Ref<GameObject>> spawned = std::move(list->spawned);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    list->spawned.clear();
    for (const Ref<GameObject>& r : spawned) {
        if (!r) continue;
        spawned_.erase(r.Get());
        App::Current().Destroy(r.Get());
    }
    DestroyPooled(templ);
}

void ObjectPool::Clear() {
    Refresh();
    if (root_) App::Current().Destroy(root_.Get());  // takes every idle instance with it
    Forget();
}

// --- queries ----------------------------------------------------------------------------------

bool ObjectPool::HasPool(const GameObject* templ) {
    const PoolList* list = FindList(templ);
    // A list alone is not proof of a pool, since Spawn makes one for any template.
    return list && list->pooled;
}

std::vector<GameObject*> ObjectPool::GetPooled(const GameObject* templ) {
    std::vector<GameObject*> out;
    if (PoolList* list = FindList(templ))
        for (const Ref<GameObject>& r : list->idle)
            if (r && r->parent() == root_.Get()) out.push_back(r.Get());
    return out;
}

std::vector<GameObject*> ObjectPool::GetSpawned(const GameObject* templ) {
    std::vector<GameObject*> out;
    if (PoolList* list = FindList(templ))
        for (const Ref<GameObject>& r : list->spawned)
            if (r) out.push_back(r.Get());
    return out;
}

std::size_t ObjectPool::CountPooled(const GameObject* templ) { return GetPooled(templ).size(); }

std::size_t ObjectPool::CountSpawned(const GameObject* templ) { return GetSpawned(templ).size(); }

std::size_t ObjectPool::CountAllPooled() {
    Refresh();
    std::size_t n = 0;
    for (const PoolList& list : lists_)
        for (const Ref<GameObject>& r : list.idle)
            if (r && r->parent() == root_.Get()) ++n;
    return n;
}

// Null for idle or unknown instances, and also when the template itself has been destroyed.
const GameObject* ObjectPool::TemplateOf(const GameObject* instance) {
    Refresh();
    const SpawnedEntry* entry = FindSpawned(instance);
    return entry ? lists_[entry->list].templ.Get() : nullptr;
}

}  // namespace tw
