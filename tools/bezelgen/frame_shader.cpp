#include "frame_shader.h"

#include <array>
#include <cstddef>

#include "fixed_noise.h"

namespace oxr::bezelgen {

namespace {

// Outward normal of each side dotted with the direction to the light,
// (-0.5, -0.866) in picture coordinates, in 1/1024.
constexpr std::array<int32_t, kSideCount> kFacingLight{
    887,   // top
    265,   // top right
    -512,  // right
    -989,  // bottom right
    -887,  // bottom
    -265,  // bottom left
    512,   // left
    989,   // top left
};

// Cross-section of the band from the outer outline (first) to the panel
// (last), every 1/20 of the band: a quarter pixel on the straight sides, so
// each of the band's five pixels holds one feature. base: brightness of a
// face seen flat on; tilt: how far it turns outwards (positive) or inwards
// (negative), which the light turns into shading. Reading inwards: the rolled
// outer lip (the lighter outer edge), the groove's outer wall, the groove,
// its inner wall, then the polished bead that borders the panel.
struct ProfileStep {
    int32_t base;
    int32_t tilt;
};
constexpr int32_t kProfileSteps = 21;
constexpr std::array<ProfileStep, kProfileSteps> kProfile{{
    {140, 60}, {155, 50}, {160, 40},  {158, 20},  {140, 0},   {115, -25}, {100, -35},
    {88, -40}, {72, -20}, {62, 0},    {58, 10},   {62, 25},   {76, 40},   {90, 45},
    {98, 40},  {112, 30}, {200, -10}, {250, -30}, {255, -30}, {255, -30}, {240, -30},
}};

// Warm silver-grey metal: dark mauve-grey in the shadows, neutral white at
// the top. Levels in 8-bit steps.
constexpr std::array<RampStop, 9> kMetalRamp{{
    {0 * kFineOne, {12, 9, 11}},
    {40 * kFineOne, {42, 30, 35}},
    {62 * kFineOne, {64, 48, 54}},
    {100 * kFineOne, {102, 85, 91}},
    {135 * kFineOne, {138, 122, 126}},
    {180 * kFineOne, {182, 168, 172}},
    {223 * kFineOne, {224, 212, 214}},
    {245 * kFineOne, {245, 239, 240}},
    {255 * kFineOne, {255, 255, 255}},
}};

}  // namespace

int32_t sideFacingLight(Side side) { return kFacingLight[static_cast<size_t>(side)]; }

FineRgb shadeFrame(const BandPosition& pos, int32_t x8, int32_t y8) {
    // Position across the profile in 1/4096 of a step.
    int32_t across = pos.across < 0 ? 0 : (pos.across > 65535 ? 65535 : pos.across);
    const int32_t scaled = across * (kProfileSteps - 1);  // < 2^21
    const int32_t step = scaled >> 16;
    const int32_t frac = scaled & 0xFFFF;
    const ProfileStep& a = kProfile[static_cast<size_t>(step)];
    const ProfileStep& b = kProfile[static_cast<size_t>(step + 1)];
    const int32_t base =
        a.base * kFineOne + static_cast<int32_t>((static_cast<int64_t>(b.base - a.base) * kFineOne * frac) >> 16);
    const int32_t tilt =
        a.tilt * kFineOne + static_cast<int32_t>((static_cast<int64_t>(b.tilt - a.tilt) * kFineOne * frac) >> 16);
    const int32_t lit = tilt * sideFacingLight(pos.side) / 1024;

    // Broad soft reflections along the sides, about +-6 steps.
    const int32_t broad = (valueNoise(kArtSeed, x8, y8, 8 * 22) - 512) * 6 * kFineOne / 512;
    // Fine machining grain, about +-2 steps.
    const int32_t grain = (valueNoise(kArtSeed + 1, x8, y8, 5) - 512) * 2 * kFineOne / 512;

    return rampColour(kMetalRamp.data(), static_cast<int32_t>(kMetalRamp.size()), base + lit + broad + grain);
}

}  // namespace oxr::bezelgen
