/*
 * Turns an AudioClip into the bytes of a RIFF/WAVE file and back. Writing builds the whole file in
 * memory, a fixed 44-byte header followed by the samples, and stores it in one call. Reading loads
 * the whole file and walks its chunks until it finds sample data that a format chunk before it has
 * described. Both directions go through the same little-endian helpers, so the result does not
 * depend on the byte order of the host.
 */
#include "platform/audio/Wav.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace tw {

namespace {

// Lowest byte first: 0x01020304 goes out as 04 03 02 01.
void Put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}
void Put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xffu));
    out.push_back(static_cast<char>(v >> 8));
}
std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const AudioClip& clip, std::string* error) {
    const std::vector<std::int16_t> pcm = clip.ToPcm16();
    const auto channels = static_cast<std::uint16_t>(clip.channels);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // This size counts what follows the field itself, so the 44-byte header adds only 36. With 200
    // samples, dataBytes is 400 and 436 is written here.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, rate);
    // Bytes per second: 44100 Hz in stereo gives 176400. The next field is the size of one frame,
    // 4 bytes in that case.
    Put32(out, rate * channels * 2);
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (std::int16_t s : pcm) Put16(out, static_cast<std::uint16_t>(s));
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f.write(out.data(), static_cast<std::streamsize>(out.size())))
        return Fail(error, file.string() + ": cannot write");
    return true;
}

std::optional<AudioClip> ReadWav(const std::filesystem::path& file, std::string* error) {
    std::ifstream f(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The length test comes first so that both compares stay inside the buffer. A file that could
    // not be opened yields no bytes and is turned down here too.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        Fail(error, file.string() + ": not a WAV file");
        return std::nullopt;
    }
    int channels = 0, rate = 0, bits = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const std::size_t size = Get32(chunk + 4);
        const std::size_t body = pos + 8;
        // A chunk that claims more bytes than are left ends the walk, so the reads below stay
        // inside the buffer.
        if (body + size > bytes.size()) break;
        // The last field read ends 16 bytes into the body, hence the minimum size. Longer format
        // chunks are accepted and their extra bytes ignored.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            if (Get16(chunk + 8) != 1) break;
            channels = Get16(chunk + 10);
            rate = static_cast<int>(Get32(chunk + 12));
            bits = Get16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0 && bits == 16 && channels > 0) {
            // A data chunk that comes before the format chunk never gets here, because bits is
            // still 0. An odd size loses its last byte: 7 bytes make 3 samples.
            std::vector<std::int16_t> pcm(size / 2);
            for (std::size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = static_cast<std::int16_t>(Get16(bytes.data() + body + 2 * i));
            AudioClip clip = AudioClip::FromPcm16(file.stem().string(), channels, pcm);
            clip.sampleRate = rate;
            return clip;
        }
        // Chunk bodies are padded to an even length, and the size field leaves the padding out. A
        // 5-byte body at offset 20 puts the next chunk at 26.
        pos = body + size + (size & 1);
    }
    Fail(error, file.string() + ": not a 16-bit PCM WAV file");
    return std::nullopt;
}

}  // namespace tw
