#pragma once
// The running app: scenes and their objects, the frame loop, the clocks, timed sequences,
// singletons, input and application services. One app runs at a time; a test boots a fresh
// one and throws it away.
//
// One frame (Step), the same in every mode:
//   1. input is sampled; focus changes and work posted from other threads are delivered;
//   2. fixed steps run on scaled time (0.02 s each) until caught up;
//   3. every active component's Update runs;
//   4. delayed calls and timed sequences whose wait is over resume; OnAnimate runs;
//   5. end-of-frame waits resume; requested destruction happens; a requested scene loads.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/input/Input.h"
#include "platform/log/DevLog.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Advertising.h"
#include "platform/services/GameService.h"
#include "platform/sequence/Scheduler.h"
#include "platform/time/Time.h"

namespace tw {

class PrefStore;

struct AppConfig {
    std::string platform;   // "linux", "windows", "macos", "android", "ios"; empty: the real one
    std::string dataDir;    // persistent data folder; empty: the platform's per-user folder
    std::string cacheDir;   // temporary cache folder; empty: <dataDir>/cache
    std::string assetDir;   // read-only assets; empty: next to the executable
    std::optional<std::uint64_t> seed;  // seeds every random source; none: the clock
    bool headless = true;
    bool dev = false;  // developer-only widgets are shown
    bool autoplay = false;  // the play scene gets a champion that plays by itself
    int autoplayUntil = 0;  // above 0: the autoplay lets each run end once it scores this much
    std::string firstScene = "startup";
    std::string mapFile;  // --map: a section file the game starts its test mode with
};

// Desktop-side services; the defaults do nothing and report failure. Backends and the
// scenario runner replace them.
struct AppServices {
    std::function<bool(const std::string& url)> openUrl;
    std::function<bool(const std::string& file, const std::string& subject, const std::string& text)> share;
    std::function<void()> toggleConsole;
};

// What a harness (the scenario runner, a test) listens to while it runs. Nothing is kept
// when nobody listens, so a normal session records nothing.
struct AppListeners {
    std::function<void(const std::string& name, float volume, float pitch, bool played)> sound;
    std::function<void(const Object& animator, const std::string& trigger)> trigger;
    // An advert asked of the game's advert adapter; shown is false when none was ready.
    std::function<void(const std::string& zone, bool shown)> advertRequest;
    // A component woke in the running scenes (joined, before its Awake) or its life ended
    // (left, woken or not), so an index over components can follow one at a time.
    std::function<void(Component& component, bool joined)> component;
};

class App {
public:
    explicit App(AppConfig config = {});
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    static App& Current();
    static App* TryCurrent();
    // Tells this app from every other of the process, also one made later at the same address.
    std::uint64_t serial() const { return serial_; }

    const AppConfig& config() const { return config_; }
    Clock& clock() { return clock_; }
    Input& input() { return input_; }
    DevLog& log() { return log_; }
    Scheduler& scheduler() { return scheduler_; }
    AppServices& services() { return services_; }
    AppListeners& listeners() { return listeners_; }

    // --- the outside world: the advert network and the game service ---
    // What the game talks to: a harness's stand-in while one is laid over, else the game's own.
    AdvertBackend& adverts() { return advertsOver_ ? *advertsOver_ : *adverts_; }
    GameServiceBackend& gameService() { return gameServiceOver_ ? *gameServiceOver_ : *gameService_; }
    // The game's own backends, beneath any stand-in (which may hand on to them).
    AdvertBackend& ownAdverts() { return *adverts_; }
    GameServiceBackend& ownGameService() { return *gameService_; }
    // Installs the game's own backend and hands back the one it replaces. A stand-in laid
    // over stays on top, so the order the game and a harness install theirs does not matter.
    std::unique_ptr<AdvertBackend> SetAdverts(std::unique_ptr<AdvertBackend> backend);
    std::unique_ptr<GameServiceBackend> SetGameService(std::unique_ptr<GameServiceBackend> backend);
    // A harness (the scenario runner) lays its stand-in over the game's backend, and lifts it
    // with nullptr. The harness owns it and must lift it before it goes.
    void LayOverAdverts(AdvertBackend* standIn) { advertsOver_ = standIn; }
    void LayOverGameService(GameServiceBackend* standIn) { gameServiceOver_ = standIn; }

