// The host kit's part of the services, reached through the service table as
// a module reaches it, on a small module made of records here: a 152 x 59
// image with a text element over it and a click list.
#include "hostkit/host_kit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "hostkit/call_recorder.h"

namespace oxr::hostkit {
namespace {

// The 9 is the size of the text buffer in bytes: the eight characters of "21.0 GPH" and the
// terminator. With a stale mark of 0 the buffer is left as the gauge wrote it between updates.
struct TestHost : HostKit<TestHost> {
    TestHost(LinkageRecord& linkage, ImportList& imports, char staleMark = 0)
        : HostKit(linkage, imports, 9, staleMark) {}
};

constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();

// What the module's callbacks saw.
struct Seen {
    // Points into the TestModule made last, whose constructor sets it. An update that runs
    // writeText must therefore be made on the newest module.
    TextElement* text = nullptr;
    const char* nextText = "21.0 GPH";
    std::vector<double> firstSources;
    std::vector<uint32_t> clicks;
    std::vector<std::string> buffersOnEntry;  // every text byte the host offered, as the callback found them
    // The service calls each of the module's routines makes, when it has any.
    void (*callsIn[kGaugeRoutineCount])() = {};
} seen;

// Runs the service calls a test has put in the table for this routine; a null entry means the
// routine makes none.
void callsOf(GaugeRoutine routine) {
    if (void (*calls)() = seen.callsIn[static_cast<int>(routine)]) calls();
}

// The text element's callback. It notes what the host handed over before it writes, so that a test
// can tell what the host prepared from what the gauge left.
double OXR_CALL writeText(double firstSource) {
    callsOf(GaugeRoutine::updateReadout);
    seen.firstSources.push_back(firstSource);
    char* const buffer = seen.text->textBuffer;
    // Copied by length and not up to a terminator, so that zero bytes and marks after the text are
    // kept too.
    seen.buffersOnEntry.emplace_back(buffer, 9);
    // The terminator is copied as well, so a text of nine characters writes ten bytes into the
    // nine of the buffer.
    std::memcpy(buffer, seen.nextText, std::strlen(seen.nextText) + 1);
    // Doubled so that the result can't be mistaken for the source: 10.5 comes back as 21.0.
    return firstSource * 2;
}

int32_t OXR_CALL takeClick(void*, uint32_t flags) {
    callsOf(GaugeRoutine::clickHandler);
    seen.clicks.push_back(flags);
    return 0;
}

constexpr uint32_t kLeft = LeftClick, kRight = RightClick;

// A copy of a record's value: the field is packed.
double valueOf(const HostVariable& v) { return v.value; }

// Builds one entry of a click list. A zero mask marks an entry that just opens, closes or ends the
// list, so it gets no callback; any other mask gets takeClick.
ClickAreaRecord area(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t mask) {
    return {kind, x, y, w, h, kNoCursor, 0, mask, 0, mask != 0 ? takeClick : nullptr, nullptr};
}

// A whole gauge in one object: the gauge's element list leads to the image, and the image's own
// list to the text over it. The records point at each other by address, so a module has to stay
// where it was built and must not be copied. Each pointer list ends with a null entry and the rule
// list with a zero one.
struct TestModule {
    ImageElement image{};
    TextElement text{};
    FailureRule textRules[2] = {{kFailureElectrical, kFailureActionHide}, {0, 0}};
    ElementHeader* overImage[2] = {&text.header, nullptr};
    ElementHeader* elements[2] = {&image.header, nullptr};
    GaugeDescriptorRecord gauge{};
    LinkageRecord linkage{};
    // The address starts out null; building a host on these imports fills it in.
    ImportList imports{{{kServicesImportId, nullptr}, {0, nullptr}}};
    ClickAreaRecord clicks[4] = {area(ParentOpen, 0, 0, 0, 0, 0), area(ChildArea, 0, 0, 152, 59, kLeft | kRight),
                                 area(ParentClose, 0, 0, 0, 0, 0), area(ListEnd, 0, 0, 0, 0, 0)};

