/*
 * Runs the outputs' callbacks in two full passes, so that an exception from any prepare leaves
 * before the first replace.
 */
#include "output_commit.h"

#include "tool_error.h"

namespace oxr::tools {

namespace {

std::string names(const std::vector<PendingOutput>& outputs, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) text += (i > from ? ", " : "") + outputs[i].name;
    return text;
}

}  // namespace

void putOutputsInPlace(const std::vector<PendingOutput>& outputs) {
    for (const PendingOutput& output : outputs) output.prepare();
    for (size_t i = 0; i < outputs.size(); ++i) {
        try {
            outputs[i].replace();
        } catch (const ToolError& e) {
            // Nothing is replaced yet, so the plain reason suffices. If the second of three fails,
            // i is 1: one name is listed as replaced, two as not.
            if (i == 0) throw;
            throw ToolError(std::string(e.what()) + "; replaced " + names(outputs, 0, i) + "; not replaced " +
                            names(outputs, i, outputs.size()));
        }
    }
}

}  // namespace oxr::tools
