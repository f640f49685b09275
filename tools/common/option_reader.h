// A tool's command line, read one argument at a time: the option, then the
// value it takes from the argument after it.
#pragma once

#include <string>

namespace oxr::tools {

class OptionReader {
public:
    OptionReader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

    // Moves to the next argument; false once every one has been read.
    bool next();
    // The argument moved to last.
    const std::string& argument() const { return argument_; }
    // The argument after it, taken as its value and passed over: a
    // UsageError ("--png needs a value", "--png: an empty value") when there
    // is none or it is empty.
    std::string value();

private:
    int argc_;
    const char* const* argv_;
    int at_ = 0;
    std::string argument_;
};

}  // namespace oxr::tools
