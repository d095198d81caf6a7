#include "platform/app/App.h"

#include "platform/app/DataFolder.h"
#include "platform/random/Utils.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>

namespace tw {

namespace {
App* g_current = nullptr;

std::string NativePlatform() {
#if defined(_WIN32)
    return "windows";
#elif defined(__APPLE__)
    return "macos";
#else
    return "linux";
#endif
}

std::string DefaultDataDir() {
    if (auto folder = UserDataFolder()) return *folder;
    throw std::runtime_error(
        "cannot find a home folder for the player's data (HOME is not set and the password database has no "
        "entry for this user); give one with --data-dir");
}

std::string DefaultAssetDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    if (const char* env = std::getenv("TW_ASSETS"); env && *env) return env;
    return TW_SOURCE_ASSETS;
}
}  // namespace

App::App(AppConfig config) : config_(std::move(config)) {
    // Before the app becomes current: this may stop the program.
    if (config_.dataDir.empty()) config_.dataDir = DefaultDataDir();
    assert(g_current == nullptr && "one app at a time");
    g_current = this;
    previousLog_ = DevLog::Current();
    DevLog::SetCurrent(&log_);
    if (config_.platform.empty()) config_.platform = NativePlatform();
    if (config_.cacheDir.empty()) config_.cacheDir = (std::filesystem::path(config_.dataDir) / "cache").string();
    if (config_.assetDir.empty()) config_.assetDir = DefaultAssetDir();
    active_ = std::make_unique<Scene>("", true);
    if (config_.seed) SeedAll(*config_.seed);
}

App::~App() {
    // Tear the scenes down with their lifecycle calls, then free everything.
    scheduler_.Clear();
    for (Scene* s : {active_.get(), &persistent_}) {
        std::vector<GameObject*> roots;
        for (auto& r : s->roots()) roots.push_back(r.get());
        for (GameObject* r : roots) DestroyImmediate(r);
    }
    scheduler_.Clear();
    graveyard_.clear();
    templates_.ReleaseAll();
    ReleaseRecycledFrames();
    DevLog::SetCurrent(previousLog_);
    g_current = nullptr;
}

App& App::Current() {
    assert(g_current && "no app is running");
    return *g_current;
}
App* App::TryCurrent() { return g_current; }

std::string App::version() { return TW_VERSION; }

// --- services ---------------------------------------------------------------

void App::ReadAsset(const std::string& relativePath, std::function<void(bool, std::string)> done) {
    namespace fs = std::filesystem;
    const fs::path rel(relativePath);
    std::string data;
    bool ok = false;
    // Only files inside the asset folder are read.
    if (!rel.is_absolute() && std::none_of(rel.begin(), rel.end(), [](const fs::path& p) { return p == ".."; })) {
        std::ifstream in(fs::path(config_.assetDir) / rel, std::ios::binary);
        if (in) {
            std::ostringstream ss;
            ss << in.rdbuf();
            data = ss.str();
            ok = true;
        }
    }
    if (!ok) Log("asset not found: " + relativePath);
    Post([done = std::move(done), ok, data = std::move(data)]() mutable { done(ok, std::move(data)); });
}

bool App::OpenURL(const std::string& url) {
    if (services_.openUrl) return services_.openUrl(url);
    Log("OpenURL: no handler for " + url);
    return false;
}

void App::Quit() { quitRequested_ = true; }

std::unique_ptr<AdvertBackend> App::SetAdverts(std::unique_ptr<AdvertBackend> backend) {
    if (!backend) backend = std::make_unique<NoAdverts>();
    std::swap(backend, adverts_);
    return backend;
}

std::unique_ptr<GameServiceBackend> App::SetGameService(std::unique_ptr<GameServiceBackend> backend) {
    if (!backend) backend = std::make_unique<NoGameService>();
    std::swap(backend, gameService_);
    return backend;
}

void App::SetFocus(bool hasFocus) { focusChanges_.push_back(hasFocus); }

void App::Post(std::function<void()> work) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(work));
}

// --- scenes -----------------------------------------------------------------

void App::RegisterScene(const std::string& name, std::function<void()> build) {
    sceneBuilders_[name] = std::move(build);
}

