/*
 * Walks argv with one index shared by next and value, so a value once taken is not returned as an
 * option.
 */
#include "option_reader.h"

#include "tool_error.h"

namespace oxr::tools {

bool OptionReader::next() {
    if (at_ + 1 >= argc_) return false;
    argument_ = argv_[++at_];
    return true;
}

std::string OptionReader::value() {
    if (at_ + 1 >= argc_) throw UsageError(argument_ + " needs a value");
    if (argv_[at_ + 1][0] == '\0') throw UsageError(argument_ + ": an empty value");
    return argv_[++at_];
}

}  // namespace oxr::tools
