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
    std::optional<SoundRecipe> recipe;   // kept while the clip waits to be rendered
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

void SetAudioDevice(std::unique_ptr<AudioDevice> device) {
    AudioState& s = State();
    s.device.reset();  // close the old output before the new one opens
    s.device = device ? std::move(device) : std::make_unique<NullAudioDevice>();
    // Clips loaded for silent output get their sound now that someone will hear it.
    if (!s.device->NeedsSamples()) return;
    for (auto& [name, cached] : s.clips) {
        if (!cached.recipe) continue;
        if (cached.clip) *cached.clip = Synthesize(*cached.recipe);
        cached.recipe.reset();
    }
}

AudioClip* LoadClip(const std::string& name) {
    AudioState& s = State();
    if (const auto found = s.clips.find(name); found != s.clips.end()) return found->second.clip.get();
    CachedClip cached;
    if (!PlainName(name)) {
        Log("sound: bad clip name \"" + name + "\"");
    } else {
        std::string error;
        if (auto recipe = ReadSoundRecipeFile(SoundFolder() / (name + ".json"), &error)) {
            // Silent output only needs the length; rendering the music alone takes a while.
            if (s.device->NeedsSamples()) {
                cached.clip = std::make_unique<AudioClip>(Synthesize(*recipe));
            } else {
                cached.clip = std::make_unique<AudioClip>(DescribeClip(*recipe));
                cached.recipe = std::move(recipe);
            }
        } else {
            Log("sound: " + error);
        }
    }
    return s.clips.emplace(name, std::move(cached)).first->second.clip.get();
}

AudioClip* AddClip(AudioClip clip) {
    CachedClip& slot = State().clips[clip.name];
    slot.recipe.reset();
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
