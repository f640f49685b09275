/*
 * Holds the test's end of a record shared with the tool it runs, and builds the shell prefix that
 * loads the shim. A RecordFile zeroes and maps the file first, then shimWords passes its path to
 * the tool, whose calls change the same pages. The readers load atomically since other processes
 * write meanwhile.
 */
#include "faults/fault_run.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace oxr::faults {

RecordFile::RecordFile(std::string path) : path_(std::move(path)) {
    // Truncating and then growing the file leaves it all zeros. A second RecordFile on the same
    // path clears what an earlier one still maps, so copy its counts first.
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ftruncate(fd, sizeof(FaultRecord)) != 0) throw std::runtime_error("cannot make " + path_);
    void* mapped = mmap(nullptr, sizeof(FaultRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) throw std::runtime_error("cannot map " + path_);
    record_ = static_cast<FaultRecord*>(mapped);
}

RecordFile::~RecordFile() { munmap(record_, sizeof(FaultRecord)); }

uint32_t RecordFile::count(Call call) const {
    return __atomic_load_n(&record_->counts[static_cast<int>(call)], __ATOMIC_SEQ_CST);
}

bool RecordFile::injected() const { return __atomic_load_n(&record_->injected, __ATOMIC_SEQ_CST) != 0; }

std::string RecordFile::injectedPath() const {
    // Read it once injected() is true: the shim fills the path before it sets that flag.
    return std::string(record_->injectedPath, strnlen(record_->injectedPath, sizeof record_->injectedPath));
}

bool RecordFile::paused() const { return __atomic_load_n(&record_->paused, __ATOMIC_SEQ_CST) != 0; }

void RecordFile::resume() { __atomic_store_n(&record_->resume, 1, __ATOMIC_SEQ_CST); }

std::string shimWords(const std::string& folder, const RecordFile& record, const std::string& fault) {
    // The ASAN_OPTIONS expansion keeps options already set and adds a colon only when there are
    // some.
    std::string words = "LD_PRELOAD='" + kShimPath + "' OXR_FAULT_FOLDER='" + folder + "' OXR_FAULT_RECORD='" +
                        record.path() + "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" ";
    if (!fault.empty()) words += "OXR_FAULT='" + fault + "' ";
    return words;
}

}  // namespace oxr::faults
