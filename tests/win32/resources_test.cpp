// The module's resources as Windows reads them: the bezel bitmap, byte for
// byte the generator's, and the version block.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The version block's translation entry names this same language, as 0x0409.
constexpr WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033

// Copies a resource's bytes, so that the result does not depend on the module staying loaded. A
// resource that is not found gives an empty vector, which the callers' size checks then report.
std::vector<uint8_t> resource(HMODULE module, WORD type, WORD id) {
    HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(type), MAKEINTRESOURCEA(id), kUsEnglish);
    if (found == nullptr) return {};
    const DWORD size = SizeofResource(module, found);
    // The pointer leads into the loaded module itself: there is nothing to unlock or free, but it
    // lasts only until FreeLibrary.
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    return std::vector<uint8_t>(data, data + size);
}

// Loads the module afresh for each test. A failed load ends SetUp with a fatal failure, so the
// test body does not run with a null handle.
class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryA(OXR_MODULE_PATH);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override { FreeLibrary(module); }
    HMODULE module = nullptr;
};

TEST_F(Resources, BitmapIsTheGeneratedBezel) {
    // Type 2 is RT_BITMAP. The size is 40 bytes of header, 4 * 256 of palette and 152 * 59 of
    // pixels: 10032.
    const std::vector<uint8_t> bitmap = resource(module, 2, 4096);
    ASSERT_EQ(bitmap.size(), 10032u);
    std::FILE* file = std::fopen("bezel.bmp", "rb");
    ASSERT_NE(file, nullptr);
    // One byte more than expected, so that a longer file reads 10033 bytes and fails the check
    // instead of passing cut short.
    std::vector<uint8_t> generated(10032 + 1);
    const std::size_t read = std::fread(generated.data(), 1, generated.size(), file);
    std::fclose(file);
    ASSERT_EQ(read, 10032u);
    generated.resize(read);
    EXPECT_EQ(bitmap, generated);
    uint32_t headerSize, width, height;
    std::memcpy(&headerSize, &bitmap[0], 4);
    std::memcpy(&width, &bitmap[4], 4);
    std::memcpy(&height, &bitmap[8], 4);
    EXPECT_EQ(headerSize, 40u);
    EXPECT_EQ(width, 152u);
    EXPECT_EQ(height, 59u);
}

TEST_F(Resources, VersionBlockReadsBackThroughTheVersionApi) {
    // Type 16 is RT_VERSION.
    EXPECT_EQ(resource(module, 16, 1).size(), 636u);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(OXR_MODULE_PATH, &handle);
    // The API may ask for a buffer larger than the resource, so only a lower bound holds here.
    ASSERT_EQ(size >= 636u, true);
    std::vector<uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(OXR_MODULE_PATH, 0, size, block.data()));

    // VerQueryValueA hands out pointers into block, which must therefore outlive them.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    // Version numbers are packed as two words: 0x00010002 with a zero low half reads 1.2.0.0.
    const VS_FIXEDFILEINFO want = {0xFEEF04BD, 0x00010000, 0x00010002, 0, 0x00010002, 0, 0x3F,
                                   0,          0x00010004, 1,          0, 0,          0};
    EXPECT_EQ(std::memcmp(fixed, &want, sizeof want), 0);

    const std::pair<const char*, const char*> strings[] = {
        {"CompanyName", "OXR Avionics Ltd."},
        {"FileDescription", "Flight Simulator 98 Gauge"},
        {"FileVersion", "1.2.0"},
        {"LegalCopyright", "Copyright (C) 2026 OXR Avionics"},
        {"ProductName", "OXR.Frugalyzer"},
        {"ProductVersion", "1.2.0"},
    };
    for (const auto& [key, value] : strings) {
        // The table name is the language 0409 and the code page 04B0 in hex, the pair the
        // translation entry gives below.
        const std::string path = std::string("\\StringFileInfo\\040904b0\\") + key;
        char* text = nullptr;
        ASSERT_TRUE(VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &length)) << key;
        EXPECT_STREQ(text, value) << key;
    }
    WORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04B0);
}

TEST_F(Resources, VersionStringsStandInTheirOrder) {
    const std::vector<uint8_t> block = resource(module, 16, 1);
    // The keys as UTF-16 text, in the order the block holds them.
    auto at = [&](const char* key) {
        std::vector<uint8_t> wide;
        for (const char* c = key; *c != '\0'; ++c) {
            wide.push_back(static_cast<uint8_t>(*c));
            wide.push_back(0);
        }
        // A key that is missing yields the block's size, past every real position.
        const auto found = std::search(block.begin(), block.end(), wide.begin(), wide.end());
        return found - block.begin();
    };
    const char* keys[] = {"CompanyName",    "FileDescription", "FileVersion",
                          "LegalCopyright", "ProductName",     "ProductVersion"};
    for (std::size_t i = 1; i < std::size(keys); ++i) {
        EXPECT_LT(at(keys[i - 1]), at(keys[i])) << keys[i - 1] << " before " << keys[i];
    }
    // Proves all six keys present: the loop has shown each position below the next, and the last
    // one lies inside the block.
    EXPECT_LT(at("ProductVersion"), static_cast<std::ptrdiff_t>(block.size()));
}

}  // namespace
