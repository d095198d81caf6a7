#include "platform/audio/Audio.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/app/App.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/log/DevLog.h"

namespace tw {

namespace {

struct CachedClip {
    std::unique_ptr<AudioClip> clip;     // null: tried and failed
    std::optional<SoundRecipe> recipe;   // kept while the clip has no samples of its own to play
    std::filesystem::path source;        // the recipe file; empty for clips made elsewhere
};

struct AudioState {
    std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
    std::map<std::string, CachedClip> clips;
    std::array<bool, kAudioChannels> taken{};
};

AudioState& State() {
    static AudioState state;
    return state;
}

std::filesystem::path SoundFolder() {
    const App* app = App::TryCurrent();
    return std::filesystem::path(app ? app->assetPath() : std::string(TW_SOURCE_ASSETS)) / "sounds";
}

// Recipe names are plain file names: nothing that could leave the sound folder.
bool PlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

}  // namespace

AudioDevice& Audio() { return *State().device; }

namespace {

// The clip for the output: music streamed, effects rendered and, when the output keeps its
// own copy, without samples of their own. The recipe stays while the clip has no samples,
// for a later output.
AudioClip Render(const SoundRecipe& recipe, AudioDevice& device, std::optional<SoundRecipe>& keptRecipe) {
    AudioClip clip = SynthesizeStreaming(recipe);
    keptRecipe.reset();
    if (!clip.stream && device.Keep(clip)) {
        clip.unrenderedFrames = clip.frames();
        std::vector<float>().swap(clip.samples);  // "= {}" would keep the storage
        clip.heldByOutput = true;
        keptRecipe = recipe;
    }
    return clip;
}

}  // namespace

void SetAudioDevice(std::unique_ptr<AudioDevice> device) {
    AudioState& s = State();
    s.device.reset();  // close the old output before the new one opens
    s.device = device ? std::move(device) : std::make_unique<NullAudioDevice>();
    // Clips loaded for silent output, or held by the old output, get their sound now that
    // someone will hear it.
    if (!s.device->NeedsSamples()) return;
    for (auto& [name, cached] : s.clips) {
        if (!cached.recipe) continue;
        const SoundRecipe recipe = std::move(*cached.recipe);
        if (cached.clip) *cached.clip = Render(recipe, *s.device, cached.recipe);
        else cached.recipe.reset();
    }
}

namespace {

// Reads the recipe behind a cache entry, keeping the entry's clip pointer when it has one.
void Load(CachedClip& cached, const std::filesystem::path& file, bool render) {
    cached.source = file;
    cached.recipe.reset();
    std::string error;
    auto recipe = ReadSoundRecipeFile(file, &error);
    if (!recipe) {
        Log("sound: " + error);
        if (cached.clip) *cached.clip = AudioClip(cached.clip->name, 1, {});
        return;
    }
    // Silent output only needs the length; working through the music takes a while.
    AudioClip clip = render ? Render(*recipe, Audio(), cached.recipe) : DescribeClip(*recipe);
    if (!render) cached.recipe = std::move(recipe);
    if (cached.clip) *cached.clip = std::move(clip);
    else cached.clip = std::make_unique<AudioClip>(std::move(clip));
}

// A recipe that failed leaves no clip, or an empty one where a pointer was handed out.
AudioClip* Usable(const CachedClip& cached) {
    if (!cached.clip || (!cached.source.empty() && cached.clip->frames() == 0)) return nullptr;
    return cached.clip.get();
}

}  // namespace

AudioClip* LoadClip(const std::string& name) {
    AudioState& s = State();
    if (!PlainName(name)) {
        if (!s.clips.count(name)) Log("sound: bad clip name \"" + name + "\"");
        s.clips[name];
        return nullptr;
    }
    const std::filesystem::path file = SoundFolder() / (name + ".json");
    const auto found = s.clips.find(name);
    // Clips handed in by AddClip have no file; others are read again when a later app
    // looks in another asset folder.
    if (found != s.clips.end() && (found->second.source.empty() || found->second.source == file))
        return Usable(found->second);
    CachedClip& cached = s.clips[name];
    Load(cached, file, s.device->NeedsSamples());
    return Usable(cached);
}

AudioClip* AddClip(AudioClip clip) {
    CachedClip& slot = State().clips[clip.name];
    slot.recipe.reset();
    slot.source.clear();
    clip.id = AudioClip::NewId();  // devices must not reuse what they made of the old one
    if (slot.clip) *slot.clip = std::move(clip);
    else slot.clip = std::make_unique<AudioClip>(std::move(clip));
    return slot.clip.get();
}

void ClearClipCache() { State().clips.clear(); }

int AcquireAudioChannel() {
    auto& taken = State().taken;
    for (int i = 0; i < kAudioChannels; ++i)
        if (!taken[static_cast<std::size_t>(i)]) {
            taken[static_cast<std::size_t>(i)] = true;
            return i;
        }
    return -1;
}

void ReleaseAudioChannel(int channel) {
    if (channel < 0 || channel >= kAudioChannels) return;
    State().taken[static_cast<std::size_t>(channel)] = false;
    Audio().Stop(channel);
}

}  // namespace tw
