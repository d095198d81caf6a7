#include "platform/audio/Audio.h"

#include <array>
#include <filesystem>
#include <map>

#include "platform/app/App.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/log/DevLog.h"

namespace tw {

namespace {

struct AudioState {
    std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
    std::map<std::string, std::unique_ptr<AudioClip>> clips;  // null: tried and failed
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
}

AudioClip* LoadClip(const std::string& name) {
    auto& clips = State().clips;
    if (const auto found = clips.find(name); found != clips.end()) return found->second.get();
    std::unique_ptr<AudioClip> clip;
    if (!PlainName(name)) {
        Log("sound: bad clip name \"" + name + "\"");
    } else {
        std::string error;
        if (const auto recipe = ReadSoundRecipeFile(SoundFolder() / (name + ".json"), &error))
            clip = std::make_unique<AudioClip>(Synthesize(*recipe));
        else
            Log("sound: " + error);
    }
    return clips.emplace(name, std::move(clip)).first->second.get();
}

AudioClip* AddClip(AudioClip clip) {
    auto& slot = State().clips[clip.name];
    clip.id = AudioClip::NewId();  // devices must not reuse what they made of the old one
    if (slot) *slot = std::move(clip);
    else slot = std::make_unique<AudioClip>(std::move(clip));
    return slot.get();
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
