/*
 * Walks argv with one index that next() and value() both advance, so value() belongs after the
 * next() that reached its option.
 */
#include "option_reader.h"

#include "tool_error.h"

namespace oxr::tools {

bool OptionReader::next() {
    if (at_ + 1 >= argc_) return false;
    argument_ = argv_[++at_];
    hasAttached_ = false;
    attached_.clear();
    if (!optionsEnded_ && argument_ == "--") {
        optionsEnded_ = true;
        return next();
    }
    operand_ = optionsEnded_ || argument_.size() < 2 || argument_[0] != '-';
    if (const auto equals = argument_.find('=');
        !operand_ && argument_.rfind("--", 0) == 0 && equals != std::string::npos) {
        // Copied before the name is cut: "--rate=18" has "=" at 6, giving "18" and "--rate".
        attached_ = argument_.substr(equals + 1);
        argument_.resize(equals);
        hasAttached_ = true;
    }
    return true;
}

std::string OptionReader::value() {
    if (hasAttached_) {
        if (attached_.empty()) throw UsageError(argument_ + ": an empty value");
        // The attached value is handed out once; another call would take the following argument.
        hasAttached_ = false;
        return attached_;
    }
    if (at_ + 1 >= argc_) throw UsageError(argument_ + " needs a value");
    if (argv_[at_ + 1][0] == '\0') throw UsageError(argument_ + ": an empty value");
    return argv_[++at_];
}

}  // namespace oxr::tools
