/*
 * Groups colours by repeatedly cutting the box with the largest error in two. The colours stay
 * where they are: an array of their indices is reordered, and each box is a range of it. Every cut
 * sorts one range, finds a split and measures both parts again, so the ranges always cover the
 * array without overlap. The results are written only after the last cut.
 */
#include "median_cut.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace oxr::bezelgen {

namespace {

struct Box {
    int32_t begin;  // range in the order array
    int32_t end;
    int64_t error;  // sum of squared distances from the mean, all channels
    int32_t widestChannel;
};

int32_t channel(const FineRgb& c, int32_t ch) { return ch == 0 ? c.r : (ch == 1 ? c.g : c.b); }

Box measure(const FineRgb* colours, const std::vector<int32_t>& order, int32_t begin, int32_t end) {
    Box box{begin, end, 0, 0};
    const int64_t n = end - begin;
    int32_t widest = -1;
    for (int32_t ch = 0; ch < 3; ++ch) {
        int64_t sum = 0;
        int64_t sumSq = 0;
        int32_t lo = INT32_MAX;
        int32_t hi = INT32_MIN;
        for (int32_t i = begin; i < end; ++i) {
            // Dropping the low bits makes colours that differ by less than one such step look
            // equal, so they alone cause no cut.
            const int64_t v = channel(colours[order[static_cast<size_t>(i)]], ch) / 16;
            sum += v;
            sumSq += v * v;
            lo = std::min(lo, static_cast<int32_t>(v));
            hi = std::max(hi, static_cast<int32_t>(v));
        }
        // Gives the squared distances from the mean without a second pass: values 1 and 3 give 10
        // - 16 / 2 = 2. The range must not be empty, as n divides here.
        box.error += sumSq - sum * sum / n;
        if (hi - lo > widest) {
            widest = hi - lo;
            box.widestChannel = ch;
        }
    }
    return box;
}

// The change of value in channel ch nearest the middle of a sorted box, so
// that equal colours stay in one box and no two boxes share a mean.
int32_t splitPoint(const FineRgb* colours, const std::vector<int32_t>& order, int32_t begin, int32_t end, int32_t ch) {
    const auto value = [&](int32_t i) { return channel(colours[order[static_cast<size_t>(i)]], ch); };
    const int32_t mid = begin + (end - begin) / 2;
    // Searches outwards from the middle, upwards first. For values 1 1 1 5 the middle is index 2,
    // where nothing changes, and the next offset returns 3.
    for (int32_t offset = 0; offset < end - begin; ++offset) {
        const int32_t up = mid + offset;
        if (up > begin && up < end && value(up) != value(up - 1)) {
            return up;
        }
        const int32_t down = mid - offset;
        if (down > begin && down < end && value(down) != value(down - 1)) {
            return down;
        }
    }
    return mid;
}

}  // namespace

int32_t medianCut(const FineRgb* colours, int32_t count, int32_t maxBoxes, int32_t* boxOf, Rgb* boxColour) {
    if (count <= 0 || maxBoxes <= 0) {
        return 0;
    }
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        order[static_cast<size_t>(i)] = i;
    }
    std::vector<Box> boxes{measure(colours, order, 0, count)};
    while (static_cast<int32_t>(boxes.size()) < maxBoxes) {
        size_t worst = 0;
        for (size_t b = 1; b < boxes.size(); ++b) {
            if (boxes[b].error > boxes[worst].error) {
                worst = b;
            }
        }
        // A copy, because its slot is overwritten and push_back may move the vector before box.end
        // is last used.
        const Box box = boxes[worst];
        // An error above zero means the widest channel holds at least two values, so splitPoint
        // finds a change and both parts are non-empty.
        if (box.error <= 0 || box.end - box.begin < 2) {
            break;
        }
        const int32_t ch = box.widestChannel;
        std::stable_sort(order.begin() + box.begin, order.begin() + box.end,
                         [&](int32_t a, int32_t b) { return channel(colours[a], ch) < channel(colours[b], ch); });
        const int32_t mid = splitPoint(colours, order, box.begin, box.end, ch);
        boxes[worst] = measure(colours, order, box.begin, mid);
        boxes.push_back(measure(colours, order, mid, box.end));
    }
    for (size_t b = 0; b < boxes.size(); ++b) {
        int64_t r = 0;
        int64_t g = 0;
        int64_t bl = 0;
        for (int32_t i = boxes[b].begin; i < boxes[b].end; ++i) {
            const int32_t c = order[static_cast<size_t>(i)];
            boxOf[c] = static_cast<int32_t>(b);
            // The means use the full values, not the coarser ones that measure() compares.
            r += colours[c].r;
            g += colours[c].g;
            bl += colours[c].b;
        }
        const int64_t n = boxes[b].end - boxes[b].begin;
        boxColour[b] =
            roundToRgb({static_cast<int32_t>(r / n), static_cast<int32_t>(g / n), static_cast<int32_t>(bl / n)});
    }
    return static_cast<int32_t>(boxes.size());
}

}  // namespace oxr::bezelgen