    TestModule() {
        // The 1 here and the 6 below are the elements' starting flags, which the tests compare
        // against with and without kImageOnScreen.
        image.header = {kElementStaticImage, 4096, {0, 0}, {}, {}, &gauge, nullptr, overImage, nullptr, 1, 0, 0};
        text.header = {kElementText, -1, {21, 15}, {}, {}, &gauge, nullptr, nullptr, textRules, 6, 0, 0};
        text.sourceVariables[0].token = 137;
        text.sourceVariables[1].token = 61;
        text.updateCallback = writeText;
        text.boxSize = {110, 29};
        text.foregroundColor = 255;
        gauge.elementList = elements;
        linkage.gaugeTable[0] = &gauge;
        // Wipes everything seen so far, callsIn included. A test must fill callsIn after it has
        // built its module, or the calls are lost.
        seen = Seen{};
        seen.text = &text;
    }
    // Needs a living host built on these imports, since the table is reached through the address
    // it put there.
    HostServices& services() { return *imports.entries[0].address; }
    ElementHeader* root() { return &image.header; }
};

class HostKitTest : public ::testing::Test {
protected:
    // The list has to be installed before it is registered. The null third argument is not what a
    // gauge passes, but TestHost keeps no reports, so the tests using it don't notice.
    void install() {
        m.services().installElements(m.root(), 0);
        m.services().installClickArea(m.clicks, &m.gauge, nullptr);
        m.services().registerClickArea(m.clicks, &m.gauge);
    }
    // Declared before the host, which is built on its records: members are made in this order and
    // destroyed in reverse, so the records outlive the host.
    TestModule m;
    TestHost host{m.linkage, m.imports};
};

TEST_F(HostKitTest, TheTableInTheImportTableReachesTheHostUntilItGoes) {
    ASSERT_EQ(m.imports.entries[0].address, &host.services());
    const HostServices& t = host.services();
// The macro list expands this into one check for each service, so a service added to the list is
// covered without a change here.
#define OXR_EXPECT_ENTRY(name, Type, tag) EXPECT_TRUE(t.name != nullptr) << #name;  // packed: compared, not bound
    OXR_HOST_SERVICES(OXR_EXPECT_ENTRY, OXR_NO_ENTRY)
#undef OXR_EXPECT_ENTRY
    EXPECT_TRUE(TestHost::bound());
    {
        TestModule other;
        TestHost second(other.linkage, other.imports);
        EXPECT_EQ(other.imports.entries[0].address, &second.services());
    }
    // The first host is still alive here, but it is not bound again when the second one goes.
    EXPECT_FALSE(TestHost::bound());
}

TEST_F(HostKitTest, VariablesAreDeliveredByTokenWhileTheHostDeliversThem) {
    HostVariable v{172, {}, 7.0, {}};
    m.services().readVariable(&v);
    EXPECT_EQ(valueOf(v), 7.0);  // no value held: the record keeps its own
    host.variables().set(172, 10.5);
    m.services().readVariable(&v);
    EXPECT_EQ(valueOf(v), 10.5);
    // Stopping delivery holds back the record, not the store: 11.0 is kept at once, the record
    // stays at 10.5, and the next read after delivery resumes brings 11.0.
    host.variables().setDelivering(172, false);
    host.variables().set(172, 11.0);
    m.services().readVariable(&v);
    EXPECT_EQ(valueOf(v), 10.5);
    EXPECT_FALSE(host.variables().delivering(172));
    host.variables().setDelivering(172, true);
    m.services().readVariable(&v);
    EXPECT_EQ(valueOf(v), 11.0);
    // A negative token, the first one past the slots and one far beyond: values outside the slot
    // range must be kept and delivered just the same.
    for (int32_t token : {-5, VariableStore::kTokenSlots, 100000}) {
        HostVariable far{token, {}, 0.0, {}};
        host.variables().set(token, 3.5);
        m.services().readVariable(&far);
        EXPECT_EQ(valueOf(far), 3.5) << token;
        EXPECT_EQ(host.variables().value(token), 3.5) << token;
    }
    // Neither setting the token nor reading through the record has registered it.
    EXPECT_FALSE(host.variables().isRegistered(&v));
    m.services().registerVariable(&v);
    // Registering a record twice is allowed and leaves it registered.
    m.services().registerVariable(&v);
    EXPECT_TRUE(host.variables().isRegistered(&v));
}

TEST_F(HostKitTest, InstallGivesImageRecordsAndTextBuffersAndKillTakesThemBack) {
    host.setImageSize(4096, 152, 59);
    install();
    const auto* record = static_cast<const LoadedImageRecord*>(m.image.loadedImage);
    ASSERT_EQ(record, host.rootImageRecord());
    EXPECT_EQ(record->resourceId, 4096);
    EXPECT_EQ(record->width, 152);
    EXPECT_EQ(record->height, 59);
    const char* buffer = m.text.textBuffer;
    EXPECT_EQ(buffer, host.textBuffer().data());
    // The size the host was built with, not counting the guard, which is checked apart.
    EXPECT_EQ(host.textBuffer().size(), 9u);
    EXPECT_TRUE(host.textBuffer().guardIntact());
    // Installing the elements registers the text's sources too, with no call to registerVariable
    // by the gauge.
    EXPECT_TRUE(host.variables().isRegistered(&m.text.sourceVariables[0]));
    EXPECT_EQ(host.face().width, 152);
    EXPECT_EQ(host.face().height, 59);
    // One slot for the image and one for the text; the kill below must give both back.
    EXPECT_EQ(host.slotCount(), 2);
    m.services().killElements(m.root());
    // Copied out because the fields are packed and can't be bound to the references the macros
    // take.
    void* const image = m.image.loadedImage;
    char* const text = m.text.textBuffer;
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(host.slotCount(), 0);
}

TEST_F(HostKitTest, UpdateDeliversTheSourcesThenCallsTheTextCallback) {
    install();
    host.variables().set(137, 10.5);
    host.variables().set(61, 120.0);
    m.services().updateElements(m.root());
    // The callback got 10.5 as its argument, which proves that the sources were delivered before
    // it was called.
    EXPECT_EQ(seen.firstSources, std::vector<double>{10.5});
    EXPECT_EQ(valueOf(m.text.sourceVariables[1]), 120.0);
    EXPECT_EQ(host.lastTextResult(), 21.0);
    EXPECT_EQ(host.textBuffer().text(), "21.0 GPH");
    EXPECT_TRUE(host.textBuffer().guardIntact());
    // The ninth character takes the buffer's last byte, so no terminator is left inside, and the
    // terminator itself lands on the guard. The guard has to notice even a zero byte.
    seen.nextText = "123456789";  // one byte past the buffer
    m.services().updateElements(m.root());
    EXPECT_FALSE(host.textBuffer().guardIntact());
    EXPECT_FALSE(host.textBuffer().terminated());
}

TEST_F(HostKitTest, TheOnScreenBitIsSetByDrawingAndClearedByInitializeAndByAChangedPicture) {
    install();
    // Set by hand, so that the check after the next call shows initialize clearing it and leaving
    // the 6 alone.
    m.text.header.imageFlags |= kImageOnScreen;
    m.services().initializeElements(m.root());
    EXPECT_EQ(m.text.header.imageFlags, 6u);
    EXPECT_EQ(m.image.header.imageFlags, 1u);
    m.services().updateElements(m.root());
    m.services().drawElements(m.root());
    EXPECT_EQ(m.text.header.imageFlags, 6u | kImageOnScreen);
    EXPECT_EQ(m.image.header.imageFlags, 1u | kImageOnScreen);
    m.services().updateElements(m.root());  // the same text: still on screen
    EXPECT_EQ(m.text.header.imageFlags, 6u | kImageOnScreen);
    seen.nextText = "22.0 GPH";
    m.services().updateElements(m.root());
    EXPECT_EQ(m.text.header.imageFlags, 6u);
    // Drawn again to set the bit, so that the change of colour alone is what clears it below, the
    // text being the same "22.0 GPH".
    m.services().drawElements(m.root());
    m.text.foregroundColor = 0xF54B;
    m.services().updateElements(m.root());
    EXPECT_EQ(m.text.header.imageFlags, 6u);
    // An element hidden by a failure is not drawn, so not marked.
    host.setFailure(kFailureElectrical, true);
    // The bit was already clear, so a draw that overlooked the failure would set it and be caught
    // on the next line.
    m.services().drawElements(m.root());
    EXPECT_EQ(m.text.header.imageFlags, 6u);
    EXPECT_TRUE(host.hiddenByFailure(m.text.header));
    host.setFailure(kFailureElectrical, false);
    EXPECT_FALSE(host.hiddenByFailure(m.text.header));
}

TEST_F(HostKitTest, EveryTextByteHoldsTheStaleMarkWhenTheCallbackIsEntered) {
    TestModule module;
    // A host of its own, because the fixture's host is built without a mark.
    TestHost marking(module.linkage, module.imports, '#');
    module.services().installElements(module.root(), 0);
    module.services().updateElements(module.root());
    // The update before left "21.0 GPH" and its terminator, nine bytes in all. The next entry must
    // find nine '#' again, so the marking has to be done before each callback and not just once at
    // install.
    seen.nextText = "7";  // shorter than what is left in the buffer from before
    module.services().updateElements(module.root());
    ASSERT_EQ(seen.buffersOnEntry.size(), 2u);
    for (const std::string& entry : seen.buffersOnEntry) EXPECT_EQ(entry, std::string(9, '#'));
    // The text ends at the first terminator, so the marks still lying behind "7" are not part of
    // it.
    EXPECT_EQ(marking.textBuffer().text(), "7");
}

TEST_F(HostKitTest, WithoutAStaleMarkTheBufferKeepsWhatTheGaugeWrote) {
    install();
    m.services().updateElements(m.root());
    m.services().updateElements(m.root());
    ASSERT_EQ(seen.buffersOnEntry.size(), 2u);
    EXPECT_EQ(seen.buffersOnEntry[0], std::string(9, '\0'));
    // The length is given so that the string keeps the terminator as its ninth character.
    EXPECT_EQ(seen.buffersOnEntry[1], std::string("21.0 GPH\0", 9));
}

// The face spans the installed elements; its edges are sums of two 32-bit
// values, so a box at the end of the range reaches past it.
struct FaceCase {
    const char* what;
    PixelPoint textAt;
    PixelSize textBox;
    int64_t width, height;
};

// An edge is position plus size, and the face reaches to the farthest one on each axis: text at
// 100, 50 of 110 x 29 gives 210 x 79. At the far corner both terms are the 32-bit maximum, so the
// sum needs 64 bits. In the last case the sum is -1, left of and above the origin, so the image
// alone sets the face.
const FaceCase kFaceCases[] = {
    {"text inside the image", {21, 15}, {110, 29}, 152, 59},
    {"text past the image", {100, 50}, {110, 29}, 210, 79},
    {"the widest text box", {21, 15}, {kMaxInt, 29}, int64_t{21} + kMaxInt, 59},
    {"the tallest text box", {21, 15}, {110, kMaxInt}, 152, int64_t{15} + kMaxInt},
    {"the far corner of the range", {kMaxInt, kMaxInt}, {kMaxInt, kMaxInt}, int64_t{2} * kMaxInt, int64_t{2} * kMaxInt},
    {"text left of and above the image", {kMinInt, kMinInt}, {kMaxInt, kMaxInt}, 152, 59},
};

TEST_F(HostKitTest, TheFaceSpansTheElementsIn64Bits) {
    for (const FaceCase& c : kFaceCases) {
        TestModule module;
        module.text.header.position = c.textAt;
        module.text.boxSize = c.textBox;
        TestHost measuring(module.linkage, module.imports);
        measuring.setImageSize(4096, 152, 59);
        // The position, box and image size are set before this call, so the face is measured with
        // the case's values.
        module.services().installElements(module.root(), 0);
        EXPECT_EQ(measuring.face().width, c.width) << c.what;
        EXPECT_EQ(measuring.face().height, c.height) << c.what;
    }
}

struct ClickCase {
    const char* what;
    // A box of all zeros stands for the whole face.
    ClickAreaRecord parent;
    bool faceKnown;  // the host knows the image's size
    uint32_t event;
    int32_t x, y;
    // True applies the child's mask to the event; false lets through an event the mask doesn't
    // name.
    bool filtered;
    bool handled;
    // Comes last with a default, so that a case needs to name a child just when its box matters.
    ClickAreaRecord child = area(ChildArea, 0, 0, 152, 59, kLeft | kRight);
};

// Boxes hold their first pixel but not their far edge: a parent at 10, 10 of 50 x 20 takes x from
// 10 to 59 and y from 10 to 29, so 59, 29 lands and 60, 29 does not. A zero parent limits clicks
// to the 152 x 59 face if its size is known, and otherwise not at all. The lowest box ends at
// minimum plus maximum, which is -1, so -2 is its last pixel.
const ClickCase kClickCases[] = {
    {"inside the face", area(ParentOpen, 0, 0, 0, 0, 0), true, kLeft, 76, 30, true, true},
    {"last pixel", area(ParentOpen, 0, 0, 0, 0, 0), true, kRight, 151, 58, true, true},
    {"right of the face", area(ParentOpen, 0, 0, 0, 0, 0), true, kLeft, 152, 30, true, false},
    {"below the face", area(ParentOpen, 0, 0, 0, 0, 0), true, kLeft, 10, 59, true, false},
    {"left of the face", area(ParentOpen, 0, 0, 0, 0, 0), true, kRight, -1, 30, true, false},
    {"above the face", area(ParentOpen, 0, 0, 0, 0, 0), true, kRight, 76, -1, true, false},
    {"event not in the mask", area(ParentOpen, 0, 0, 0, 0, 0), true, 0x1u, 76, 30, true, false},
    {"any event unfiltered", area(ParentOpen, 0, 0, 0, 0, 0), true, 0x1u, 76, 30, false, true},
    {"inside a parent box", area(ParentOpen, 10, 10, 50, 20, 0), true, kLeft, 59, 29, true, true},
    {"outside a parent box", area(ParentOpen, 10, 10, 50, 20, 0), true, kLeft, 60, 29, true, false},
    {"zero parent, no face known", area(ParentOpen, 0, 0, 0, 0, 0), false, kLeft, 151, 58, true, true},
    {"no parent open", area(ListEnd + 4, 0, 0, 0, 0, 0), true, kLeft, 76, 30, true, false},
    // Boxes whose far edge lies past the 32-bit range.
    {"child box past the range", area(ParentOpen, 0, 0, 0, 0, 0), false, kLeft, kMaxInt, 5, true, true,
     area(ChildArea, kMaxInt - 10, 0, kMaxInt, 59, kLeft)},
    {"left of a child box past the range", area(ParentOpen, 0, 0, 0, 0, 0), false, kLeft, kMaxInt - 11, 5, true, false,
     area(ChildArea, kMaxInt - 10, 0, kMaxInt, 59, kLeft)},
    {"parent box past the range", area(ParentOpen, kMaxInt - 10, kMaxInt - 10, kMaxInt, kMaxInt, 0), false, kLeft,
     kMaxInt, kMaxInt, true, true, area(ChildArea, 1, 1, kMaxInt, kMaxInt, kLeft)},
    {"last pixel of the lowest box", area(ParentOpen, 0, 0, 0, 0, 0), false, kLeft, -2, -2, true, true,
     area(ChildArea, kMinInt, kMinInt, kMaxInt, kMaxInt, kLeft)},
    {"just past the lowest box", area(ParentOpen, 0, 0, 0, 0, 0), false, kLeft, -1, -2, true, false,
     area(ChildArea, kMinInt, kMinInt, kMaxInt, kMaxInt, kLeft)},
};

TEST_F(HostKitTest, AClickGoesToTheFirstChildHoldingItInsideItsParent) {
    for (const ClickCase& c : kClickCases) {
        TestModule module;
        module.clicks[0] = c.parent;
        module.clicks[1] = c.child;
        TestHost clicker(module.linkage, module.imports);
        // Left out, the host can't tell how large the image is, which is how the cases far outside
        // 152 x 59 get past the parent.
        if (c.faceKnown) clicker.setImageSize(4096, 152, 59);
        module.services().installElements(module.root(), 0);
        module.services().installClickArea(module.clicks, &module.gauge, nullptr);
        // An installed list takes no clicks until it is registered.
        EXPECT_FALSE(clicker.click(c.event, c.x, c.y, c.filtered)) << c.what << ": not registered yet";
        module.services().registerClickArea(module.clicks, &module.gauge);
        EXPECT_EQ(clicker.click(c.event, c.x, c.y, c.filtered), c.handled) << c.what;
        // The handler must see the event's flags unchanged, and exactly once; a refused click must
        // not reach it at all.
        EXPECT_EQ(seen.clicks, c.handled ? std::vector<uint32_t>{c.event} : std::vector<uint32_t>{}) << c.what;
        module.services().unregisterClickArea(module.clicks, &module.gauge);
        EXPECT_FALSE(clicker.click(c.event, c.x, c.y, c.filtered)) << c.what << ": unregistered";
    }
}

TEST_F(HostKitTest, TheFirstChildHoldingTheClickDecidesEvenWhenItsMaskRefusesIt) {
    // The two children overlap in the corner of 20 x 20 pixels. The small one comes first and
    // takes right clicks, the large one takes left clicks.
    ClickAreaRecord clicks[5] = {area(ParentOpen, 0, 0, 0, 0, 0), area(ChildArea, 0, 0, 20, 20, kRight),
                                 area(ChildArea, 0, 0, 152, 59, kLeft), area(ParentClose, 0, 0, 0, 0, 0),
                                 area(ListEnd, 0, 0, 0, 0, 0)};
    install();
    m.services().installClickArea(clicks, &m.gauge, nullptr);
    // install() has registered the module's own list already, and that list would take a left
    // click at 5, 5. The list registered last is the one that decides.
    m.services().registerClickArea(clicks, &m.gauge);
    // The small child holds the point and its mask refuses the event; the search stops there,
    // though the second child would accept it.
    EXPECT_FALSE(host.click(kLeft, 5, 5));
    EXPECT_TRUE(host.click(kLeft, 30, 5));
    // The target is found by place alone, so the refusing child is still the answer at 5, 5.
    EXPECT_EQ(host.clickTarget(5, 5), &clicks[1]);
    EXPECT_EQ(host.clickTarget(30, 5), &clicks[2]);
}

// A host that keeps what the kit reports of the gauge's misbehaviour.
struct ComplainingHost : HostKit<ComplainingHost> {
    using HostKit::HostKit;
    // Called by the kit on the derived host. Keeping the worded text lets the tests compare both
    // the number of reports and their wording.
    void misbehaved(const Misbehaviour& m) { heard.push_back(describe(m)); }
    std::vector<std::string> heard;
};

TEST(HostKitMisbehaviour, EachCallAPanelWouldNotExpectIsReportedOnceInItsOwnWords) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can't capture and get the module as an
        // argument.
        void (*calls)(TestModule&);
        Calls heard;
    };
    const Case cases[] = {
        {"the calls a gauge makes",
         [](TestModule& m) {
             // installElements has registered this record before, so the case also shows that a
             // gauge registering it again is not reported.
             m.services().registerVariable(&m.text.sourceVariables[0]);
             m.services().readVariable(&m.text.sourceVariables[0]);
             // The third argument a panel expects is the address four bytes into the image record,
             // not the record itself.
             m.services().installClickArea(m.clicks, &m.gauge, reinterpret_cast<char*>(m.image.loadedImage) + 4);
             m.services().registerClickArea(m.clicks, &m.gauge);
         },
         {}},
        {"another descriptor",
         [](TestModule& m) {
             GaugeDescriptorRecord other{};
             // The other arguments are right, so the descriptor is the one thing to complain
             // about.
             m.services().installClickArea(m.clicks, &other, reinterpret_cast<char*>(m.image.loadedImage) + 4);
         },
         {"installClickArea: not the loaded gauge's descriptor"}},
        {"the image record itself",
         [](TestModule& m) { m.services().installClickArea(m.clicks, &m.gauge, m.image.loadedImage); },
         {"installClickArea: third argument is not the image record + 4"}},
        {"a list never installed",
         [](TestModule& m) { m.services().registerClickArea(m.clicks, &m.gauge); },
         {"registerClickArea: list was not installed"}},
        {"a variable never registered",
         [](TestModule& m) {
             // A fresh record that was not registered, unlike the text's own sources.
             HostVariable v{172, {}, 0.0, {}};
             m.services().readVariable(&v);
         },
         {"readVariable: token 172 read before registerVariable"}},
    };
    for (const Case& c : cases) {
        TestModule module;
        ComplainingHost host(module.linkage, module.imports, 9);
        // Has to come first: it supplies the image record from which the cases work out their
        // third argument.
        module.services().installElements(module.root(), 0);
        // No routine of the module is running during these calls, so the rule about which routine
        // may call a service adds no reports.
        c.calls(module);
        EXPECT_EQ(host.heard, c.heard) << c.what;
    }
}

