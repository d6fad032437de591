// Where the game looks for its content: beside the executable first, then $SKYHOP_CONTENT.
#include <gtest/gtest.h>

#include <fstream>

#include "TestGame.h"
#include "engine/core/ResourceStore.h"

namespace sky {
namespace {

// The temporary ofstream closes at the end of its statement, so the file is complete before a
// search looks at the folder.
void MakeContent(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "build.json") << "{}";
}

TEST(ContentDir, FoundRelativeToTheExecutableBeforeTheEnvironment) {
    test::TempDir t;
    auto installBin = t.path() / "prefix" / "bin";
    std::filesystem::create_directories(installBin);
    MakeContent(t.path() / "prefix" / "share" / "skyhop");
    auto buildDir = t.path() / "build";
    MakeContent(buildDir / "content");
    std::filesystem::create_directories(buildDir / "tests");
    auto envDir = t.path() / "elsewhere";
    MakeContent(envDir);
    // This folder exists but has no content near it, so the last two rows test a failed search
    // beside the executable, not a missing executable folder.
    auto nowhere = t.path() / "nowhere";
    std::filesystem::create_directories(nowhere);

    struct Case {
        const char* what;
        std::filesystem::path exeDir;
        const char* env;
        std::filesystem::path expected;
    } cases[] = {
        {"an install", installBin, envDir.c_str(), t.path() / "prefix" / "share" / "skyhop"},
        {"a build folder", buildDir, nullptr, buildDir / "content"},
        {"a test binary below the build folder", buildDir / "tests", nullptr, buildDir / "content"},
        {"nothing beside it: the environment", nowhere, envDir.c_str(), envDir},
        {"nothing anywhere", nowhere, "", {}},
    };
    // In the install row the environment folder holds content too, so that row proves the order of
    // the two places. Paths compare element by element, so a result still holding ".." would
    // differ from the normalized expectation.
    for (const Case& c : cases)
        EXPECT_EQ(ResourceStore::FindContentDir(c.exeDir, c.env), c.expected.lexically_normal()) << c.what;
}

TEST(ContentDir, TheRunningTestsFindTheShippedContent) {
    // Looks for a file inside the folder, so finding a bare directory of the right name isn't
    // enough.
    EXPECT_TRUE(std::filesystem::exists(ResourceStore::DefaultContentDir() / "scenes" / "title.json"));
}

}  // namespace
}  // namespace sky
