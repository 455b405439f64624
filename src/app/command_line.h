// The app's command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool headless = false;
    bool drive = false;
    int pixelWidth = 750, pixelHeight = 1334;
    double density = 0;      // pixels per content unit; 0: chosen from the width
    std::string configFile;  // empty: the embedded world
    std::string dataDir;     // empty: the user's default data folder
    bool embeddedWorld = true;
    std::string platform = "android";
    bool help = false;
    std::vector<std::string> qtOptions;  // everything after --qt, for Qt's own parser
};

// Nothing, with `error` saying what is wrong, for an unknown or malformed option.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string usageText();

}  // namespace app
