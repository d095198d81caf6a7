#pragma once
// Replacing a file so that a crash or power cut at any moment leaves either the complete
// old file or the complete new one, never a torn mix or an empty file.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tw {

// Writes `contents` to a temporary file beside `path` (`path` + ".tmp"), flushes it to
// disk, then renames it over `path`. The temporary is always a new file of its own: whatever
// stands under its name (a leftover of an earlier crash, a planted link) is removed first,
// never written through. `beforeReplace`, when given, runs just before the rename. On failure
// the old file is untouched, the temporary is removed, and `error` (when given) says what
// went wrong.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error,
                         const std::function<void()>& beforeReplace = {});

// The temporary file WriteFileAtomically() uses for `path`.
std::filesystem::path AtomicTempPath(const std::filesystem::path& path);

}  // namespace tw