void App::LoadScene(const std::string& name) {
    if (inFrame_) {
        pendingScene_ = name;
    } else {
        DoLoadScene(name);
    }
}

void App::DoLoadScene(const std::string& name) {
    std::vector<GameObject*> roots;
    for (auto& r : active_->roots()) roots.push_back(r.get());
    for (GameObject* r : roots) DestroyImmediate(r);
    // The old scene's objects are in the graveyard; the new scene starts empty.
    active_ = std::make_unique<Scene>(name, true);
    GameObject::HierarchyEdited();
    auto it = sceneBuilders_.find(name);
    if (it == sceneBuilders_.end()) {
        Log("scene not found: " + name);
        return;
    }
    BeginConstruction();
    it->second();
    EndConstruction();
}

// --- objects ----------------------------------------------------------------

GameObject* App::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        raw->RefreshActiveInHierarchy();
        GameObject::HierarchyEdited();
        parent->children_.push_back(std::move(object));
    } else {
        active_->Adopt(std::move(object));
    }
    return raw;
}

GameObject* App::CreateTemplate(std::string name) { return templates_.Adopt(std::make_unique<GameObject>(std::move(name))); }

GameObject* App::Instantiate(const GameObject& original, GameObject* parent) {
    std::unique_ptr<GameObject> copy = original.CloneTree();
    GameObject* raw = copy.get();
    if (parent) {
        raw->parent_ = parent;
        raw->RefreshActiveInHierarchy();
        GameObject::HierarchyEdited();
        parent->children_.push_back(std::move(copy));
    } else {
        active_->Adopt(std::move(copy));
    }
    OnHierarchyChanged(*raw, false);
    return raw;
}

void App::Destroy(GameObject* object, float delay) {
    if (!object || !object->IsAlive()) return;
    if (delay > 0.0f) {
        delayedDestroy_.push_back({Ref<GameObject>(object), clock_.time + delay});
    } else {
        pendingDestroy_.emplace_back(object);
    }
}

void App::Later(GameObject* object, float delay, void (*action)(GameObject&)) {
    if (!object || !object->IsAlive() || !action) return;
    delayedDestroy_.push_back({Ref<GameObject>(object), clock_.time + std::max(0.0f, delay), action});
}

void App::DestroyImmediate(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    DestroyTree(*object);
    if (!object->IsAlive()) {
        if (auto owned = object->DetachFromOwner()) graveyard_.push_back(std::move(owned));
    }
}

void App::DestroyTree(GameObject& object) {
    // Disable and destroy callbacks first, while every object of the tree still reads alive.
    if (object.IsLive() && object.activeInHierarchy()) DeactivateTree(object);
    std::vector<GameObject*> stack{&object}, order;
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    for (GameObject* o : order) {
        if (!o->IsAlive()) continue;
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (!c->IsAlive()) continue;
            scheduler_.StopAllOf(*c);
            if (c->awoken_) c->OnDestroy();
        }
    }
    EndTreeLife(object);
}

void App::EndTreeLife(GameObject& object) {
    for (auto& c : object.components_) {
        if (!c->IsAlive()) continue;
        scheduler_.StopAllOf(*c);
        GameObject::HierarchyEdited();
        if (c->awoken_) ++componentGeneration_;
        LeaveFrameLists(*c);
        if (listeners_.component) listeners_.component(*c, false);
        // One still waiting for its Start is freed with its object.
        if (c->startSlot_ >= 0) pendingStart_[static_cast<std::size_t>(c->startSlot_)] = nullptr;
        c->startSlot_ = -1;
        c->EndComponentLife();
    }
    for (auto& child : object.children_) EndTreeLife(*child);
    object.EndObjectLife();
}

void App::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == &persistent_ || root->scene_ != active_.get()) return;
    persistent_.Adopt(active_->Release(root));
}

