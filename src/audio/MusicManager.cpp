/*
 * Drives one AudioSource for the background track and ties its loudness to a stored on/off
 * preference. OnSingletonAwake prepares the source and picks the clip, Start may begin playback,
 * and later calls act on that same source. The values last set are mirrored in _volume and _pitch,
 * so reading them back never asks the source.
 */
#include "audio/MusicManager.h"

#include "audio/SoundManager.h"
#include "data/Preferences.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/DevLog.h"

namespace tw {

void MusicManager::OnSingletonAwake() {
    audio = gameObject().GetComponent<AudioSource>();
    if (!audio) audio = gameObject().AddComponent<AudioSource>();
    SetTrack(defaultTrack);
    // The stored switch decides the starting level and replaces whatever _volume held. When on,
    // 0.5 goes through the curve and reaches the source as about 0.375 (0.5 to the power 1.414).
    SetVolumeProperty(GetMusicState() ? 0.5f : 0.0f);
    audio->loop = true;
    audio->dopplerLevel = 0.0f;
    audio->spatialBlend = 0.0f;
}

void MusicManager::Start() {
    if (playOnStart) Play();
}

// The same loudness curve as the sound effects.
float MusicManager::ScaleVolume(float v) { return SoundManager::ScaleVolume(v); }

void MusicManager::SetVolumeProperty(float value) {
    SetVolume(value);
    // The unscaled value is kept, so setting what was read back does not apply the curve twice.
    _volume = value;
}

void MusicManager::SetVolume(float v) {
    if (audio) audio->volume = ScaleOutputVolume ? ScaleVolume(v) : v;
}

void MusicManager::SetPitchProperty(float value) {
    if (audio) audio->pitch = value;
    _pitch = value;
}

bool MusicManager::GetMusicState() { return Prefs().GetInt(preferenceMusicState, 1) == 1; }

void MusicManager::SetMusicState(bool value) {
    Prefs().SetInt(preferenceMusicState, value ? 1 : 0);
    Prefs().Save();
    // Switching off only silences the source; the track keeps running.
    SetVolumeProperty(value ? 0.5f : 0.0f);
}

// A track index outside the list is a set-up mistake: it is logged and nothing changes,
// rather than reading past the list.
void MusicManager::SetTrack(int i) {
    if (i < 0 || i >= static_cast<int>(tracks.size())) {
        Log("MusicManager: no track " + std::to_string(i));
        return;
    }
    // This only swaps the clip, which is why PlayTrack stops before it and plays after it.
    if (audio) audio->clip = tracks[static_cast<std::size_t>(i)];
}

void MusicManager::PlayTrack(int i) {
    Stop();
    SetTrack(i);
    Play();
}

void MusicManager::Play() {
    if (audio) audio->Play();
}

void MusicManager::Pause() {
    if (audio) audio->Pause();
}

void MusicManager::Stop() {
    if (audio) audio->Stop();
}

void MusicManager::FadeOut(float fadeTime) { StartSequence(FadeOutHelper(fadeTime)); }

Sequence MusicManager::FadeOutHelper(float fadeTime) {
    // Playback goes on for fadeTime seconds and is then paused, not stopped, so FadeIn can pick it
    // up again.
    co_await WaitForSeconds(fadeTime);
    Pause();
}

void MusicManager::FadeIn(float /*fadeTime*/) {
    // Resuming comes first to keep the position; if nothing was paused, the next line starts the
    // track.
    if (audio && !audio->isPlaying()) audio->UnPause();
    if (audio && !audio->isPlaying()) audio->Play();
}

void MusicManager::Fade(float, float) {}
void MusicManager::SlidePitch(float, float) {}

float MusicManager::GetVolumePreference() { return Prefs().GetFloat(preferenceName, _volume); }
void MusicManager::SaveCurrentVolumePreference() { SaveVolumePreference(_volume); }

void MusicManager::SaveVolumePreference(float v) {
    Prefs().SetFloat(preferenceName, v);
    Prefs().Save();
}

void MusicManager::VisitFields(FieldVisitor& v) {
    v.Field("musicOn", musicOn);
    v.Field("preferenceMusicState", preferenceMusicState);
    v.Field("tracks", tracks);
    v.Field("playOnStart", playOnStart);
    v.Field("defaultTrack", defaultTrack);
    v.Field("preferenceName", preferenceName);
    v.Field("initialVolumeFromPreference", initialVolumeFromPreference);
    v.Field("_volume", _volume);
    v.Field("_pitch", _pitch);
    v.Field("ScaleOutputVolume", ScaleOutputVolume);
    v.Field("audio", audio);
}

}  // namespace tw
