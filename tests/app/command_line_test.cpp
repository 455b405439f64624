// The command line: defaults, device sizes, and refusals of unknown or malformed options.
#include <gtest/gtest.h>

#include "command_line.h"

namespace app {

// Checks parseCommandLine from both sides: accepted lists give a value whose fields are compared,
// refused ones give nothing and a text in error.
TEST(CommandLine, DefaultsAndOptions) {
    std::string error;
    auto c = parseCommandLine({}, error);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->pixelWidth, 750);
    EXPECT_EQ(c->pixelHeight, 1334);
    EXPECT_TRUE(c->embeddedWorld);
    c = parseCommandLine({"--headless", "--drive", "--device", "1080x1920", "--data", "/tmp/x"}, error);
    ASSERT_TRUE(c) << error;
    EXPECT_TRUE(c->drive);
    EXPECT_EQ(c->pixelWidth, 1080);
    EXPECT_EQ(c->pixelHeight, 1920);
    EXPECT_EQ(c->dataDir, "/tmp/x");
    // A device size without an @ part leaves the density at 0.
    EXPECT_EQ(c->density, 0);
    c = parseCommandLine({"--device", "1536x2048@2"}, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->pixelWidth, 1536);
    EXPECT_EQ(c->density, 2);
    c = parseCommandLine({"--device", "1080x1920@2.75"}, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->density, 2.75);
    c = parseCommandLine({"--platform", "ios", "--qt", "-platform", "xcb", "--nope"}, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->platform, "ios");
    // What follows --qt is passed on unchecked and in order, so --nope is accepted here although
    // it is refused on its own.
    EXPECT_EQ(c->qtOptions, (std::vector<std::string>{"-platform", "xcb", "--nope"}));
}

TEST(CommandLine, RefusesBadInput) {
    // Some entries differ from accepted ones by little: --drive lacks --headless, and @2x has a
    // letter after a valid number.
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"},
        {"--device"},
        {"--device", "750"},
        {"--device", "axb"},
        {"--device", "10x10"},
        {"--device", "750x1334@"},
        {"--device", "750x1334@0.5"},
        {"--device", "750x1334@2x"},
        {"--drive"},
        {"--world", "none"},
        {"--world", "mars"},
        {"--config"},
        {"--platform", "symbian"},
    };
    for (const auto& args : bad) {
        // Fresh for each list, so a text left by an earlier refusal can't satisfy the check below.
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, error)) << args.front();
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace app
