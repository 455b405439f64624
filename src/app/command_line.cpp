// Command-line parsing.
#include "command_line.h"

#include <charconv>

namespace app {

namespace {
// WIDTHxHEIGHT in pixels, optionally followed by @DENSITY (pixels per content unit, 1 to 8).
bool parseDevice(const std::string& text, int& w, int& h, double& density) {
    // The outputs are written as the parts are read, so after a false result they may hold part of
    // the text. parseCommandLine then returns nothing, and the half-filled values go no further.
    std::string_view all(text);
    auto at = all.find('@');
    std::string_view size = all.substr(0, at);
    auto x = size.find('x');
    if (x == std::string_view::npos) return false;
    // The number must use up the whole part and lie within 100 to 10000: "750" passes, while
    // "750px", an empty part and "99" fail.
    auto number = [](std::string_view s, int& out) {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size() && out >= 100 && out <= 10000;
    };
    if (!number(size.substr(0, x), w) || !number(size.substr(x + 1), h)) return false;
    // Without an @ part the density stays 0, which means it is chosen from the width.
    density = 0;
    if (at == std::string_view::npos) return true;
    // "1536x2048@2" gives 1536, 2048 and 2. A bare @ fails because there is no number to read, and
    // "nan" fails because its range comparisons are false.
    std::string_view d = all.substr(at + 1);
    auto [p, ec] = std::from_chars(d.data(), d.data() + d.size(), density);
    return ec == std::errc() && p == d.data() + d.size() && density >= 1 && density <= 8;
}
}  // namespace

// Reads the arguments from left to right, so a repeated option overrides the earlier one. The list
// must not include the program's name, which would be refused as an unknown option. Rules that
// join two options are checked after the loop, so their order on the line does not matter.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // again as an option. A following "--" word counts as a missing value: "--data --headless"
        // is an error, not a folder named "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Everything after --qt is taken unread, so a --headless there does not reach this parser.
        // The break leaves only the loop, and the checks below still run.
        if (a == "--qt") {
            c.qtOptions.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (a == "--headless") c.headless = true;
        else if (a == "--drive") c.drive = true;
        else if (a == "--help" || a == "-h") c.help = true;
        else if (a == "--device") {
            if (!value(v)) return std::nullopt;
            if (!parseDevice(v, c.pixelWidth, c.pixelHeight, c.density)) {
                error =
                    "--device expects WIDTHxHEIGHT in pixels with an optional @DENSITY, for example "
                    "750x1334 or 1536x2048@2 (got \"" +
                    v + "\")";
                return std::nullopt;
            }
        } else if (a == "--config") {
            if (!value(c.configFile)) return std::nullopt;
        } else if (a == "--data") {
            if (!value(c.dataDir)) return std::nullopt;
        } else if (a == "--world") {
            if (!value(v)) return std::nullopt;
            if (v != "none" && v != "embedded") {
                error = "--world expects \"embedded\" or \"none\" (got \"" + v + "\")";
                return std::nullopt;
            }
            // The value is known to be one of the two words here, so anything but "embedded" means
            // none.
            c.embeddedWorld = v == "embedded";
        } else if (a == "--platform") {
            if (!value(c.platform)) return std::nullopt;
            if (c.platform != "android" && c.platform != "ios") {
                error = "--platform expects \"android\" or \"ios\" (got \"" + c.platform + "\")";
                return std::nullopt;
            }
        } else {
            error = "Unknown option " + a;
            return std::nullopt;
        }
    }
    if (c.drive && !c.headless) {
        error = "--drive works only with --headless";
        return std::nullopt;
    }
    // The embedded world is the default back-end; without it only a settings file can name
    // another.
    if (!c.embeddedWorld && c.configFile.empty()) {
        error = "--world none needs --config FILE to say where the back-end is";
        return std::nullopt;
    }
    return c;
}

// The defaults named in this text are written by hand and have to be kept equal to those in
// CommandLine.
std::string usageText() {
    return "Usage: frothly [options]\n"
           "  --headless         run without a window, on a virtual clock\n"
           "  --drive            with --headless: read JSON commands on standard input\n"
           "  --device WxH[@D]   the phone's pixel size (default 750x1334) and density\n"
           "  --config FILE      settings (INI); without it the app starts its embedded world\n"
           "  --world none       do not start the embedded world (needs --config)\n"
           "  --data DIR         the data folder (documents, cache, device id)\n"
           "  --platform NAME    android (default) or ios, as the app reports itself\n"
           "  --qt OPTIONS...    the rest goes to Qt (for example --qt -platform xcb)\n";
}

}  // namespace app
