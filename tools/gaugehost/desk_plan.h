// A desk run's plan: every name on the command line and every input
// checked, and what the flight will take worked out, before anything is
// written. A plan that cannot be made throws, and leaves nothing behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/output_lock.h"
#include "common/output_paths.h"
#include "flight_profile.h"
#include "glyph_rasteriser.h"
#include "options.h"
#include "rgba_image.h"

namespace oxr::gaugehost {

// The option's value that stands for a standard stream: --profile -, --log -.
inline constexpr const char* kStandardStream = "-";

struct DeskPlan {
    std::string modulePath;  // as given, or the default beside gaugehost
    std::string bitmapPath;
    bool logToStandardOutput = false;       // --log -: the CSV is all of stdout
    std::vector<tools::NamedPath> outputs;  // the files written, --frames apart
    std::string framesDir;                  // without trailing slashes; empty without --frames
    std::vector<std::string> earlierFrames;
    std::unique_ptr<tools::OutputLock> framesLock;
    RgbaImage bezel;
    FlightProfile profile;
    int64_t updates = 0;
    bool wantFrames = false;                       // --frames or --sheet
    int64_t frames = 0;                            // the frames the flight draws, exactly
    std::string title;                             // the sheet's
    std::unique_ptr<GlyphRasteriser> captionFont;  // for --sheet only
};

// Throws tools::ToolError, or tools::UsageError for a command line that names
// files or clicks the run cannot take.
DeskPlan planDesk(const Options& options);

// Where gaugehost looks for the module when --module is not given: beside itself.
std::string defaultModulePath();

}  // namespace oxr::gaugehost