// The module's routines for the descriptor and Linkage: each makes the calls
// seen.callsIn gives it.
template <GaugeRoutine routine>
uint32_t OXR_CALL callsOnly() {
    callsOf(routine);
    return 0;
}
// Some entries of the descriptor take a word, which is ignored here; this template exists to match
// their type.
template <GaugeRoutine routine>
uint32_t OXR_CALL callsOnlyWithWord(uint32_t) {
    callsOf(routine);
    return 0;
}
// For the init and deinit entries of Linkage, which return nothing.
template <GaugeRoutine routine>
void OXR_CALL moduleCallsOnly() {
    callsOf(routine);
}

// The module whose routines call what the case gives them, at work.
TestModule* working = nullptr;
// The lambdas below must fit plain function pointers and so can't capture a module. They reach it
// through working, which has to be set before a routine runs and as long as one may.
HostServices& services() { return working->services(); }

// What a gauge calls in each routine, as the shipped one does.
void gaugesCalls(void (*(&calls)[kGaugeRoutineCount])()) {
    calls[int(GaugeRoutine::gaugeQuery)] = [] { services().queryElements(working->root()); };
    calls[int(GaugeRoutine::gaugeInstall)] = [] {
        // The order matters: the variable is registered before it is read, the elements are
        // installed before the image record's address is used, and the click list is installed
        // before it is registered. Swapping any of these pairs would break a rule the kit reports
        // on or use a null record.
        services().registerVariable(&working->text.sourceVariables[0]);
        services().readVariable(&working->text.sourceVariables[0]);
        services().installElements(working->root(), 0);
        services().installClickArea(working->clicks, &working->gauge,
                                    reinterpret_cast<char*>(working->image.loadedImage) + 4);
        services().registerClickArea(working->clicks, &working->gauge);
    };
    calls[int(GaugeRoutine::gaugeInitialize)] = [] { services().initializeElements(working->root()); };
    calls[int(GaugeRoutine::gaugeUpdate)] = [] { services().updateElements(working->root()); };
    // Reached from inside the update: updateElements calls writeText, which runs this entry. The
    // routines nest, and the read must count as made by the readout, not by gaugeUpdate.
    calls[int(GaugeRoutine::updateReadout)] = [] { services().readVariable(&working->text.sourceVariables[0]); };
    calls[int(GaugeRoutine::gaugeGenerate)] = [] { services().generateElements(working->root(), 0); };
    calls[int(GaugeRoutine::gaugeDraw)] = [] { services().drawElements(working->root()); };
    calls[int(GaugeRoutine::gaugeKill)] = [] {
        // The clicks are taken out before the elements go, the reverse of the install.
        services().unregisterClickArea(working->clicks, &working->gauge);
        services().killElements(working->root());
    };
}

