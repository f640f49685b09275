// The table of a tool's temporary files and folders, and the signal handlers
// that remove them: a tool that dies of a signal leaves none behind.
//
// Each temporary is kept as an open descriptor of the folder it was made in
// and its short name there, so that it is found and removed even when that
// folder is moved or renamed while the tool runs. The handler only reads
// fixed storage and makes system calls that are safe in a signal handler.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace oxr::tools {

// ".tmp-", the tool's name, its process id and eight random hex digits, as
// ".tmp-gaugehost-4242-5e1f09ac": it says what it is and whose, so that a
// temporary that a killed run (SIGKILL) left is known and removed by the next
// run; under 64 bytes, and not to be guessed.
std::string temporaryName();

// The process id in a name that temporaryName made, or 0 for any other name.
pid_t temporaryOwner(std::string_view name);
// The tool's name in a name that temporaryName made ("gaugehost"), or empty.
std::string_view temporaryTool(std::string_view name);

// Once, at the start of a tool's main: every signal whose default action ends
// the process (HUP, INT, QUIT, TERM, USR1, USR2, ALRM, XCPU, VTALRM, PROF)
// removes the temporaries, stops a helper process and then ends the process
// by the same signal. SIGPIPE and SIGXFSZ are ignored, so that a closed pipe
// or a file-size limit is a write error with a reason.
void installOutputCleanup();

// In a helper process forked by the tool: the default actions back, and the
// parent's temporaries left to the parent.
void forgetOutputCleanup();

// The helper process that a dying tool stops first (0 for none).
void setHelperProcess(pid_t helper);

// The width of a line the tool keeps redrawn on the terminal's stderr (a
// progress bar), 0 once it is cleared: a tool that dies of a signal blanks
// it first, so that the shell's prompt starts on a clean line.
void setTerminalLine(size_t width);

// Signals that the cleanup handles, held off while the table changes.
class CleanupSignalsHeld {
public:
    CleanupSignalsHeld();
    ~CleanupSignalsHeld();
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

private:
    unsigned long long previous_[16];  // room for a sigset_t
};

// Enters a temporary made as `name` (at most 63 bytes) in the folder that
// `folderFd` is open on; a folder temporary is removed with what is in it.
// Returns its slot, or -1 when the table is full. Call with the signals held.
int enterTemporary(int folderFd, const char* name, bool isFolder);

// The slot free again: the temporary was renamed into place or removed.
// Call with the signals held.
void leaveTemporary(int slot);

// Removes a folder temporary's files and then the folder; safe in a signal
// handler. Returns whether the folder is gone.
bool removeTemporaryFolder(int folderFd, const char* name);

}  // namespace oxr::tools
