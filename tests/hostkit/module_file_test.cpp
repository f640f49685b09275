// Loading a module through the host kit: what it says when it cannot.
#include "hostkit/module_file.h"

#include <gtest/gtest.h>

#include <string>

namespace oxr::hostkit {
namespace {

TEST(ModuleFile, AMissingFileIsNamedWithTheReason) {
    // A name inside the test's own temporary folder that nothing creates.
    const std::string path = ::testing::TempDir() + "hostkit-no-such-module.so";
    const ModuleFile module(path);
    EXPECT_FALSE(module.ok());
    EXPECT_EQ(module.error(), "cannot load module " + path + ": No such file or directory");
    EXPECT_FALSE(module.exports("Linkage"));
}

}  // namespace
}  // namespace oxr::hostkit