TEST(HostKitCallers, AServiceCalledFromARoutineItsTagDoesNotAllowIsReportedNamingBoth) {
    using enum GaugeRoutine;
    struct Case {
        const char* what;
        // The added call runs after the routine's own ones, so each case is a correct gauge plus
        // one misplaced call, and one report is expected.
        GaugeRoutine routine;  // where the call is added to the gauge's own
        void (*call)();
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"the gauge's own calls alone", gaugeQuery, nullptr, {}},
        {"a draw during install",
         gaugeInstall,
         [] { services().drawElements(working->root()); },
         {"drawElements: called from gaugeInstall, not from gaugeDraw"}},
        {"a read in draw",
         gaugeDraw,
         [] { services().readVariable(&working->text.sourceVariables[0]); },
         {"readVariable: called from gaugeDraw, not from gaugeInstall or updateReadout"}},
        // Once the readout has returned, the update runs again.
        {"a read in update, after the readout's",
         gaugeUpdate,
         [] { services().readVariable(&working->text.sourceVariables[0]); },
         {"readVariable: called from gaugeUpdate, not from gaugeInstall or updateReadout"}},
        {"a draw from the readout",
         updateReadout,
         [] { services().drawElements(working->root()); },
         {"drawElements: called from updateReadout, not from gaugeDraw"}},
        {"a registration from the click handler",
         clickHandler,
         [] { services().registerClickArea(working->clicks, &working->gauge); },
         {"registerClickArea: called from clickHandler, not from gaugeInstall"}},
        {"a query from moduleInit",
         moduleInit,
         [] { services().queryElements(working->root()); },
         {"queryElements: called from moduleInit, not from gaugeQuery"}},
        {"an unregistration from moduleDeinit",
         moduleDeinit,
         [] { services().unregisterClickArea(working->clicks, &working->gauge); },
         {"unregisterClickArea: called from moduleDeinit, not from gaugeKill"}},
    };
    for (const Case& c : cases) {
        TestModule module;
        working = &module;
        module.linkage.init = moduleCallsOnly<moduleInit>;
        module.linkage.deinit = moduleCallsOnly<moduleDeinit>;
        module.gauge.query = callsOnly<gaugeQuery>;
        module.gauge.install = callsOnlyWithWord<gaugeInstall>;
        module.gauge.initialize = callsOnly<gaugeInitialize>;
        module.gauge.update = callsOnly<gaugeUpdate>;
        module.gauge.generate = callsOnlyWithWord<gaugeGenerate>;
        module.gauge.draw = callsOnly<gaugeDraw>;
        module.gauge.kill = callsOnly<gaugeKill>;
        // Must follow the building of the module, whose constructor empties the table.
        gaugesCalls(seen.callsIn);
        if (c.call != nullptr) {
            // The wrapper has to fit the table of plain function pointers, so it can't capture;
            // static variables carry the two calls instead and are set anew for each case.
            static void (*own)() = nullptr;
            static void (*added)() = nullptr;
            own = seen.callsIn[int(c.routine)];
            added = c.call;
            seen.callsIn[int(c.routine)] = [] {
                // Null for moduleInit, moduleDeinit and clickHandler, to which gaugesCalls gives
                // nothing.
                if (own != nullptr) own();
                added();
            };
        }
        ComplainingHost host(module.linkage, module.imports, 9);
        // From here to moduleDeinit each routine is run once in a gauge's normal order, so every
        // misplaced call gets its turn.
        host.moduleInit();
        host.query();
        host.install(0);
        host.initialize();
        host.update();
        host.generate(0);
        host.draw();
        // Has to lie between install and kill, which register and unregister the click list.
        EXPECT_TRUE(host.click(kLeft, 76, 30)) << c.what;
        host.kill();
        host.moduleDeinit();
        EXPECT_EQ(host.heard, c.heard) << c.what;
        // Guards against a case passing because the update didn't reach the readout: one update
        // must give one callback.
        EXPECT_EQ(seen.firstSources.size(), 1u) << c.what << ": the readout ran";
        // The host's own calls, made while no routine of the module runs, are its business.
        host.heard.clear();
        // The same service that is reported when called from install or from the readout draws no
        // report here.
        services().drawElements(module.root());
        EXPECT_EQ(host.heard, std::vector<std::string>{}) << c.what;
        // The module is about to be destroyed, so the pointer must not outlive it.
        working = nullptr;
    }
}

