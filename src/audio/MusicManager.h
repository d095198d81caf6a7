/*
 * Declares a singleton component whose public fields double as set-up data. OnSingletonAwake reads
 * tracks and defaultTrack, and Start reads playOnStart, so they must be filled in before those
 * calls.
 */
#pragma once
// The background music: one looping track on the manager's own audio source, at the volume
// of the player's music switch.
#include <string>
#include <vector>

#include "platform/app/Singleton.h"

namespace tw {

class AudioSource;

class MusicManager final : public Singleton<MusicManager> {
public:
    bool musicOn = true;
    std::string preferenceMusicState = "music_state";
    std::vector<std::string> tracks{"music_main"};  // clip names
    bool playOnStart = true;
    // Zero-based index into tracks; one outside the list is logged and leaves the clip unset.
    int defaultTrack = 0;
    std::string preferenceName = "music_volume";
    bool initialVolumeFromPreference = true;
    // Volume before scaling. Waking up overwrites it with 0.5 or 0, depending on the switch.
    float _volume = 0.5f;
    float _pitch = 1.0f;
    bool ScaleOutputVolume = true;
    // Found on the same game object at wake-up, or added there if it has none.
    Ref<AudioSource> audio;

    float volume() const { return _volume; }
    void SetVolumeProperty(float value);
    float pitch() const { return _pitch; }
    void SetPitchProperty(float value);
    static float ScaleVolume(float v);
    bool GetMusicState();
    void SetMusicState(bool value);
    void PlayTrack(int i);
    void SetTrack(int i);
    void Play();
    void Pause();
    void Stop();
    void FadeOut(float fadeTime);
    void FadeIn(float fadeTime);
    void Fade(float targetVolume, float fadeTime);
    void SlidePitch(float targetPitch, float fadeTime);
    float GetVolumePreference();
    void SaveCurrentVolumePreference();
    void SaveVolumePreference(float v);
    void SetPitch(float p) { SetPitchProperty(p); }
    // Changes the source only, so _volume and what SaveCurrentVolumePreference stores stay as they
    // were.
    void SetVolume(float v);

    void Start() override;
    void VisitFields(FieldVisitor& v) override;

private:
    void OnSingletonAwake() override;
    Sequence FadeOutHelper(float fadeTime);
};

}  // namespace tw
