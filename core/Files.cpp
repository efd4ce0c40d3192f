#include "core/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tollmarch {

namespace fs = std::filesystem;

namespace {

// No file the program reads comes near this; a larger one is a wrong choice of file, and
// reading it would only exhaust the memory.
constexpr std::uintmax_t kLargestReadable = std::uintmax_t{1} << 30;

std::string failure(const fs::path& path, std::string_view reason) {
    return path.string() + ": " + std::string(reason);
}

std::string failure(const fs::path& path, int error) {
    return failure(path, std::strerror(error));
}

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    /// Closes now; false (errno set) when the close reports a failure of the writes.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string temporarySuffix() {
    std::random_device rd;
    return ".tmp" + std::to_string(rd() % 1000000);
}

} // namespace

std::optional<std::string> readWholeFile(const fs::path& path, std::string& error) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        error = failure(path, errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = failure(path, errno);
        return std::nullopt;
    }
    // A folder, a pipe or a device is no file to read: a pipe could block for ever.
    if (S_ISDIR(st.st_mode)) {
        error = failure(path, EISDIR);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = failure(path, "not a regular file");
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kLargestReadable) {
        error = failure(path, "too large to read (" + std::to_string(st.st_size) + " bytes)");
        return std::nullopt;
    }
    std::string data;
    try {
        data.resize(static_cast<std::size_t>(st.st_size));
        std::size_t filled = 0;
        for (;;) {
            // The size may have changed since fstat: read until the end, whatever it is.
            if (filled == data.size()) {
                if (data.size() >= kLargestReadable) {
                    error = failure(path, "too large to read");
                    return std::nullopt;
                }
                data.resize(data.size() + 65536);
            }
            const ssize_t n = ::read(fd.get(), data.data() + filled, data.size() - filled);
            if (n < 0) {
                if (errno == EINTR) continue;
                error = failure(path, errno);
                return std::nullopt;
            }
            if (n == 0) break;
            filled += static_cast<std::size_t>(n);
        }
        data.resize(filled);
    } catch (const std::bad_alloc&) {
        error = failure(path, "not enough memory to read it");
        return std::nullopt;
    }
    return data;
}

bool writeFileAtomically(const fs::path& requested, std::string_view data, std::string& error) {
    // Through a symbolic link the file it points to is replaced, not the link; an existing
    // file keeps its permissions.
    std::error_code ec;
    fs::path path = requested;
    if (fs::is_symlink(requested, ec)) {
        const fs::path resolved = fs::canonical(requested, ec);
        if (!ec) path = resolved;
    }
    struct stat old {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed) {
        if (S_ISDIR(old.st_mode)) {
            error = failure(path, EISDIR);
            return false;
        }
        // A file the user may not write is not replaced behind his back, although the
        // folder would let a new file take its name.
        if (::access(path.c_str(), W_OK) != 0) {
            error = failure(path, errno);
            return false;
        }
    }
    const mode_t mode = existed ? (old.st_mode & 07777) : 0666;

    // The bytes go to a new file beside the old one, are forced to the disk, and only then
    // take the old file's name: whatever fails, the old file is still whole.
    fs::path temp;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temp = path;
        temp += temporarySuffix();
        descriptor = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0) {
        error = failure(path, errno);
        return false;
    }
    Descriptor fd(descriptor);
    const auto abandon = [&](int reason) {
        error = failure(path, reason);
        ::unlink(temp.c_str());
        return false;
    };
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd.get(), data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (existed) ::fchmod(fd.get(), mode); // the creation mode was cut by the umask
    if (::fsync(fd.get()) != 0) return abandon(errno);
    if (!fd.close()) return abandon(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon(errno);
    // The new name itself reaches the disk with the folder.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return true;
}

bool folderIsWritable(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    const fs::path probe = folder / ("tollmarch-write-test" + temporarySuffix());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace tollmarch
