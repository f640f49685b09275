// The buffer a host hands a text element for its update callback to write
// into: the text bytes the host offers, then guard bytes that must stay as
// they are.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace oxr::hostkit {

class TextBuffer {
public:
    static constexpr std::size_t kMaxTextBytes = 256;
    static constexpr std::size_t kGuardBytes = 16;
    static constexpr char kGuard = '\x5A';

    // Text bytes zero, guard bytes kGuard.
    void reset(std::size_t textBytes) {
        textBytes_ = textBytes < kMaxTextBytes ? textBytes : kMaxTextBytes;
        std::memset(bytes_, 0, textBytes_);
        std::memset(bytes_ + textBytes_, kGuard, sizeof bytes_ - textBytes_);
    }
    // Fills the text bytes, e.g. with a stale mark before an update.
    void fill(char c) { std::memset(bytes_, c, textBytes_); }

    char* data() { return bytes_; }
    const char* data() const { return bytes_; }
    std::size_t size() const { return textBytes_; }
    // The text up to its terminator, or every text byte when there is none.
    std::string_view text() const { return std::string_view(bytes_, strnlen(bytes_, textBytes_)); }
    bool terminated() const { return std::memchr(bytes_, '\0', textBytes_) != nullptr; }
    bool guardIntact() const {
        for (std::size_t i = textBytes_; i < textBytes_ + kGuardBytes; ++i)
            if (bytes_[i] != kGuard) return false;
        return true;
    }

private:
    std::size_t textBytes_ = 0;
    char bytes_[kMaxTextBytes + kGuardBytes] = {};
};

}  // namespace oxr::hostkit
