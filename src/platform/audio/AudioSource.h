#pragma once
// A sound player on a scene object. Each source owns one output channel for its whole life
// (taken at its first play), so what it plays never cuts into another source. Sources are
// flat 2D sound: spatialBlend and dopplerLevel are kept as scene data and nothing more.
//
//     AudioSource& src = *object->AddComponent<AudioSource>();
//     src.clip = "music_main";
//     src.loop = true;
//     src.Play();
//
// Field changes (volume, mute) reach a playing sound within the frame; a new pitch or clip
// applies from the next Play.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace tw {

class AudioSource : public ComponentT<AudioSource> {
public:
    std::string clip;           // clip name, loaded through LoadClip
    float volume = 1.0f;        // 0..1
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    float spatialBlend = 0.0f;
    float dopplerLevel = 1.0f;

    AudioSource() = default;
    // A copy plays nothing yet and takes a channel of its own.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Plays `clip` from its start (looping when `loop` is set), replacing what was playing.
    void Play();
    void Stop();
    // Pause keeps the position; UnPause carries on from it.
    void Pause();
    void UnPause();
    // Sounding now (false while paused).
    bool isPlaying() const;
    // Plays a clip once at volume × volumeScale, whatever `clip` and `loop` say. It takes
    // this source's channel, so it replaces what the source was playing.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);

    // The clip `clip` names, or null.
    AudioClip* GetClip() const;
    // The output channel, -1 before the first play.
    int channel() const { return channel_.index; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) override;

private:
    // Holds the channel number; copying a source must not copy it.
    struct ChannelSlot {
        int index = -1;
        ChannelSlot() = default;
        ChannelSlot(const ChannelSlot&) {}
        ChannelSlot& operator=(const ChannelSlot&) { return *this; }
    };

    bool EnsureChannel();
    void Begin(const AudioClip& c, float scale, bool looping);
    float Heard() const { return mute ? 0.0f : volume * scale_; }
    void Release();

    ChannelSlot channel_;
    float scale_ = 1.0f;      // the one-shot volume scale of the current sound
    float sentVolume_ = -1.0f;
    bool paused_ = false;
};

}  // namespace tw
