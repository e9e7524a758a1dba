// The picture generator is deterministic: run again, with its worker threads racing
// differently, it writes the very same bytes as the build did.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/assets/look_png.h"

namespace plk::test {
namespace {

TEST(LookGenerator, SameSourceGivesTheSameBytes) {
    const std::string generator = std::string(PLK_BINARY_DIR) + "/assetgen/assetgen_look";
    if (!std::filesystem::exists(generator)) GTEST_SKIP() << "no generator in this build";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("plk_look_again_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string command = "'" + generator + "' '" + folder.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"fontSheet.png", "ditherPalette.png", "frameSheet.png", "titleLogo.png",
                             "creditCaption.png", "icon256.png", "icon128.png", "icon64.png", "icon48.png",
                             "icon32.png", "icon16.png"}) {
        const auto again = readFileBytes((folder / name).string());
        EXPECT_FALSE(again.empty()) << name;
        EXPECT_TRUE(again == readFileBytes(lookAssetPath(name))) << name << " differs from the build's";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace plk::test