GameObject* App::FindWithTag(std::string_view tag) const {
    for (GameObject* o : LiveObjects())
        if (o->tag == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> App::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (GameObject* o : LiveObjects())
        if (o->tag == tag && o->activeInHierarchy()) found.push_back(o);
    return found;
}

const std::vector<GameObject*>& App::LiveObjects() const {
    if (liveObjectsGeneration_ == GameObject::hierarchyGeneration_) return liveObjects_;
    liveObjects_.clear();
    std::vector<GameObject*>& stack = liveStack_;  // kept: the scenes change every step of a run
    stack.clear();
    for (const Scene* s : {&persistent_, static_cast<const Scene*>(active_.get())}) {
        for (auto it = s->roots().rbegin(); it != s->roots().rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->IsAlive()) continue;
            liveObjects_.push_back(o);
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
        }
    }
    liveObjectsGeneration_ = GameObject::hierarchyGeneration_;
    return liveObjects_;
}

void App::EndConstruction() {
    if (--constructionDepth_ > 0) return;
    ActivateConstructed();
}

// Only the trees the batch touched are walked (a step's dust puff need not visit the whole
// path), in scene order as ever; the others have nothing waiting.
void App::ActivateConstructed() {
    std::vector<Ref<GameObject>> touched = std::move(constructed_);
    constructed_.clear();
    std::unordered_set<const GameObject*> touchedRoots;
    for (const Ref<GameObject>& o : touched) {
        if (!o) continue;
        const GameObject* root = o.Get();
        while (root->parent_) root = root->parent_;
        touchedRoots.insert(root);
    }
    if (touchedRoots.empty()) return;
    for (Scene* s : {&persistent_, active_.get()}) {
        std::vector<Ref<GameObject>> roots;
        for (auto& r : s->roots())
            if (touchedRoots.contains(r.get())) roots.emplace_back(r.get());
        for (auto& r : roots)
            if (r && r->activeSelf()) ActivateTree(*r);
    }
}

// --- lifecycle --------------------------------------------------------------

void App::OnHierarchyChanged(GameObject& object, bool wasActiveLive) {
    if (!object.IsAlive()) return;
    const bool now = object.IsLive() && object.activeInHierarchy();
    if (constructionDepth_ > 0) {
        // Waking waits for the batch's end; going to sleep does not, or the batch's walk,
        // which enters only active trees, would leave the sleeper enabled.
        if (wasActiveLive && !now) DeactivateTree(object);
        constructed_.emplace_back(&object);
        return;
    }
    if (now) {
        ActivateTree(object);
    } else if (wasActiveLive) {
        DeactivateTree(object);
    }
}

void App::RegisterComponent(Component& c) {
    ++componentGeneration_;
    c.frameHooks_ = c.FrameHooks();
    if (listeners_.component) listeners_.component(c, true);
}

// The frame lists hold exactly the components between their OnEnable and their OnDisable:
// one joins at the end of each list its hooks ask for and leaves a blank in its slot, so
// the frame walks what is awake and enabled, never the pooled and the far behind.
void App::MarkEnabled(Component& c) {
    c.enableCalled_ = true;
    const bool listed[kFrameLists] = {true, (c.frameHooks_ & Component::kFixedUpdate) != 0,
                                      (c.frameHooks_ & Component::kUpdate) != 0,
                                      (c.frameHooks_ & Component::kOnAnimate) != 0};
    for (std::size_t i = 0; i < kFrameLists; ++i)  // none joins kResting by enabling
        if (listed[i]) Join(c, i);
    QueueStart(c);
}

void App::Join(Component& c, std::size_t list) {
    if (c.appSlots_[list] >= 0) return;
    c.appSlots_[list] = static_cast<int>(frameLists_[list].items.size());
    frameLists_[list].items.push_back(&c);
}

void App::Leave(Component& c, std::size_t list) {
    int& slot = c.appSlots_[list];
    if (slot < 0) return;
    frameLists_[list].items[static_cast<std::size_t>(slot)] = nullptr;
    ++frameLists_[list].blanks;
    slot = -1;
}

void App::Rest(Component& c, bool watched) {
    if (c.appSlots_[kAnimated] < 0) return;
    Leave(c, kAnimated);
    Join(c, watched ? kResting : kUnwatched);
}

void App::Wake(Component& c) {
    const std::size_t list = c.appSlots_[kResting] >= 0 ? kResting : kUnwatched;
    const int slot = c.appSlots_[list];
    if (slot < 0) return;
    const bool animatedThisFrame = animating_ && static_cast<std::size_t>(slot) >= restedFrom_[list];
    Leave(c, list);
    Join(c, kAnimated);
    if (animating_ && !animatedThisFrame) woken_.emplace_back(&c);
}