// A recorder keeping its calls in a table, as the test hosts do.
struct RecordingTestHost : CallRecorder<RecordingTestHost> {
    RecordingTestHost(LinkageRecord& linkage, ImportList& imports) : CallRecorder(linkage, imports, 9) {}
    // Appends an empty entry and returns its index, which endCall uses to fill it in. An index
    // stays good if another call begins in between and the vector moves its entries, where a
    // pointer would not. Entries thus stand in the order the calls began.
    int beginCall() {
        calls.push_back({});
        return static_cast<int>(calls.size()) - 1;
    }
    void endCall(int place, const ServiceCall& call) { calls[place] = call; }
    std::vector<ServiceCall> calls;
};

TEST(CallRecorder, EachCallIsRecordedWithItsNamedArgumentsAndReturnsItsServicesResult) {
    TestModule m;
    RecordingTestHost host(m.linkage, m.imports);
    HostServices& s = m.services();
    // An odd word such as 77 shows that the argument itself is recorded. The services expected
    // here return different values, so a mixed-up result would show.
    EXPECT_EQ(s.installElements(m.root(), 77), 0x52u);
    EXPECT_EQ(s.installClickArea(m.clicks, &m.gauge, reinterpret_cast<char*>(m.image.loadedImage) + 4), 0x61u);
    // One entry into the list that was installed, so its address is neither the known click list
    // nor an installed one.
    EXPECT_EQ(s.registerClickArea(m.clicks + 1, &m.gauge), 0x58u);
    HostVariable unknown{61, {}, 0.0, {}};
    EXPECT_EQ(s.readVariable(&unknown), 0x64u);
    // A null root is recorded as no address, returns the usual result and counts as no
    // misbehaviour.
    EXPECT_EQ(s.updateElements(nullptr), 0x54u);
    ASSERT_EQ(host.calls.size(), 5u);
    const ServiceCall& install = host.calls[0];
    EXPECT_EQ(install.service, Service::installElements);
    EXPECT_EQ(install.first, Address::Root);
    EXPECT_EQ(install.word, 77u);
    const ServiceCall& clicks = host.calls[1];
    EXPECT_EQ(clicks.first, Address::Clicks);
    EXPECT_EQ(clicks.second, Address::Gauge);
    EXPECT_EQ(clicks.third, Address::ImagePlus4);
    EXPECT_EQ(clicks.misbehaviours, 0);
    EXPECT_EQ(host.calls[2].first, Address::Other);
    // The field is a set of bits, one for each kind of misbehaviour, so one call can carry
    // several. Comparing the whole value also shows that no other kind was noted.
    EXPECT_EQ(host.calls[2].misbehaviours, 1u << Misbehaviour::UninstalledClickList);
    EXPECT_EQ(host.calls[3].token, 61);
    EXPECT_EQ(host.calls[3].misbehaviours, 1u << Misbehaviour::UnregisteredRead);
    EXPECT_EQ(host.calls[4].first, Address::None);
    EXPECT_EQ(host.calls[4].misbehaviours, 0);
    // Goes through every service, including those not called above.
    for (int i = 0; i < kServiceCount; ++i) EXPECT_EQ(serviceResult(static_cast<Service>(i)), kServiceResults[i]);
}

TEST(CallRecorder, ACallFromTheWrongRoutineIsRecordedWithTheRoutine) {
    TestModule m;
    working = &m;
    m.gauge.install = callsOnlyWithWord<GaugeRoutine::gaugeInstall>;
    // Filled after the module was built, and with one call that belongs in install followed by one
    // that does not.
    seen.callsIn[int(GaugeRoutine::gaugeInstall)] = [] {
        services().installElements(working->root(), 0);
        services().drawElements(working->root());
    };
    RecordingTestHost host(m.linkage, m.imports);
    // Run through the host and not by calling the services directly, since the host must know
    // which routine is running to judge the caller.
    host.install(0);
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].misbehaviours, 0);
    const ServiceCall& draw = host.calls[1];
    EXPECT_EQ(draw.service, Service::drawElements);
    EXPECT_EQ(draw.misbehaviours, 1u << Misbehaviour::WrongCallback);
    // Rebuilds the report from the recorded call alone; the words match those ComplainingHost
    // hears for the same mistake.
    EXPECT_EQ(describe(seenIn(draw, Misbehaviour::WrongCallback)),
              "drawElements: called from gaugeInstall, not from gaugeDraw");
    working = nullptr;
}

}  // namespace
}  // namespace oxr::hostkit
