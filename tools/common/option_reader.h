// A tool's command line, read one argument at a time: the option, then the
// value it takes, either after "=" in the same argument ("--rate=18") or as
// the argument after it ("--rate 18"). "--" ends the options: every
// argument after it is an operand, whatever it starts with.
#pragma once

#include <string>

namespace oxr::tools {

class OptionReader {
public:
    OptionReader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

    // Moves to the next argument ("--" passed over); false once every one has been read.
    bool next();
    // The argument moved to last: an option's name without its "=value".
    const std::string& argument() const { return argument_; }
    // Whether it is an operand: no option, as it came after "--", is "-" or
    // does not start with "-".
    bool isOperand() const { return operand_; }
    // Whether the option came with "=value".
    bool hasAttachedValue() const { return hasAttached_; }
    // Its value, after "=" or in the next argument (then passed over): a
    // UsageError ("--png needs a value", "--png: an empty value") when there
    // is none or it is empty.
    std::string value();

private:
    int argc_;
    const char* const* argv_;
    int at_ = 0;
    bool optionsEnded_ = false;
    bool operand_ = false;
    bool hasAttached_ = false;
    std::string argument_;
    std::string attached_;
};

}  // namespace oxr::tools
