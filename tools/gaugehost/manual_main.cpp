// gaugehost-manual: writes gaugehost's manual page ("man") or its bash
// completion ("bash") to standard output, at build time, from the option
// table that --help is written from.
#include <cstdio>
#include <cstring>
#include <string>

#include "help_text.h"

int main(int argc, char** argv) {
    std::string text;
    if (argc == 2 && std::strcmp(argv[1], "man") == 0)
        text = oxr::gaugehost::manualPage();
    else if (argc == 2 && std::strcmp(argv[1], "bash") == 0)
        text = oxr::gaugehost::bashCompletion();
    else {
        std::fputs("usage: gaugehost-manual man|bash\n", stderr);
        return 2;
    }
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
