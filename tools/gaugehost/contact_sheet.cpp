/*
 * Lays out the frames of a flight in a grid, with a title above and a time caption under each.
 * sheetColumns picks the grid, contactSheetSize predicts the sheet's size so that a caller can
 * refuse it early, and composeContactSheet draws it. The last two repeat the same arithmetic in 64
 * and 32 bits and must be changed together.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace oxr::gaugehost {

namespace {
constexpr Rgba kPanelGrey{52, 56, 60, 255};
constexpr Rgba kCaptionGrey{214, 214, 208, 255};
constexpr double kSheetAspect = 1.6;
}  // namespace

std::string timeCaption(double seconds) {
    // Beyond a billion seconds as "%g" (a caption, not a line of digits);
    // what rounds to zero at two places as 0, never "-0".
    char text[32];
    if (std::fabs(seconds) >= 1e9)
        std::snprintf(text, sizeof text, "%g", seconds);
    else
        std::snprintf(text, sizeof text, "%.2f", std::fabs(seconds) < 0.005 ? 0.0 : seconds);
    std::string caption(text);
    // Only plain decimals are trimmed: "25.00" becomes "25" and "2.50" becomes "2.5". Without this
    // test "1e+10" would lose its final zero.
    if (caption.find('.') != std::string::npos && caption.find('e') == std::string::npos) {
        while (caption.back() == '0') caption.pop_back();
        if (caption.back() == '.') caption.pop_back();
    }
    return caption + " s";
}

int32_t sheetColumns(int32_t count, int32_t cellWidth, int32_t cellHeight) {
    int32_t best = 1;
    double bestMiss = 1e300;
    for (int32_t columns = 1; columns <= count; ++columns) {
        const int32_t rows = (count + columns - 1) / columns;
        // The logarithm makes twice too wide count as much as twice too narrow. Six square cells
        // give 3 / 2 = 1.5 with three columns and 4 / 2 = 2 with four, so three wins.
        const double miss =
            std::fabs(std::log(double(columns) * cellWidth / (double(rows) * cellHeight) / kSheetAspect));
        // The strict comparison keeps the fewer columns on a tie.
        if (miss < bestMiss) best = columns, bestMiss = miss;
    }
    return best;
}

SheetSize contactSheetSize(int32_t count, int32_t frameWidth, int32_t frameHeight, int32_t scale, int32_t lineHeight,
                           int32_t titleWidth) {
    const int64_t gap = 8 * scale;
    const int64_t cellWidth = int64_t{frameWidth} * scale + gap,
                  cellHeight = int64_t{frameHeight} * scale + lineHeight + gap;
    const int64_t columns =
        count == 0 ? 1 : sheetColumns(count, static_cast<int32_t>(cellWidth), static_cast<int32_t>(cellHeight));
    // Rounded up, so a last row that is only partly filled still counts.
    const int64_t rows = (count + columns - 1) / columns;
    // Ten frames of 100 x 80 at scale 1 with a line height of 15 make cells of 108 x 103 in 4
    // columns and 3 rows: 8 + 4 * 108 = 440 wide, unless the title needs more, and 8 + 15 + 4 + 3
    // * 103 = 336 high.
    return {std::max(gap + columns * cellWidth, gap + titleWidth + gap),
            gap + lineHeight + gap / 2 + rows * cellHeight};
}

RgbaImage composeContactSheet(const std::vector<SheetFrame>& frames, int32_t scale, const std::string& title,
                              const GlyphRasteriser& captionFont) {
    const int32_t gap = 8 * scale;
    const int32_t line = captionFont.lineHeight();
    // The first frame sets the cell size for all, so the frames must be equally large.
    const int32_t frameWidth = frames.empty() ? 0 : frames.front().image.width * scale;
    const int32_t frameHeight = frames.empty() ? 0 : frames.front().image.height * scale;
    const int32_t cellWidth = frameWidth + gap, cellHeight = frameHeight + line + gap;
    const int32_t count = static_cast<int32_t>(frames.size());
    const int32_t columns = count == 0 ? 1 : sheetColumns(count, cellWidth, cellHeight);
    const int32_t rows = (count + columns - 1) / columns;
    const int32_t top = gap + line + gap / 2;

    RgbaImage sheet(std::max(gap + columns * cellWidth, gap + captionFont.textWidth(title) + gap),
                    top + rows * cellHeight, kPanelGrey);
    const PixelBox whole{0, 0, sheet.width, sheet.height};
    captionFont.draw(sheet, title, gap, gap + captionFont.ascent(), kCaptionGrey, whole);
    for (int32_t i = 0; i < count; ++i) {
        // Row by row: with 4 columns, frame 6 goes to column 2 of row 1, both counted from 0.
        const int32_t x = gap + (i % columns) * cellWidth, y = top + (i / columns) * cellHeight;
        compositeOver(sheet, enlarge(frames[i].image, scale), x, y);
        const std::string caption = timeCaption(frames[i].time);
        // Centred under the frame; a caption wider than the frame sticks out equally on both
        // sides.
        const int32_t captionX = x + (frameWidth - captionFont.textWidth(caption)) / 2;
        captionFont.draw(sheet, caption, captionX, y + frameHeight + captionFont.ascent(), kCaptionGrey, whole);
    }
    return sheet;
}

}  // namespace oxr::gaugehost
