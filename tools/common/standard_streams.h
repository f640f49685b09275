// Descriptors 0, 1 and 2 made sure at start-up: a tool started with one of
// them closed would otherwise have its first output file take that number,
// and its update lines or messages would land inside that file.
#pragma once

namespace oxr::tools {

// Opens the null device on each of descriptors 0, 1 and 2 that is closed.
void openClosedStandardStreams();

}  // namespace oxr::tools
