/*
 * Loads the effect clips at wake-up, then plays each request as a one-shot on the first idle
 * channel from channelIndex onward. A request needs a known name, the switch on, room under the
 * overlap limit and an idle channel; otherwise it is dropped, not queued, and Record reports the
 * outcome either way. Play raises currentlyPlayingCount and a timed sequence lowers it, so the
 * limit follows elapsed time and not the state of the channels.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "data/Preferences.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/DevLog.h"
#include "platform/time/Time.h"

namespace tw {

namespace {
// Every shipped effect recipe (music tracks excluded), sorted so the set is the same everywhere.
std::vector<std::string> ShippedSounds() {
    std::vector<std::string> names;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(App::Current().assetPath()) / "sounds";
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and the sound set stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json" && entry.path().stem().string().rfind("music", 0) != 0)
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

void SoundManager::OnSingletonAwake() {
    // A negative channel count becomes zero, and with no channels Play refuses every sound.
    channels.assign(static_cast<std::size_t>(std::max(0, numberOfChannels)), nullptr);
    channelPlayStatus.assign(channels.size(), false);
    if (sounds.empty()) sounds = ShippedSounds();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        AudioClip* clip = LoadClip(sounds[i]);
        if (useFilenameAsSoundName) soundNames.push_back(sounds[i]);
        // Names pair with sounds by index. With file names off, three sounds and two names leave
        // the third unregistered, and this check keeps the index in range.
        if (i >= soundNames.size()) break;
        // A clip that failed to load gets no entry, so Play later logs its name as undefined.
        if (clip) soundMap[soundNames[i]] = clip;
        currentlyPlayingCount[soundNames[i]] = 0;
    }
    // Each channel has a source of its own, so the pitch and volume of one sound do not disturb
    // another.
    for (std::size_t i = 0; i < channels.size(); ++i) {
        GameObject* child = App::Current().CreateObject("Channel" + std::to_string(i), &gameObject());
        auto* source = child->AddComponent<AudioSource>();
        source->spatialBlend = 0.0f;
        source->dopplerLevel = 0.0f;
        source->loop = false;
        channels[i] = source;
    }
    if (initialVolumeFromPreference) volume = GetVolumePreference();
    soundOn = GetSFXState();
}

void SoundManager::Record(const std::string& name, float vol, float pitch, bool played) {
    if (App* app = App::TryCurrent(); app && app->listeners().sound) app->listeners().sound(name, vol, pitch, played);
}

void SoundManager::Play(const std::string& soundname) { Play(soundname, volume, 1.0f); }
void SoundManager::Play(const std::string& soundname, float vol) { Play(soundname, vol, 1.0f); }

void SoundManager::Play(const std::string& soundname, float vol, float pitch) {
    const auto clip = soundMap.find(soundname);
    if (clip == soundMap.end() || !clip->second) {
        Log("SoundManager: Tried to play undefined sound: " + soundname);
        Record(soundname, vol, pitch, false);
        return;
    }
    // Strictly greater: the limit lets one more copy start than its value says.
    if (!soundOn || currentlyPlayingCount[soundname] > maxSimlutSfxOfOneType || channels.empty()) {
        // With a limit of 4, counts 0 to 4 pass: given enough channels a fifth copy starts, and a
        // sixth is refused at count 5.
        Record(soundname, vol, pitch, false);
        return;
    }
    const int n = static_cast<int>(channels.size());
    // channelIndex is a public, visited field and may arrive out of range; clamping protects the
    // first lookup. n is at least 1 here.
    channelIndex = std::clamp(channelIndex, 0, n - 1);
    AudioSource* free = nullptr;
    // One full round at most; if all channels are busy, the index ends where it began.
    for (int tried = 0; tried < n; ++tried) {
        AudioSource* c = channels[static_cast<std::size_t>(channelIndex)].Get();
        if (c && !c->isPlaying()) {
            free = c;
            break;
        }
        incrementChannelIndex();
    }
    if (!free) {
        Record(soundname, vol, pitch, false);
        return;
    }
    free->pitch = pitch;
    free->volume = vol;
    free->PlayOneShot(*clip->second, ScaleOutputVolume ? ScaleVolume(vol) : vol);
    // A std::map reference stays valid while other names are added, so the sequence can hold it
    // across its wait.
    int& playing = currentlyPlayingCount[soundname];
    ++playing;
    StartSequence(decrementPlayCountInFuture(playing, clip->second->length()));
    // The next search starts one channel further on, which spreads sounds over the channels.
    incrementChannelIndex();
    Record(soundname, vol, pitch, true);
}

Sequence SoundManager::decrementPlayCountInFuture(int& playing, float length) {
    // While paused the slot is given back at once; otherwise after the clip, on game time.
    if (Time::timeScale() > 0.0f) co_await WaitForSeconds(length);
    // ResetParam may have zeroed the count during the wait; the test keeps it from going negative.
    if (playing > 0) --playing;
}

void SoundManager::incrementChannelIndex() {
    // Wraps around, so with four channels 3 is followed by 0; the empty case avoids a modulo by
    // zero.
    channelIndex = channels.empty() ? 0 : (channelIndex + 1) % static_cast<int>(channels.size());
}

// Negatives are raised to 0 first, because pow of a negative base with a fractional exponent is
// NaN. 0.5 gives about 0.375, 1 stays 1, and 2 gives about 2.66, cut to 1.
float SoundManager::ScaleVolume(float v) { return std::clamp(std::pow(std::max(v, 0.0f), 1.414f), 0.0f, 1.0f); }

bool SoundManager::GetSFXState() { return Prefs().GetInt(preferenceSFXState, 1) == 1; }

void SoundManager::SetSFXState(bool value) {
    Prefs().SetInt(preferenceSFXState, value ? 1 : 0);
    Prefs().Save();
    // Only later Play calls see the switch; sounds already started run to their end.
    soundOn = value;
}

// Without a stored value the current volume is returned, so the field's setting holds.
float SoundManager::GetVolumePreference() { return Prefs().GetFloat(preferenceName, volume); }

void SoundManager::SaveCurrentVolumePreference() { SaveVolumePreference(volume); }

void SoundManager::SaveVolumePreference(float v) {
    Prefs().SetFloat(preferenceName, v);
    Prefs().Save();
}

void SoundManager::ResetParam() {
    std::fill(channelPlayStatus.begin(), channelPlayStatus.end(), false);
    for (auto& [name, count] : currentlyPlayingCount) count = 0;
}

void SoundManager::Update() {
    // A snapshot only: Play asks the sources directly, so a flag that is a frame old cannot
    // mislead it.
    for (std::size_t i = 0; i < channels.size() && i < channelPlayStatus.size(); ++i)
        channelPlayStatus[i] = channels[i] && channels[i]->isPlaying();
}

void SoundManager::VisitFields(FieldVisitor& v) {
    v.Field("soundOn", soundOn);
    v.Field("preferenceSFXState", preferenceSFXState);
    v.Field("volume", volume);
    v.Field("ScaleOutputVolume", ScaleOutputVolume);
    v.Field("preferenceName", preferenceName);
    v.Field("initialVolumeFromPreference", initialVolumeFromPreference);
    v.Field("useFilenameAsSoundName", useFilenameAsSoundName);
    v.Field("soundNames", soundNames);
    v.Field("sounds", sounds);
    v.Field("maxSimlutSfxOfOneType", maxSimlutSfxOfOneType);
    v.Field("numberOfChannels", numberOfChannels);
    v.Field("channelIndex", channelIndex);
}

}  // namespace tw
