/*
 * Gathers the outputs that a desk run opened into one list of prepare and commit steps and hands
 * it to putOutputsInPlace, then reports the old frames removed.
 */
#include "desk_commit.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/message_text.h"
#include "common/output_commit.h"

namespace oxr::gaugehost {

int64_t commitDesk(const DeskPlan& plan, DeskOutputs& outputs, const HelperOutcome& outcome) {
    std::vector<tools::PendingOutput> pending;
    // The lambdas copy the pointer, not the loop's pair, so they stay valid after the loop as long
    // as outputs does.
    for (const auto& [option, file] :
         {std::pair{"--log", &outputs.log}, {"--png", &outputs.png}, {"--sheet", &outputs.sheet}})
        if (*file)
            pending.push_back({std::string(option) + " " + tools::pathText((*file)->path()),
                               [file] { (*file)->prepareCommit(); }, [file] { (*file)->commit(); }});
    // The helper counted the frames in its own process, so the number arrives as text.
    const int64_t frameCount = outputs.frames ? std::stoll(outcome.result("frames")) : 0;
    size_t removed = 0;
    if (outputs.frames)
        pending.push_back({"--frames " + tools::pathText(plan.framesDir), [&] { outputs.frames->prepareCommit(); },
                           [&] { removed = outputs.frames->commit(frameCount); }});
    tools::putOutputsInPlace(pending);
    // Set by the frames' commit step, so it is read only after the call above.
    if (removed > 0)
        std::fprintf(stderr, "gaugehost: removed %zu %s of an earlier run from %s\n", removed,
                     removed == 1 ? "frame" : "frames", tools::pathText(plan.framesDir).c_str());
    return frameCount;
}

}  // namespace oxr::gaugehost
