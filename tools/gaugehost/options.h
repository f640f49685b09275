// gaugehost's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace oxr::gaugehost {

struct CommandClick {
    double time = 0.0;       // seconds
    uint32_t eventWord = 0;  // oxr::LeftClick or oxr::RightClick
    int32_t x = -1, y = -1;  // gauge pixels; -1: the middle of the gauge
};

struct Options {
    std::string modulePath;   // empty: OXR.Frugalyzer.so beside gaugehost
    std::string bitmapPath;   // empty: bezel.bmp beside the module
    std::string profilePath;  // empty: the built-in profile; "-": standard input
    double rate = 18.0;       // panel updates per second
    std::vector<CommandClick> clicks;
    std::string logPath;  // CSV instead of lines on stdout; "-": the CSV on stdout
    std::string framesDir;
    double every = 10.0;  // seconds between frames (--frames and --sheet)
    std::string pngPath;  // the final frame
    std::string sheetPath;
    int32_t scale = 1;
    bool printProfile = false;
    bool helpProfile = false;
    bool version = false;
    bool help = false;  // -h or --help anywhere before "--": nothing else is read then
};

// Throws tools::ToolError with a one-line message on a bad command line.
Options parseOptions(int argc, const char* const* argv);

// "12.5:left", "3:right@160,30".
CommandClick parseClick(const std::string& text);

// The option nearest to `written` ("--rat" -> "--rate"), or empty when none is near.
std::string nearestOption(const std::string& written);

}  // namespace oxr::gaugehost
