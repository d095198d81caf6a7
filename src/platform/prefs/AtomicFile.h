#pragma once
// Replacing a file so that a crash or power cut at any moment leaves either the complete
// old file or the complete new one, never a torn mix or an empty file.
#include <filesystem>
#include <string>
#include <string_view>

namespace tw {

// Writes `contents` to a temporary file beside `path` (`path` + ".tmp"), flushes it to
// disk, then renames it over `path`. A temporary left behind by an earlier crash is simply
// overwritten. On failure the old file is untouched, the temporary is removed, and `error`
// (when given) says what went wrong.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error);

// The temporary file WriteFileAtomically() uses for `path`.
std::filesystem::path AtomicTempPath(const std::filesystem::path& path);

}  // namespace tw
