#include "file_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host_error.h"

namespace gaugehost {

std::vector<uint8_t> readWholeFile(const std::string& path, const char* what) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw HostError(std::string("cannot read ") + what + " " + path + ": " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (failed) throw HostError(std::string("cannot read ") + what + " " + path + ": " + std::strerror(readErrno));
    return bytes;
}

void writeAtomically(const std::string& path, const std::function<bool(const std::string& tempPath)>& write) {
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    bool written = false;
    try {
        written = write(temp);
    } catch (...) {
        std::remove(temp.c_str());
        throw;
    }
    if (!written) {
        const int writeErrno = errno;
        std::remove(temp.c_str());
        throw HostError("cannot write " + path + (writeErrno != 0 ? std::string(": ") + std::strerror(writeErrno) : ""));
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        std::remove(temp.c_str());
        throw HostError("cannot write " + path + ": " + std::strerror(renameErrno));
    }
}

void writeTextFile(const std::string& path, const std::string& bytes) {
    writeAtomically(path, [&](const std::string& temp) {
        errno = 0;
        std::FILE* file = std::fopen(temp.c_str(), "wb");
        if (file == nullptr) return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return std::fclose(file) == 0 && ok;
    });
}

void makeDirectories(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error || !std::filesystem::is_directory(path))
        throw HostError("cannot create directory " + path + (error ? ": " + error.message() : ""));
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace gaugehost
