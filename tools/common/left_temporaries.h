// Temporaries that a killed run left: a run ended by SIGKILL cannot remove
// its own, so the next run on the same outputs removes those whose process
// (the id in their name) has ended, and says so.
//
// Only what these tools make is taken: a name of gaugehost's or bezelgen's
// own form, owned by this user, either a regular file or a frames folder
// holding nothing but regular files named frame_NNNN.png; and a lock file
// (output_lock.h) of an ended run that nobody holds. Anything else of that
// shape (another tool's, another user's, a link, a folder holding other
// files) is left alone.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace oxr::tools {

struct LeftTemporaries {
    size_t temporaries = 0, locks = 0;  // removed
    std::vector<std::string> names;     // what was removed, in the order found
    std::vector<pid_t> owners;          // the ended processes they were made by, in the order found
};

// Removes from each of `folders` (duplicates allowed) the temporaries and
// stale lock files of ended processes, as above; those of live processes,
// this one's included, are left alone.
LeftTemporaries removeLeftTemporaries(const std::vector<std::string>& folders);

// "removed 1 temporary and 1 lock left by a killed run (pid 4242) beside
// the outputs: .tmp-gaugehost-4242-5e1f09ac, .oxr-lock-x.csv", at most four
// names (then "and 3 more"), or empty when none was removed.
std::string leftTemporariesText(const LeftTemporaries& left);

}  // namespace oxr::tools
