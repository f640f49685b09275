// What the desk host checks before a flight starts, so that a run that
// cannot finish writes nothing: the frames folder, the clicks of the command
// line, the size of what it would draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/output_paths.h"
#include "flight_profile.h"
#include "options.h"
#include "rgba_image.h"

namespace oxr::gaugehost {

// Limits of what one run draws: pixels of a frame (after --scale) or of the
// contact sheet, frame files, frames on a sheet.
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 25;
inline constexpr int64_t kMaxFrameFiles = 10'000;  // so that every name has four digits
inline constexpr int64_t kMaxSheetFrames = 4096;

// The frames folder: an existing folder the host may write in, or a new one
// under such a folder; no other file the command line names (`named`) is
// the folder, has a frame's name in it, or is (by device and inode) one of
// its earlier frames. Returns the files named frame_NNNN.png there, frames of
// an earlier run, to be removed; one of those names on anything but a
// regular file refuses the run. Throws tools::ToolError, or tools::UsageError for a clash
// of names.
std::vector<std::string> checkFramesFolder(const std::string& folder, const std::vector<tools::NamedPath>& named);

// Throws tools::UsageError for a click before the flight, after its last update
// (at `lastUpdate` seconds) or off the gauge's picture.
void checkClicks(const std::vector<CommandClick>& clicks, const FlightProfile& profile, double lastUpdate,
                 const RgbaImage& gauge);

// Throws tools::ToolError when a picture of this size passes kMaxPicturePixels;
// `what` names it in the message ("frames").
void checkPictureSize(const char* what, int64_t width, int64_t height);

}  // namespace oxr::gaugehost
