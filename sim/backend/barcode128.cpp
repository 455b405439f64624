// Code 128 per ISO/IEC 15417: 103 data symbols, three start codes, the stop code, checksum
// modulo 103 weighted by position.
#include "sim/backend/barcode128.h"
#include <QImage>
#include <QPainter>
#include <array>
#include <cctype>
#include <optional>
#include <stdexcept>
#include "sim/util/png.h"

namespace sim::backend {
namespace {

// Widths of bar, space, bar, space, bar, space (and a final bar for the stop code).
constexpr std::array<const char*, 107> kPatterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213",  "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221",  "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313",  "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321",  "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121",  "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421",  "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114",  "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212",  "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311",  "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

enum class Set { A, B, C };
constexpr int kStart[] = {103, 104, 105};  // by Set
constexpr int kSwitchTo[] = {101, 100, 99};
constexpr int kStop = 106;

size_t digitRun(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    return end - at;
}

// The set a single character needs: A for control characters, B for lower case and the few
// signs above '_', either for the rest (nullopt).
std::optional<Set> setFor(unsigned char c) {
    if (c > 127) throw std::invalid_argument("Code 128 carries ASCII only");
    if (c < 32) return Set::A;
    if (c >= 96) return Set::B;
    return std::nullopt;
}

// For a character both A and B carry: the set that the next character needing one asks for.
Set setAhead(std::string_view text, size_t at) {
    for (size_t i = at; i < text.size(); ++i) {
        if (auto set = setFor(static_cast<unsigned char>(text[i]))) return *set;
    }
    return Set::B;
}

int valueIn(Set set, unsigned char c) { return set == Set::A && c < 32 ? c + 64 : c - 32; }

}  // namespace

std::vector<int> code128Symbols(std::string_view text) {
    std::vector<int> symbols;
    std::optional<Set> current;
    auto use = [&](Set set) {
        if (current == set) return;
        symbols.push_back(current ? kSwitchTo[static_cast<int>(set)] : kStart[static_cast<int>(set)]);
        current = set;
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t run = digitRun(text, i);
        // Pairs of digits pay off from four in a row; an odd digit goes out before the switch.
        if (run >= 4 || (i == 0 && run == text.size() && run % 2 == 0)) {
            if (run % 2 == 1) {
                use(current && *current != Set::C ? *current : setAhead(text, i + run));
                symbols.push_back(valueIn(*current, static_cast<unsigned char>(text[i])));
                ++i;
            }
            use(Set::C);
            for (size_t end = i + run - run % 2; i < end; i += 2) {
                symbols.push_back((text[i] - '0') * 10 + (text[i + 1] - '0'));
            }
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        const auto needed = setFor(c);
        if (needed) {
            use(*needed);
        } else if (!current || *current == Set::C) {
            use(setAhead(text, i));
        }
        symbols.push_back(valueIn(*current, c));
        ++i;
    }
    if (!current) use(Set::B);
    int sum = symbols.front();
    for (size_t k = 1; k < symbols.size(); ++k) sum += static_cast<int>(k) * symbols[k];
    symbols.push_back(sum % 103);
    symbols.push_back(kStop);
    return symbols;
}

std::vector<int> code128Widths(const std::vector<int>& symbols) {
    std::vector<int> widths;
    for (int symbol : symbols) {
        for (const char* w = kPatterns.at(symbol); *w; ++w) widths.push_back(*w - '0');
    }
    return widths;
}

QByteArray code128Png(std::string_view text, int moduleWidth, int height) {
    constexpr int kQuietModules = 10;
    const std::vector<int> widths = code128Widths(code128Symbols(text));
    int modules = 2 * kQuietModules;
    for (int w : widths) modules += w;
    QImage image(modules * moduleWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    int x = kQuietModules * moduleWidth;
    bool bar = true;
    for (int w : widths) {
        if (bar) painter.fillRect(x, 0, w * moduleWidth, height, Qt::black);
        x += w * moduleWidth;
        bar = !bar;
    }
    painter.end();
    return pngBytes(image);
}

}  // namespace sim::backend
