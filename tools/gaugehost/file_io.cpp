/*
 * Reads a file into memory in chunks of up to 64 KiB, holding it to a limit that the caller sets.
 * The limit is tested on the bytes that arrive, not on the reported size, so a pipe or a growing
 * file is bound by it too. sizeText words that limit for the error message.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/message_text.h"
#include "common/tool_error.h"

namespace oxr::gaugehost {

std::vector<uint8_t> readWholeFile(const std::string& path, const char* what, size_t limit) {
    auto fail = [&](int error) {
        return tools::ToolError(std::string("cannot read ") + what + " " + tools::pathText(path) + ": " +
                                tools::systemReason(error));
    };
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw fail(errno);
    std::vector<uint8_t> bytes;
    // Zeroed so that a failed fstat leaves a mode that is neither directory nor regular file, and
    // reading simply goes ahead.
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(fd);
        throw fail(EISDIR);
    }
    if (S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) <= limit)
        bytes.reserve(static_cast<size_t>(status.st_size));
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved first, because close may change errno.
            const int error = errno;
            close(fd);
            throw fail(error);
        }
        if (got == 0) break;
        // Tested before the chunk is added; a file of exactly `limit` bytes passes.
        if (bytes.size() + static_cast<size_t>(got) > limit) {
            close(fd);
            throw tools::ToolError(std::string(what) + " " + tools::pathText(path) + " is larger than the limit of " +
                                   sizeText(limit));
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    close(fd);
    return bytes;
}

std::string sizeText(size_t bytes) {
    // Only exact multiples get a larger unit: 1536 stays "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace oxr::gaugehost
