// What gaugehost says about itself, all written from its option table
// (option_table.h): --help, --help-profile, --version, the manual page
// gaugehost.1 and the bash completion.
#pragma once

#include <string>

namespace oxr::gaugehost {

std::string usageText();
std::string profileHelpText();
// "gaugehost 1.2.0" and the module's version, a line each.
std::string versionText();
// The manual page, in roff (man 7 man).
std::string manualPage();
// A bash completion script: `complete -F _gaugehost gaugehost`.
std::string bashCompletion();

}  // namespace oxr::gaugehost
