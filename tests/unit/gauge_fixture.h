// Fixture for tests of the linked-in gauge: the module state as loaded and a
// recording host bound through the exported records.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/recording_host.h"

namespace oxr::test {

// Puts every word the gauge or a host writes back to its value at load.
void restoreLoadedState();

class GaugeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs with engineCount engines; flows, speed and fuel set to 0.
    void installWithEngines(double engineCount);

    std::unique_ptr<RecordingHost> host;
};

}  // namespace oxr::test
