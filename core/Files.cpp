#include "core/Files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

namespace tollmarch {

namespace fs = std::filesystem;

std::optional<std::string> readWholeFile(const fs::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string data;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size > 0) {
        data.resize(static_cast<std::size_t>(size));
        in.seekg(0, std::ios::beg);
        in.read(data.data(), size);
    }
    if (!in && !in.eof()) {
        error = path.string() + ": read failed";
        return std::nullopt;
    }
    return data;
}

namespace {
std::string temporarySuffix() {
    std::random_device rd;
    return ".tmp" + std::to_string(rd() % 1000000);
}
} // namespace

bool writeFileAtomically(const fs::path& requested, std::string_view data, std::string& error) {
    // Through a symbolic link the file it points to is replaced, not the link; an existing
    // file keeps its permissions.
    std::error_code ec;
    fs::path path = requested;
    if (fs::is_symlink(requested, ec)) {
        const fs::path resolved = fs::canonical(requested, ec);
        if (!ec) path = resolved;
    }
    const bool existed = fs::exists(path, ec);
    const fs::perms permissions = existed ? fs::status(path, ec).permissions() : fs::perms::none;
    fs::path temp = path;
    temp += temporarySuffix();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = path.string() + ": " + std::strerror(errno);
            return false;
        }
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            error = path.string() + ": write failed";
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    if (existed) fs::permissions(temp, permissions, ec);
    fs::rename(temp, path, ec);
    if (ec) {
        error = path.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool folderIsWritable(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    fs::path probe = folder / ("tollmarch-write-test" + temporarySuffix());
    {
        std::ofstream out(probe, std::ios::binary);
        if (!out) return false;
    }
    fs::remove(probe, ec);
    return true;
}

} // namespace tollmarch
