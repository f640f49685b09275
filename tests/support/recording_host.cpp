/*
 * Turns the calls that the host kit's recorder reports into text lines that tests can compare. A
 * call takes its place in the log when it begins, and endCall fills in that place once the details
 * are known. takeCalls formats the log and empties it, so it must not run while a call is still
 * open.
 */
#include "support/recording_host.h"

namespace oxr::test {

using hostkit::Address;
using hostkit::Misbehaviour;
using hostkit::Service;
using hostkit::ServiceCall;

namespace {

// The word a line ends with for each misbehaviour the call showed; a call
// from the wrong routine names the routine after it.
constexpr const char* kMisbehaviourWords[] = {" FOREIGN_GAUGE", " NOT_IMAGE_PLUS_4", " NOT_INSTALLED", " UNREGISTERED",
                                              " WRONG_CALLBACK "};
// The Misbehaviour values serve both as indexes here and as bit numbers in a call's mask. A kind
// added before WrongCallback without a word of its own stops the build.
static_assert(sizeof(kMisbehaviourWords) / sizeof(kMisbehaviourWords[0]) == Misbehaviour::WrongCallback + 1);

// Services that take a token print only that; the others always print the first address and skip a
// second or third that is None.
std::string line(const ServiceCall& c) {
    std::string out = hostkit::nameOf(c.service);
    out += '(';
    if (c.service == Service::registerVariable || c.service == Service::readVariable) {
        out += std::to_string(c.token);
    } else {
        out += hostkit::kAddressNames[static_cast<int>(c.first)];
        for (Address a : {c.second, c.third})
            if (a != Address::None) out += std::string(", ") + hostkit::kAddressNames[static_cast<int>(a)];
        if (c.service == Service::installElements || c.service == Service::generateElements)
            out += ", " + std::to_string(c.word);
    }
    out += ')';
    for (int kind = Misbehaviour::ForeignDescriptor; kind <= Misbehaviour::WrongCallback; ++kind)
        if ((c.misbehaviours & (1u << kind)) != 0) out += kMisbehaviourWords[kind];
    // This must follow the loop: the WrongCallback word comes last and ends in a space, ready for
    // the routine's name.
    if ((c.misbehaviours & (1u << Misbehaviour::WrongCallback)) != 0) out += hostkit::nameOf(c.routine);
    return out;
}

}  // namespace

RecordingHost::RecordingHost(LinkageRecord* linkage, ImportList* imports)
    : Kit(*linkage, *imports, kTextBytes, kStale) {}

// Returns an index, not a pointer, because a later push_back may move the vector's storage.
int RecordingHost::beginCall() {
    calls_.push_back({});
    return static_cast<int>(calls_.size()) - 1;
}

std::string RecordingHost::readout() const {
    if (!textBuffer().terminated()) return "<unterminated>";
    return std::string(textBuffer().text());
}

std::vector<std::string> RecordingHost::takeCalls() {
    std::vector<std::string> lines;
    for (const ServiceCall& c : calls_) lines.push_back(line(c));
    calls_.clear();
    return lines;
}

}  // namespace oxr::test