bool App::IsResting(const Component& c) const { return c.appSlots_[kResting] >= 0 || c.appSlots_[kUnwatched] >= 0; }

void App::MarkDisabled(Component& c) {
    c.enableCalled_ = false;
    LeaveFrameLists(c);
}

void App::LeaveFrameLists(Component& c) {
    static_assert(std::extent_v<decltype(Component::appSlots_)> == kFrameLists);
    for (std::size_t i = 0; i < kFrameLists; ++i) Leave(c, i);
}

namespace {

// Drops what a walk pushed on a shared scratch stack, however the walk ends.
template <class V>
struct ScratchMark {
    V& stack;
    const std::size_t base = stack.size();
    ~ScratchMark() { stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end()); }
};

}  // namespace

// The components and children are walked on snapshots (a callback may add or remove some),
// kept on stacks that nested walks share, so (de)activating a pooled tree allocates nothing.
void App::ActivateTree(GameObject& object) {
    Ref<GameObject> self(&object);
    {
        const ScratchMark<std::vector<Component*>> mark{componentScratch_};
        for (auto& c : object.components_) componentScratch_.push_back(c.get());
        for (std::size_t i = mark.base, end = componentScratch_.size(); i < end; ++i) {
            Component* c = componentScratch_[i];
            if (!c->IsAlive()) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                RegisterComponent(*c);
                c->Awake();
            }
            // Awake may have destroyed or deactivated the object.
            if (!self || !object.activeInHierarchy()) return;
            if (c->IsAlive() && c->enabled_ && !c->enableCalled_) {
                MarkEnabled(*c);
                c->OnEnable();
                if (!self || !object.activeInHierarchy()) return;
            }
        }
    }
    const ScratchMark<std::vector<Ref<GameObject>>> mark{childScratch_};
    for (auto& child : object.children_) childScratch_.emplace_back(child.get());
    for (std::size_t i = mark.base, end = childScratch_.size(); i < end; ++i)
        if (GameObject* child = childScratch_[i].Get(); child && child->activeSelf() && child->parent_ == &object)
            ActivateTree(*child);
}

void App::DeactivateTree(GameObject& object) {
    {
        const ScratchMark<std::vector<Component*>> mark{componentScratch_};
        for (auto& c : object.components_) componentScratch_.push_back(c.get());
        for (std::size_t i = mark.base, end = componentScratch_.size(); i < end; ++i) {
            Component* c = componentScratch_[i];
            if (!c->IsAlive()) continue;
            // Sequences end with their object's activity.
            scheduler_.StopAllOf(*c);
            if (c->enableCalled_) {
                MarkDisabled(*c);
                c->OnDisable();
            }
        }
    }
    const ScratchMark<std::vector<Ref<GameObject>>> mark{childScratch_};
    for (auto& child : object.children_) childScratch_.emplace_back(child.get());
    for (std::size_t i = mark.base, end = childScratch_.size(); i < end; ++i)
        if (GameObject* child = childScratch_[i].Get(); child && child->activeSelf()) DeactivateTree(*child);
}

Component* App::GetSingleton(std::type_index type) const {
    auto it = singletons_.find(type);
    return it == singletons_.end() ? nullptr : it->second.Get();
}

void App::SetSingleton(std::type_index type, Component* instance) { singletons_[type] = Ref<Component>(instance); }

// --- the frame ----------------------------------------------------------------

// Components that join during the pass (woken, enabled, or a pooled one taken again) land
// past its end and wait for the next one; the list may grow meanwhile, so it is walked by
// index. One that leaves is blanked in place, and one destroyed during its own call stays in
// memory (the graveyard) until the end of the frame.
template <class F>
void App::ForEachActive(const FrameList& list, F&& f) {
    for (std::size_t i = 0, n = list.items.size(); i < n; ++i) {
        Component* c = list.items[i];
        if (c && c->IsAlive() && c->started_ && c->enabled_ && c->owner_->activeInHierarchy()) f(*c);
    }
}