    // --- application services ---
    const std::string& platform() const { return config_.platform; }
    static std::string version();
    const std::string& persistentDataPath() const { return config_.dataDir; }
    const std::string& temporaryCachePath() const { return config_.cacheDir; }
    const std::string& assetPath() const { return config_.assetDir; }
    // Reads a file of the asset folder; the callback runs on a later frame.
    void ReadAsset(const std::string& relativePath, std::function<void(bool ok, std::string data)> done);
    // Opens a URL with the desktop's handler (never through a shell).
    bool OpenURL(const std::string& url);
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    bool hasFocus() const { return hasFocus_; }
    void SetFocus(bool hasFocus);  // delivered at the start of the next frame
    // Runs work on the main thread at the start of a later frame, in order. Thread-safe.
    void Post(std::function<void()> work);

    // The local wall clock: the real clock when the app started, advanced by the frames'
    // unscaled time (so a scripted run is repeatable), plus any jumps.
    std::chrono::system_clock::time_point WallClock() const;
    void AdvanceWallClock(double seconds) { wallClockJump_ += seconds; }

    // --- diagnostics: named parts of the scenario runner's state dump ---
    // A provider returns one JSON value as text; lists of what happened since the previous
    // dump clear themselves when read. Registering a name again replaces its provider.
    using DumpProvider = std::function<std::string()>;
    void SetDumpProvider(const std::string& field, DumpProvider provider);
    void RemoveDumpProvider(const std::string& field);
    // The field's JSON text, or none when nothing provides it now.
    std::optional<std::string> DumpField(const std::string& field);

    // --- scenes ---
    void RegisterScene(const std::string& name, std::function<void()> build);
    // Loads a scene at the end of the current frame (at once when called outside a frame).
    void LoadScene(const std::string& name);
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }
    Scene& templates() { return templates_; }

    // --- objects ---
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A template root, kept outside the running scenes.
    GameObject* CreateTemplate(std::string name);
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    void Destroy(GameObject* object, float delay = 0.0f);
    // Runs `action` on the object at the end of the first frame `delay` seconds on, with the
    // delayed destructions (the pool hands an effect back this way); skipped if it goes first.
    void Later(GameObject* object, float delay, void (*action)(GameObject&));
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // Components of live objects, including those built but not yet awake. The answer is kept
    // until the scenes' objects, components or activity change: the game asks for the same
    // managers many times a frame, and a search visits every object.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        FoundOne& memo = foundOne_[includeInactive ? 1 : 0][std::type_index(typeid(T))];
        if (memo.generation != GameObject::hierarchyGeneration_) {
            memo.found = nullptr;
            for (GameObject* o : LiveObjects())
                if (includeInactive || o->activeInHierarchy())
                    if (T* t = o->GetComponent<T>()) {
                        memo.found = t;
                        break;
                    }
            memo.generation = GameObject::hierarchyGeneration_;
        }
        return static_cast<T*>(memo.found);
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        GatherObjectsOfType(includeInactive, found);
        return found;
    }
    // FindObjectsOfType's answer kept by the app until the scenes' objects, components or
    // activity change, for the passes that ask every frame; only for walks that change nothing.
    template <class T>
    const std::vector<T*>& ObjectsOfType(bool includeInactive = false) const {
        FoundAll& memo = foundAll_[includeInactive ? 1 : 0][std::type_index(typeid(T))];
        if (!memo.found) memo.found = std::make_shared<std::vector<T*>>();
        auto& found = *std::static_pointer_cast<std::vector<T*>>(memo.found);
        if (memo.generation != GameObject::hierarchyGeneration_) {
            found.clear();
            GatherObjectsOfType(includeInactive, found);
            memo.generation = GameObject::hierarchyGeneration_;
        }
        return found;
    }
    // Every live object, depth first, in scene and sibling order (persistent scene first).
    std::vector<GameObject*> AllObjects() const { return LiveObjects(); }
    // The same, kept until the scenes change; only for walks that change nothing.
    const std::vector<GameObject*>& LiveObjects() const;

