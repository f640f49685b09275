// Loading a module through the host kit: what it says when it cannot, and
// which file a bare name loads.
#include "hostkit/module_file.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <filesystem>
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

// The working folder for as long as it lives.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : outer_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(outer_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path outer_;
};

// A name without a folder is the file of that name in the working folder, as
// the check before loading reads it, not one the loader finds on its search
// path (where this one is not).
TEST(ModuleFile, ABareNameLoadsTheFileInTheWorkingFolder) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "hostkit-bare-module-name";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(OXR_MODULE_PATH, folder / "OXR.Frugalyzer.so");
    {
        const InFolder in(folder);
        const ModuleFile module("OXR.Frugalyzer.so");
        ASSERT_TRUE(module.ok()) << module.error();
        EXPECT_EQ(module.path(), "OXR.Frugalyzer.so");
        Dl_info loaded{};
        ASSERT_NE(dladdr(&module.linkage(), &loaded), 0);
        EXPECT_EQ(std::filesystem::canonical(loaded.dli_fname), std::filesystem::canonical("OXR.Frugalyzer.so"));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace oxr::hostkit