void App::QueueStart(Component& c) {
    if (c.started_ || c.startSlot_ >= 0) return;
    c.startSlot_ = static_cast<int>(pendingStart_.size());
    pendingStart_.push_back(&c);
}

void App::RunPendingStarts() {
    // Start runs once, when the component is first active and enabled at a frame's turn.
    // Only those enabled since the last turn are queued, so a turn costs what is new, not
    // every pooled object that woke once and went back to sleep: one that went inactive
    // again is dropped here and queued once more by its next OnEnable. Components enabled
    // by these Starts wait for the next turn; the batch's buffer is kept for next time.
    if (pendingStart_.empty()) return;
    std::vector<Component*> batch = std::move(startBatch_);
    batch.clear();
    batch.swap(pendingStart_);
    for (Component* c : batch)
        if (c) c->startSlot_ = -1;
    for (Component* c : batch) {
        // Null: freed before its turn. Dead: destroyed by an earlier Start of the batch (it
        // waits in the graveyard till the frame ends). Or an earlier Start made it inactive.
        if (!c || !c->IsAlive() || c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy()) continue;
        c->started_ = true;
        c->Start();
    }
    batch.clear();
    startBatch_ = std::move(batch);
}

std::chrono::system_clock::time_point App::WallClock() const {
    const double seconds = clock_.unscaledTime + wallClockJump_;
    return startWallClock_ +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

void App::SetDumpProvider(const std::string& field, DumpProvider provider) {
    dumpProviders_[field] = std::move(provider);
}

void App::RemoveDumpProvider(const std::string& field) { dumpProviders_.erase(field); }

std::optional<std::string> App::DumpField(const std::string& field) {
    const auto it = dumpProviders_.find(field);
    if (it == dumpProviders_.end() || !it->second) return std::nullopt;
    return it->second();
}

void App::Step(float unscaledDeltaTime) {
    inFrame_ = true;
    sceneLoadedThisFrame_ = false;
    ++clock_.frameCount;
    clock_.unscaledDeltaTime = unscaledDeltaTime;
    clock_.unscaledTime += unscaledDeltaTime;
    clock_.deltaTime = std::min(unscaledDeltaTime, clock_.maximumDeltaTime) * clock_.timeScale;
    clock_.time += clock_.deltaTime;

    // 1. input, focus, posted work
    input_.BeginFrame();
    std::vector<bool> focus = std::move(focusChanges_);
    focusChanges_.clear();
    for (bool f : focus) {
        hasFocus_ = f;
        ForEachActive(frameLists_[kEnabled], [f](Component& c) { c.OnApplicationFocus(f); });
    }
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(postMutex_);
        posted.swap(posted_);
    }
    for (auto& work : posted) work();
    RunPendingStarts();

    // 2. fixed steps on scaled time
    fixedAccumulator_ += clock_.deltaTime;
    const float frameDelta = clock_.deltaTime;
    while (fixedAccumulator_ + 1e-7 >= clock_.fixedDeltaTime && clock_.fixedDeltaTime > 0.0f) {
        fixedAccumulator_ -= clock_.fixedDeltaTime;
        clock_.fixedTime += clock_.fixedDeltaTime;
        clock_.inFixedStep = true;
        clock_.deltaTime = clock_.fixedDeltaTime;
        ForEachActive(frameLists_[kFixedUpdaters], [](Component& c) { c.FixedUpdate(); });
        for (auto& hook : fixedStepHooks_) hook();
        clock_.inFixedStep = false;
        clock_.deltaTime = frameDelta;
    }

    // 3. frame steps
    RunPendingStarts();
    ForEachActive(frameLists_[kUpdaters], [](Component& c) { c.Update(); });

    // 4. delayed calls, sequences, animation
    scheduler_.RunDueInvokes(clock_);
    scheduler_.ResumeWaiting(clock_);
    Animate();

    // 5. end of frame
    FinishFrame();
    inFrame_ = false;
}

