#include "platform/prefs/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tw {

namespace {

bool Fail(std::string* error, const std::string& what, const std::filesystem::path& file, int code) {
    if (error) *error = what + " " + file.string() + ": " + std::strerror(code);
    return false;
}

bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable. Best effort: the new file is already in place.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Creates `temp` as a new file, never through a link or into a file someone else prepared.
int CreateNewFile(const std::filesystem::path& temp) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = ::open(temp.c_str(), kFlags, 0644);
    return fd;
}

}  // namespace

std::filesystem::path AtomicTempPath(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error,
                         const std::function<void()>& beforeReplace) {
    const std::filesystem::path temp = AtomicTempPath(path);
    const int fd = CreateNewFile(temp);
    if (fd < 0) return Fail(error, "cannot create", temp, errno);

    const bool written = WriteAll(fd, contents) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        const int code = written ? errno : writeError;
        ::unlink(temp.c_str());
        return Fail(error, "cannot write", temp, code);
    }
    if (beforeReplace) beforeReplace();
    // rename() replaces a link standing at `path` itself, never the file it points to.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return Fail(error, "cannot replace", path, code);
    }
    SyncFolder(path.parent_path());
    return true;
}

}  // namespace tw
