#include "support/recording_host.h"

#include <cstdio>

namespace oxr::testing {

RecordingHost::RecordingHost(LinkageRecord* linkage, ImportList* imports)
    : Kit(*linkage, *imports, kTextBytes, kStale) {}

uint32_t RecordingHost::queryElements(ElementHeader* root) {
    note("queryElements(" + name(root) + ")");
    Kit::queryElements(root);
    return kQueryResult;
}

uint32_t RecordingHost::installElements(ElementHeader* root, uint32_t word) {
    note("installElements(" + name(root) + ", " + std::to_string(word) + ")");
    Kit::installElements(root, word);
    return kInstallElementsResult;
}

uint32_t RecordingHost::initializeElements(ElementHeader* root) {
    note("initializeElements(" + name(root) + ")");
    Kit::initializeElements(root);
    return kInitializeResult;
}

uint32_t RecordingHost::updateElements(ElementHeader* root) {
    note("updateElements(" + name(root) + ")");
    Kit::updateElements(root);
    return kUpdateResult;
}

uint32_t RecordingHost::generateElements(ElementHeader* root, uint32_t word) {
    note("generateElements(" + name(root) + ", " + std::to_string(word) + ")");
    Kit::generateElements(root, word);
    return kGenerateResult;
}

uint32_t RecordingHost::drawElements(ElementHeader* root) {
    note("drawElements(" + name(root) + ")");
    Kit::drawElements(root);
    return kDrawResult;
}

uint32_t RecordingHost::killElements(ElementHeader* root) {
    note("killElements(" + name(root) + ")");
    Kit::killElements(root);
    return kKillResult;
}

uint32_t RecordingHost::installClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge, void* image) {
    Kit::installClickArea(list, gauge, image);
    note("installClickArea(" + name(list) + ", " + name(gauge) + ", " + name(image) + ")");
    return kInstallClickResult;
}

uint32_t RecordingHost::registerClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge) {
    Kit::registerClickArea(list, gauge);
    note("registerClickArea(" + name(list) + ", " + name(gauge) + ")");
    return kRegisterClickResult;
}

uint32_t RecordingHost::unregisterClickArea(ClickAreaRecord* list, GaugeDescriptorRecord* gauge) {
    Kit::unregisterClickArea(list, gauge);
    note("unregisterClickArea(" + name(list) + ", " + name(gauge) + ")");
    return kUnregisterClickResult;
}

uint32_t RecordingHost::registerVariable(HostVariable* variable) {
    Kit::registerVariable(variable);
    note("registerVariable(" + std::to_string(variable->token) + ")");
    return kRegisterVariableResult;
}

uint32_t RecordingHost::readVariable(HostVariable* variable) {
    const bool known = variables().isRegistered(variable);
    note("readVariable(" + std::to_string(variable->token) + ")" + (known ? "" : " UNREGISTERED"));
    Kit::readVariable(variable);
    return kReadVariableResult;
}

std::string RecordingHost::name(const void* address) const {
    const auto a = reinterpret_cast<uintptr_t>(address);
    if (address == &gauge()) return "gauge";
    if (address == rootElement()) return "root";
    if (address != nullptr && address == clickList()) return "clicks";
    if (a == reinterpret_cast<uintptr_t>(rootImageRecord()) + 4) return "image+4";
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(a));
    return hex;
}

std::string RecordingHost::readout() const {
    if (!textBuffer().terminated()) return "<unterminated>";
    return std::string(textBuffer().text());
}

std::vector<std::string> RecordingHost::takeCalls() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
}

}  // namespace oxr::testing
