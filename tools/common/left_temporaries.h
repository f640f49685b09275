// Temporaries that a killed run left: a run ended by SIGKILL cannot remove
// its own, so the next run on the same outputs removes those whose process
// (the id in their name) has ended, and says so.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace oxr::tools {

struct LeftTemporaries {
    size_t removed = 0;
    std::vector<pid_t> owners;  // the ended processes they were made by, in the order found
};

// Removes from each of `folders` (duplicates allowed) the temporaries,
// files and folders with what is in them, whose process has ended; those of
// live processes, this one's included, are left alone.
LeftTemporaries removeLeftTemporaries(const std::vector<std::string>& folders);

// "removed 2 temporaries left by a killed run (pid 4242) beside the outputs",
// or empty when none was removed.
std::string leftTemporariesText(const LeftTemporaries& left);

}  // namespace oxr::tools
