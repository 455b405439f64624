// The frothly program's wiring: it reads the command line and configuration and chooses the
// concrete platform, HTTP client and services the app runs on.
#pragma once

namespace launcher {

// The whole program: command line, configuration, platform, start-up and the loop. Without a
// configuration file the embedded world supplies the settings.
int runProgram(int argc, char** argv);

}  // namespace launcher
