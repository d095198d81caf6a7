#pragma once
// 16-bit PCM WAV files, for the sound-check tool and for listening to what tests render.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/audio/AudioClip.h"

namespace tw {

// Writes the clip as 16-bit PCM; false (with the reason in `error`) when the file cannot
// be written.
bool WriteWav(const std::filesystem::path& file, const AudioClip& clip, std::string* error = nullptr);
// Reads a 16-bit PCM WAV written by WriteWav or another tool; none when it is not one.
std::optional<AudioClip> ReadWav(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace tw
