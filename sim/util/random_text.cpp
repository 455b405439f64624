// Random bytes in batches, one system call a batch; a byte at or above the last whole multiple
// of the alphabet's size is drawn again, so that every character is as likely as any other.
#include "sim/util/random_text.h"
#include <QRandomGenerator>
#include <array>

namespace sim {

std::string randomText(size_t count, std::string_view alphabet) {
    const unsigned size = static_cast<unsigned>(alphabet.size());
    const unsigned limit = 256 - 256 % size;
    std::array<quint32, 16> words{};
    std::string out;
    out.reserve(count);
    while (out.size() < count) {
        QRandomGenerator::system()->fillRange(words.data(), words.size());
        for (quint32 word : words)
            for (int shift = 0; shift < 32 && out.size() < count; shift += 8) {
                const unsigned byte = (word >> shift) & 0xFF;
                if (byte < limit) out += alphabet[byte % size];
            }
    }
    return out;
}

}  // namespace sim