// The animating, then the resting (which may wake), then those woken meanwhile, each once.
void App::Animate() {
    animating_ = true;
    for (const std::size_t list : {kResting, kUnwatched}) restedFrom_[list] = frameLists_[list].items.size();
    ForEachActive(frameLists_[kAnimated], [](Component& c) { c.OnAnimate(); });
    ForEachActive(frameLists_[kResting], [](Component& c) { c.OnRest(); });
    for (std::size_t i = 0; i < woken_.size(); ++i) {  // a woken one may wake more
        Component* c = woken_[i].Get();
        if (c && c->appSlots_[kAnimated] >= 0 && c->started_ && c->enabled_ && c->owner_->activeInHierarchy())
            c->OnAnimate();
    }
    woken_.clear();
    animating_ = false;
    animated_ = {clock_.time, clock_.unscaledTime};
}

void App::FinishFrame() {
    inEndOfFrame_ = true;
    scheduler_.ResumeEndOfFrame(clock_);
    inEndOfFrame_ = false;

    // Taken out first: what they do may ask for more destruction, which waits a frame.
    dueScratch_.clear();
    std::erase_if(delayedDestroy_, [&](const DelayedDestroy& d) {
        if (!d.object) return true;
        if (clock_.time + 1e-6 >= d.due) {
            dueScratch_.push_back(d);
            return true;
        }
        return false;
    });
    destroyScratch_.clear();
    destroyScratch_.swap(pendingDestroy_);
    for (auto& ref : destroyScratch_)
        if (ref) DestroyImmediate(ref.Get());
    destroyScratch_.clear();
    for (const DelayedDestroy& d : dueScratch_) {
        GameObject* object = d.object.Get();
        if (!object) continue;
        if (d.action) d.action(*object);
        else DestroyImmediate(object);
    }
    dueScratch_.clear();

    if (pendingScene_) {
        const std::string name = *pendingScene_;
        pendingScene_.reset();
        DoLoadScene(name);
        sceneLoadedThisFrame_ = true;
    }

    // The dead were blanked as they left, so the graveyard may go before or after this.
    for (std::size_t i = 0; i < kFrameLists; ++i) {
        FrameList& list = frameLists_[i];
        if (list.blanks * 2 <= list.items.size()) continue;
        std::erase(list.items, nullptr);
        list.blanks = 0;
        for (std::size_t slot = 0; slot < list.items.size(); ++slot) list.items[slot]->appSlots_[i] = static_cast<int>(slot);
    }
    graveyard_.clear();
}

// --- clocks for game code and awaitables --------------------------------------

namespace Time {
float deltaTime() { return App::Current().clock().deltaTime; }
float unscaledDeltaTime() { return App::Current().clock().unscaledDeltaTime; }
float fixedDeltaTime() { return App::Current().clock().fixedDeltaTime; }
float timeScale() { return App::Current().clock().timeScale; }
void SetTimeScale(float scale) { App::Current().clock().timeScale = scale < 0.0f ? 0.0f : scale; }
double time() { return App::Current().clock().time; }
double unscaledTime() { return App::Current().clock().unscaledTime; }
float fixedStepFraction() {
    const Clock& c = App::Current().clock();
    if (c.fixedDeltaTime <= 0.0f) return 1.0f;
    const double share = (c.time - c.fixedTime) / c.fixedDeltaTime;
    return static_cast<float>(share < 0.0 ? 0.0 : share > 1.0 ? 1.0 : share);
}
std::int64_t frameCount() { return App::Current().clock().frameCount; }
}  // namespace Time

namespace detail {
double ScaledNow() { return App::Current().clock().time; }
double UnscaledNow() { return App::Current().clock().unscaledTime; }
std::int64_t FrameNow() { return App::Current().clock().frameCount; }
bool InEndOfFramePhase() { return App::Current().inEndOfFrame(); }
bool SequenceRunning(std::uint64_t id) { return App::Current().scheduler().IsRunning(id); }
}  // namespace detail

// --- shorthands ------------------------------------------------------------------

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    return App::Current().Instantiate(original, parent);
}
void Destroy(GameObject* object, float delay) { App::Current().Destroy(object, delay); }
void DestroyImmediate(GameObject* object) { App::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(GameObject* object) { App::Current().DontDestroyOnLoad(object); }
GameObject* FindWithTag(std::string_view tag) { return App::Current().FindWithTag(tag); }

}  // namespace tw
