/*
 * Plays clips on one output channel that is acquired at the first play and kept until the source
 * is destroyed. Play and both PlayOneShot forms end in Begin, which gets the channel, works out
 * the volume and starts the sound. Update then sends the volume again whenever the fields have
 * changed it. Stopping or disabling silences the channel but does not give it back; only Release
 * does.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/log/DevLog.h"
#include "platform/scene/GameObject.h"

namespace tw {

// Only the scene fields are copied. The channel, one-shot scale, last sent volume and pause flag
// keep their defaults, so destroying the copy cannot release the original's channel.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentT<AudioSource>(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      spatialBlend(other.spatialBlend),
      dopplerLevel(other.dopplerLevel) {}

// Often the second call after OnDestroy; Release does nothing once the index is -1.
AudioSource::~AudioSource() { Release(); }

bool AudioSource::EnsureChannel() {
    if (channel_.index >= 0) return true;
    channel_.index = AcquireAudioChannel();
    if (channel_.index < 0) {
        static bool told = false;  // once per process: a full channel table is a set-up error
        if (!told) Log("AudioSource: every audio channel is taken; " + (HasOwner() ? gameObject().name : std::string("a source")) + " stays silent");
        told = true;
        return false;
    }
    return true;
}

void AudioSource::Begin(const AudioClip& c, float scale, bool looping) {
    if (!EnsureChannel()) return;
    // Must be set before Heard(), which multiplies by it: volume 0.8 with scale 0.5 sends 0.4.
    // Later volume changes keep this scale until the next Begin.
    scale_ = std::clamp(scale, 0.0f, 1.0f);
    paused_ = false;
    sentVolume_ = Heard();
    Audio().Play(channel_.index, c, sentVolume_, pitch, looping);
}

void AudioSource::Play() {
    if (const AudioClip* c = GetClip()) Begin(*c, 1.0f, loop);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (const AudioClip* c = LoadClip(clipName)) PlayOneShot(*c, volumeScale);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) { Begin(oneShot, volumeScale, false); }

void AudioSource::Stop() {
    paused_ = false;
    if (channel_.index >= 0) Audio().Stop(channel_.index);
}

void AudioSource::Pause() {
    // The flag is set only while something sounds, so UnPause has nothing to resume after a pause
    // on a finished or unstarted source.
    if (!isPlaying()) return;
    paused_ = true;
    Audio().Pause(channel_.index);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    Audio().Resume(channel_.index);
}

bool AudioSource::isPlaying() const { return channel_.index >= 0 && !paused_ && Audio().IsPlaying(channel_.index); }

AudioClip* AudioSource::GetClip() const { return clip.empty() ? nullptr : LoadClip(clip); }

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    // Exact comparison works because sentVolume_ holds an earlier result of the same calculation;
    // an unchanged volume makes no device call.
    if (channel_.index < 0 || Heard() == sentVolume_) return;
    sentVolume_ = Heard();
    Audio().SetVolume(channel_.index, sentVolume_);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Release(); }

void AudioSource::Release() {
    if (channel_.index < 0) return;
    // This also stops the sound, so the next owner of the channel starts from silence.
    ReleaseAudioChannel(channel_.index);
    channel_.index = -1;
}

void AudioSource::VisitFields(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("volume", volume);
    v.Field("pitch", pitch);
    v.Field("loop", loop);
    v.Field("mute", mute);
    v.Field("playOnAwake", playOnAwake);
    v.Field("spatialBlend", spatialBlend);
    v.Field("dopplerLevel", dopplerLevel);
}

}  // namespace tw
