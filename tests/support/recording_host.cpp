#include "support/recording_host.h"

namespace oxr::test {

using hostkit::Address;
using hostkit::Misbehaviour;
using hostkit::Service;
using hostkit::ServiceCall;

namespace {

// The word a line ends with for each misbehaviour the call showed.
constexpr const char* kMisbehaviourWords[] = {" FOREIGN_GAUGE", " NOT_IMAGE_PLUS_4", " NOT_INSTALLED", " UNREGISTERED"};

std::string line(const ServiceCall& c) {
    std::string out = hostkit::kServiceNames[static_cast<int>(c.service)];
    out += '(';
    if (c.service == Service::RegisterVariable || c.service == Service::ReadVariable) {
        out += std::to_string(c.token);
    } else {
        out += hostkit::kAddressNames[static_cast<int>(c.first)];
        for (Address a : {c.second, c.third})
            if (a != Address::None) out += std::string(", ") + hostkit::kAddressNames[static_cast<int>(a)];
        if (c.service == Service::InstallElements || c.service == Service::GenerateElements)
            out += ", " + std::to_string(c.word);
    }
    out += ')';
    for (int kind = Misbehaviour::ForeignDescriptor; kind <= Misbehaviour::UnregisteredRead; ++kind)
        if ((c.misbehaviours & (1u << kind)) != 0) out += kMisbehaviourWords[kind];
    return out;
}

}  // namespace

RecordingHost::RecordingHost(LinkageRecord* linkage, ImportList* imports)
    : Kit(*linkage, *imports, kTextBytes, kStale) {}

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
