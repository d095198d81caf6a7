#pragma once
// The game's sound-effect mixer: clips by name played as one-shots on a small fixed set of
// channels, with an overlap limit per sound, channels tried in turn and the player's on/off
// switch and volume kept in the preference store.
#include <map>
#include <string>
#include <vector>

#include "platform/app/Singleton.h"

namespace tw {

class AudioSource;
class AudioClip;

class SoundManager final : public Singleton<SoundManager> {
public:
    bool soundOn = true;
    std::string preferenceSFXState = "sfx_state";
    float volume = 1.0f;
    bool ScaleOutputVolume = true;
    std::string preferenceName = "sfx_volume";
    bool initialVolumeFromPreference = true;
    bool useFilenameAsSoundName = true;
    std::vector<std::string> soundNames;
    // The sound set, as clip asset names; empty means every sound recipe the game ships.
    std::vector<std::string> sounds;
    std::map<std::string, AudioClip*> soundMap;
    int maxSimlutSfxOfOneType = 4;
    std::map<std::string, int> currentlyPlayingCount;
    int numberOfChannels = 4;
    std::vector<Ref<AudioSource>> channels;
    int channelIndex = 0;
    std::vector<bool> channelPlayStatus;

    void Play(const std::string& soundname);
    void Play(const std::string& soundname, float vol);
    void Play(const std::string& soundname, float vol, float pitch);
    bool GetSFXState();
    void SetSFXState(bool value);
    float GetVolumePreference();
    void SaveCurrentVolumePreference();
    void SaveVolumePreference(float v);
    static float ScaleVolume(float v);
    void incrementChannelIndex();
    void ResetParam();

    void Update() override;
    void VisitFields(FieldVisitor& v) override;

private:
    void OnSingletonAwake() override;
    // `playing` is the sound's entry of currentlyPlayingCount: entries are only ever reset,
    // never erased, so it outlives the sequence (which goes with this component).
    Sequence decrementPlayCountInFuture(int& playing, float length);
    // Tells whoever listens (the scenario runner) what was asked of the mixer.
    void Record(const std::string& name, float vol, float pitch, bool played);
};

}  // namespace tw