private:
    template <class T>
    void GatherObjectsOfType(bool includeInactive, std::vector<T*>& found) const {
        for (GameObject* o : LiveObjects())
            if (includeInactive || o->activeInHierarchy())
                for (const auto& c : o->components())
                    if (c->IsAlive())
                        if (auto* t = ComponentAs<T>(c.get())) found.push_back(t);
    }

public:
    // Moves on whenever a component wakes in or leaves the running scenes, so an index
    // over them knows when it is out of date.
    std::uint64_t componentGeneration() const { return componentGeneration_; }

    // Builds objects whose fields are set after creation: Awake and OnEnable wait until the
    // outermost batch ends, so they see the finished objects.
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();

    // --- per-app state ---
    // State of a subsystem that lives as long as this app (the object pool, the libraries of
    // templates, materials and meshes, the start-up hooks): made on first use, gone with the
    // app, so the next app starts with nothing left from this one.
    template <class T>
    T& State() {
        std::shared_ptr<void>& slot = state_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // --- singletons ---
    Component* GetSingleton(std::type_index type) const;
    void SetSingleton(std::type_index type, Component* instance);

    // --- the frame ---
    void Step(float unscaledDeltaTime);
    // A component whose OnAnimate has nothing to do for a while (an animator holding a still
    // pose) rests: it leaves the animate list, and is asked OnRest each frame instead (or,
    // not watched, nothing at all), until Wake puts it back at the list's end. One woken
    // during the animate phase that has not animated this frame yet still does. Only an
    // enabled one with an OnAnimate can rest.
    void Rest(Component& c, bool watched = true);
    void Wake(Component& c);
    bool IsResting(const Component& c) const;
    // Scaled and unscaled time of the last animate phase to finish: how far a resting
    // component's frames have gone.
    double animatedTime() const { return animated_.scaled; }
    double animatedUnscaledTime() const { return animated_.unscaled; }
    // Hooks that run after each fixed step (trigger volumes use it).
    void AddFixedStepHook(std::function<void()> hook) { fixedStepHooks_.push_back(std::move(hook)); }
    bool inEndOfFrame() const { return inEndOfFrame_; }
    // A scene was loaded at the end of the last frame stepped: its objects are there but have
    // not run a frame yet (a path laid by the first frame's requests is still missing), so a
    // window keeps showing the picture before rather than draw this one.
    bool sceneLoadedThisFrame() const { return sceneLoadedThisFrame_; }

private:
    friend class GameObject;
    friend class Component;

    void ActivateTree(GameObject& object);
    void DeactivateTree(GameObject& object);
    void OnHierarchyChanged(GameObject& object, bool wasActiveLive);
    void RegisterComponent(Component& c);
    void DestroyTree(GameObject& object);
    void EndTreeLife(GameObject& object);
    void ActivateConstructed();
    void MarkEnabled(Component& c);
    void MarkDisabled(Component& c);
    void LeaveFrameLists(Component& c);
    void QueueStart(Component& c);
    void RunPendingStarts();
    struct FrameList;
    template <class F>
    void ForEachActive(const FrameList& list, F&& f);
    void DoLoadScene(const std::string& name);
    void RunDueInvokes();
    void FinishFrame();

    // First, so it goes last: what it holds may refer to the rest.
    std::unordered_map<std::type_index, std::shared_ptr<void>> state_;
    AppConfig config_;
    Clock clock_;
    Input input_;
    DevLog log_;
    DevLog* previousLog_ = nullptr;
    Scheduler scheduler_;
    AppServices services_;
    AppListeners listeners_;
    std::unique_ptr<AdvertBackend> adverts_ = std::make_unique<NoAdverts>();
    std::unique_ptr<GameServiceBackend> gameService_ = std::make_unique<NoGameService>();
    AdvertBackend* advertsOver_ = nullptr;  // a harness's, not ours
    GameServiceBackend* gameServiceOver_ = nullptr;

    Scene persistent_{"DontDestroyOnLoad", true};
    Scene templates_{"templates", false};
    std::unique_ptr<Scene> active_;
    std::map<std::string, std::function<void()>> sceneBuilders_;
    std::optional<std::string> pendingScene_;

    // The enabled components of active live objects the frame walks, in the order they were
    // enabled: all of them (for focus), and those with each frame hook. One that is disabled,
    // deactivated or destroyed is blanked in its slot, and a list is closed up at the end of a
    // frame only once half of it is blanks, so a frame pays for the few that come and go, not
    // for a walk of every live one.
    struct FrameList {
        std::vector<Component*> items;
        std::size_t blanks = 0;
    };
    // Resting ones move from kAnimated to kResting, or to kUnwatched (never walked), and back.
    enum : std::size_t { kEnabled, kFixedUpdaters, kUpdaters, kAnimated, kResting, kUnwatched, kFrameLists };
    FrameList frameLists_[kFrameLists];
    void Join(Component& c, std::size_t list);
    void Leave(Component& c, std::size_t list);
    void Animate();
    // The animate phase under way: resting ones woken in it wait here for their turn, and
    // those past `restedFrom` in a resting list rested in it (they have animated this frame).
    bool animating_ = false;
    std::size_t restedFrom_[kFrameLists] = {};
    std::vector<Ref<Component>> woken_;
    struct AnimatedClock {
        double scaled = 0.0;
        double unscaled = 0.0;
    } animated_;
    std::uint64_t componentGeneration_ = 0;
    static inline std::uint64_t lastSerial_ = 0;
    const std::uint64_t serial_ = ++lastSerial_;
    std::vector<Component*> pendingStart_;  // enabled, waiting for their Start; null: freed first
    std::vector<Component*> startBatch_;  // RunPendingStarts' buffer
    std::vector<Component*> componentScratch_;  // ActivateTree's and DeactivateTree's snapshots
    std::vector<Ref<GameObject>> childScratch_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;  // freed at the end of the frame
    std::vector<Ref<GameObject>> pendingDestroy_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
        void (*action)(GameObject&) = nullptr;  // null: destroy it
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    // FinishFrame's buffers, kept so that a frame that destroys something allocates nothing.
    std::vector<DelayedDestroy> dueScratch_;
    std::vector<Ref<GameObject>> destroyScratch_;
    std::unordered_map<std::type_index, Ref<Component>> singletons_;
    std::vector<std::function<void()>> fixedStepHooks_;
    struct FoundOne {
        std::uint64_t generation = 0;
        void* found = nullptr;
    };
    mutable std::unordered_map<std::type_index, FoundOne> foundOne_[2];  // by includeInactive
    struct FoundAll {
        std::uint64_t generation = 0;
        std::shared_ptr<void> found;  // a std::vector<T*>
    };
    mutable std::unordered_map<std::type_index, FoundAll> foundAll_[2];  // by includeInactive
    mutable std::uint64_t liveObjectsGeneration_ = 0;
    mutable std::vector<GameObject*> liveObjects_;
    mutable std::vector<GameObject*> liveStack_;

    std::chrono::system_clock::time_point startWallClock_ = std::chrono::system_clock::now();
    double wallClockJump_ = 0.0;
    std::map<std::string, DumpProvider> dumpProviders_;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<bool> focusChanges_;

    double fixedAccumulator_ = 0.0;
    int constructionDepth_ = 0;
    std::vector<Ref<GameObject>> constructed_;  // what the open batch built or changed
    bool inFrame_ = false;
    bool inEndOfFrame_ = false;
    bool sceneLoadedThisFrame_ = false;
    bool quitRequested_ = false;
    bool hasFocus_ = true;
};

// Shorthands for game code, on the running app.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
template <class T>
T* Instantiate(const T& componentOfOriginal, GameObject* parent = nullptr) {
    const GameObject& source = componentOfOriginal.gameObject();
    GameObject* copy = Instantiate(source, parent);
    // The copy's component at the same position in the same object.
    const auto& from = source.components();
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == &componentOfOriginal) return static_cast<T*>(copy->components()[i].get());
    return nullptr;
}
void Destroy(GameObject* object, float delay = 0.0f);
void DestroyImmediate(GameObject* object);
void DontDestroyOnLoad(GameObject* object);
GameObject* FindWithTag(std::string_view tag);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return App::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace tw
