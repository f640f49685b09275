/*
 * Runs one gauge module through its life: start installs its elements, each panelUpdate updates,
 * generates and draws, and stop kills it. Its routines call back into the four element services
 * here, which extend the kit's own and share states_, a map from element record to bitmap, font
 * and shown flag. Drawing relies on an earlier install having filled that map and sized surface_.
 * What a service throws waits in pending_ until the gauge has returned, while oddities in the
 * gauge's calls are only counted, stamped with place_.
 */
#include "panel_host.h"

#include <cstring>
#include <utility>

#include "common/message_text.h"
#include "common/tool_error.h"
#include "font_lookup.h"
#include "hostkit/record_walk.h"
#include "preflight_checks.h"
#include "text_painter.h"

namespace oxr::gaugehost {

using oxr::hostkit::asImage;
using oxr::hostkit::asText;

// Runs while the base class's arguments are worked out, so an unloaded module or a second host is
// refused before the kit is built.
const oxr::hostkit::ModuleFile& PanelHost::onlyPanel(const oxr::hostkit::ModuleFile& module) {
    if (!module.ok()) throw tools::ToolError(tools::withPathShown(module.error(), module.path()));
    if (bound()) throw tools::ToolError("one panel at a time");
    return module;
}

// Both arguments checked: either may be worked out first.
PanelHost::PanelHost(const oxr::hostkit::ModuleFile& module)
    : Kit(onlyPanel(module).linkage(), onlyPanel(module).imports(), kTextBufferBytes), module_(module) {}

template <class Body>
void PanelHost::guarded(Body&& body) {
    try {
        body();
    } catch (...) {
        // Only the first failure is kept, since later ones may merely follow from it. The service
        // still returns 0, so the gauge carries on until raisePending.
        if (!pending_) pending_ = std::current_exception();
    }
}

void PanelHost::raisePending() {
    // Emptied before the throw, so that one failure is raised once and the next can be kept.
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

void PanelHost::addBitmapResource(int32_t resourceId, RgbaImage bitmap) {
    // The size is read before the image is moved from.
    setImageSize(resourceId, bitmap.width, bitmap.height);
    bitmaps_[resourceId] = std::move(bitmap);
}

void PanelHost::start(uint32_t installWord) {
    place_ = kStarting;
    moduleInit();
    query();
    install(installWord);
    // Before the root_ test, so that a failure kept during install is told as itself and not as a
    // missing image element.
    raisePending();
    if (root_ == nullptr)
        throw tools::ToolError(tools::pathText(module_.path()) + ": the gauge installed no image element");
    initialize();
    place_ = 0;
}

void PanelHost::panelUpdate() {
    update();
    // After the update callback has had its chance to write the text and before anything is drawn
    // from it.
    checkTextBuffer();
    generate(0);
    draw();
    ++place_;  // a click before the next update is told as of that update
    raisePending();
}

void PanelHost::stop() {
    place_ = kStopping;
    kill();
    moduleDeinit();
}

void PanelHost::misbehaved(const oxr::hostkit::Misbehaviour& m) {
    // A repeat raises the count and keeps the place of the first. With 16 kinds and tokens held, a
    // repeat of one of them still counts there, and a new one goes to otherComplaints_.
    for (Complaint& c : complaints_) {
        if (c.what.kind == m.kind && c.what.token == m.token) {
            ++c.count;
            return;
        }
    }
    if (complaints_.size() < kMostComplaintKinds)
        complaints_.push_back({m, 1, place_});
    else
        ++otherComplaints_;
}

void PanelHost::checkTextBuffer() {
    const oxr::hostkit::ElementSlot* slot = text_ != nullptr ? slotOf(&text_->header) : nullptr;
    if (slot == nullptr) return;
    for (auto [fault, found] :
         {std::pair{&unterminated_, !slot->text.terminated()}, std::pair{&guardBroken_, !slot->text.guardIntact()}}) {
        if (!found) continue;
        // Counted once per update: a buffer left unterminated at updates 4, 5 and 6 gives count 3
        // and firstPlace 4.
        if (fault->count++ == 0) fault->firstPlace = place_;
    }
}

namespace {

// The two marks are passed in because they are private to PanelHost.
std::string placeText(int64_t place, int64_t starting, int64_t stopping) {
    return place == starting   ? std::string("while starting")
           : place == stopping ? std::string("while stopping")
                               : "at update " + std::to_string(place);
}

}  // namespace

std::vector<std::string> PanelHost::complaints() const {
    const auto counted = [](const std::string& what, uint64_t count, int64_t firstPlace) {
        const std::string place = placeText(firstPlace, kStarting, kStopping);
        return count == 1 ? what + ", " + place : what + ", " + std::to_string(count) + " times, first " + place;
    };
    std::vector<std::string> lines;
    for (const Complaint& c : complaints_) lines.push_back(counted(describe(c.what), c.count, c.firstPlace));
    if (otherComplaints_ > 0)
        lines.push_back(std::to_string(otherComplaints_) +
                        " more calls that a panel would not expect, of kinds "
                        "or tokens beyond the " +
                        std::to_string(kMostComplaintKinds) + " told");
    const std::string buffer = "of its " + std::to_string(kTextBufferBytes) + "-byte text buffer";
    if (unterminated_.count > 0)
        lines.push_back(counted("updateReadout: no terminator in the " + std::to_string(kTextBufferBytes) +
                                    " bytes of its text buffer (the log takes them all)",
                                unterminated_.count, unterminated_.firstPlace));
    if (guardBroken_.count > 0)
        lines.push_back(
            counted("updateReadout: wrote past the end " + buffer, guardBroken_.count, guardBroken_.firstPlace));
    return lines;
}

std::string PanelHost::readout() const {
    const oxr::hostkit::ElementSlot* slot = text_ != nullptr ? slotOf(&text_->header) : nullptr;
    return slot != nullptr ? std::string(slot->text.text()) : std::string();
}

// 0 also stands for a gauge with no text element.
uint32_t PanelHost::textColour() const { return text_ != nullptr ? text_->foregroundColor : 0; }

bool PanelHost::textShown() const {
    const auto found = text_ != nullptr ? states_.find(&text_->header) : states_.end();
    return found != states_.end() && found->second.shown;
}

uint32_t PanelHost::installElements(oxr::ElementHeader* root, uint32_t) {
    guarded([&] { installTree(*root); });
    return 0;
}

uint32_t PanelHost::updateElements(oxr::ElementHeader* root) {
    // Qualified, as the plain name would call this very method again.
    guarded([&] { Kit::updateElements(root); });
    return 0;
}

uint32_t PanelHost::drawElements(oxr::ElementHeader* root) {
    guarded([&] { drawTree(*root); });
    return 0;
}

uint32_t PanelHost::killElements(oxr::ElementHeader* root) {
    Kit::killElements(root);
    // Frees the fonts and makes textShown false; root_ and text_ keep their values until the next
    // install.
    states_.clear();
    return 0;
}

void PanelHost::installTree(oxr::ElementHeader& rootElement) {
    states_.clear();
    // A root of another type leaves this null, which start reports.
    root_ = rootElement.elementType == oxr::kElementStaticImage ? &asImage(rootElement) : nullptr;
    text_ = nullptr;
    // Every image's bitmap first: a missing one installs nothing.
    oxr::hostkit::walkElementTree(&rootElement, [&](oxr::ElementHeader& e, int) {
        if (e.elementType == oxr::kElementStaticImage && bitmaps_.count(e.resourceId) == 0)
            throw tools::ToolError("no bitmap for resource " + std::to_string(e.resourceId));
    });
    Kit::installElements(&rootElement, 0);
    for (int i = 0; i < slotCount(); ++i) {
        oxr::ElementHeader& e = *slot(i).element;
        ElementState& state = states_[&e];
        if (e.elementType == oxr::kElementStaticImage) {
            // The pointer stays good because a std::map never moves its entries when others are
            // added.
            state.bitmap = &bitmaps_.at(e.resourceId);
        } else if (e.elementType == oxr::kElementText) {
            oxr::TextElement& text = asText(e);
            // The first text element is the one that readout, textColour and textShown tell of;
            // later ones get a font and are drawn all the same.
            if (text_ == nullptr) text_ = &text;
            // The length is bounded because a face name may fill its array with no terminator.
            const std::string face(text.fontFace, strnlen(text.fontFace, oxr::kFontFaceBytes));
            const FontFile file = findFont(face, text.fontWeight, text.fontCharset);
            state.font = std::make_unique<GlyphRasteriser>(file, GlyphShading::TwoLevel);
            const int32_t size =
                pixelSizeFilling(*state.font, text.characterCount, text.boxSize.width, text.boxSize.height);
            if (&text == text_) textFontName_ = file.family + " " + file.style + " " + std::to_string(size) + " px";
        }
    }
    // The face's extent is the module's to choose, up to twice the 32-bit range.
    checkPictureSize("the gauge's face", face().width, face().height);
    // Made only after the size check, so an oversized face throws before its pixels are allocated.
    surface_ = RgbaImage(static_cast<int32_t>(face().width), static_cast<int32_t>(face().height));
}

void PanelHost::drawTree(oxr::ElementHeader& rootElement) {
    // Hiding an element uncovers what lies under it: the tree is drawn again.
    oxr::hostkit::walkElementTree(&rootElement, [&](oxr::ElementHeader& e, int) {
        const auto state = states_.find(&e);
        // Clearing the root's bit is enough: once the root is redrawn, everything known above it
        // follows in the walk below.
        if (state != states_.end() && state->second.shown && hiddenByFailure(e))
            rootElement.imageFlags &= ~oxr::kImageOnScreen;
    });
    // An element is drawn when its bit asks for it, when it is not on the
    // surface, or when the element below it was drawn; the elements of an
    // element the panel does not know are left alone.
    bool redrawnAt[oxr::hostkit::kMaxElementDepth] = {};
    // One entry per depth, for the element last visited there; this needs the walk to reach an
    // element before those it carries.
    bool knownAt[oxr::hostkit::kMaxElementDepth] = {};
    oxr::hostkit::walkElementTree(&rootElement, [&](oxr::ElementHeader& e, int depth) {
        // Cleared first, since an earlier branch may have left true here. An early return then
        // leaves it false, and the whole subtree is skipped.
        knownAt[depth] = false;
        if (depth > 0 && !knownAt[depth - 1]) return;
        const bool belowRedrawn = depth > 0 && redrawnAt[depth - 1];
        const auto found = states_.find(&e);
        oxr::hostkit::ElementSlot* const slot = slotOf(&e);
        if (found == states_.end() || slot == nullptr) return;
        knownAt[depth] = true;
        ElementState& state = found->second;
        bool redrawn = false;
        if (hiddenByFailure(e)) {
            state.shown = false;
            // A hidden element passes on what happened beneath it. If a failure hides the element
            // at depth 1, the root is redrawn, this entry becomes true, and the element at depth 2
            // is painted again over the fresh root.
            redrawn = belowRedrawn;
        } else if (belowRedrawn || !state.shown || (e.imageFlags & oxr::kImageOnScreen) == 0) {
            if (e.elementType == oxr::kElementStaticImage && state.bitmap != nullptr) {
                // The root starts from a fresh surface; otherwise pixels it skips or does not
                // cover would keep the last drawing.
                if (root_ != nullptr && &e == &root_->header) surface_ = RgbaImage(surface_.width, surface_.height);
                blit(surface_, *state.bitmap, e.position.x, e.position.y, (e.imageFlags & oxr::kImageTransparent) != 0);
            } else if (e.elementType == oxr::kElementText && state.font != nullptr) {
                paintText(surface_, asText(e), slot->text.text(), *state.font);
                ++textDraws_;
            }
            // Reached even when neither branch painted, so an element of another type counts as
            // drawn and those above it are redrawn.
            markDrawn(*slot);
            state.shown = true;
            redrawn = true;
        }
        redrawnAt[depth] = redrawn;
    });
}

}  // namespace oxr::gaugehost
