// The payload writer. Fields go out in ascending tag order, the order EMVCo lists them.
#include "sim/backend/thai_qr.h"
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace sim::backend {
namespace {

// Builds QR payment text from nested tag-length-value fields and checks the checksum of finished
// text. Both payload builders fill a merchant template, add it as a single field after the header,
// then append currency, optional amount and country before closing with withCrc(). The checksum
// also covers its own tag and length, "6304", so it must come last and no field can follow it.
// hasValidCrc() repeats the calculation on the text it is given.
constexpr std::string_view kPromptPayAid = "A000000677010111";
constexpr std::string_view kBillPaymentAid = "A000000677010112";
constexpr std::string_view kBaht = "764";
constexpr std::string_view kThailand = "TH";

// Zero padding keeps the width at four, as the fixed length "04" promises: 0xAB becomes "00AB".
std::string hex4(uint16_t value) {
    char out[5];
    std::snprintf(out, sizeof out, "%04X", value);
    return out;
}

std::string digitsOnly(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

EmvFields header(bool withAmount) {
    EmvFields fields;
    fields.add("00", "01").add("01", withAmount ? "12" : "11");
    return fields;
}

void addAmountAndCountry(EmvFields& fields, std::optional<int64_t> satang) {
    fields.add("53", kBaht);
    // Only a missing amount drops the field; an optional that holds 0 still writes "0.00".
    if (satang) fields.add("54", qrAmount(*satang));
    fields.add("58", kThailand);
}

}  // namespace

uint16_t crc16Ccitt(std::string_view data) {
    uint16_t crc = 0xFFFF;
    for (unsigned char byte : data) {
        crc ^= static_cast<uint16_t>(byte) << 8;
        for (int bit = 0; bit < 8; ++bit) {
            // The top bit decides the xor before it is shifted out; the casts cut the int result
            // back to 16 bits.
            crc =
                (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

EmvFields& EmvFields::add(std::string_view tag, std::string_view value) {
    // serialized() writes the length as two digits, so 99 is the ceiling, for a whole nested
    // template too.
    if (tag.size() != 2 || value.size() > 99) throw std::invalid_argument("EMV field too long");
    m_fields.emplace_back(std::string(tag), std::string(value));
    return *this;
}

// The nested fields are flattened here, so adding to them later does not change this object.
EmvFields& EmvFields::add(std::string_view tag, const EmvFields& nested) {
    return add(tag, nested.serialized());
}

std::string EmvFields::serialized() const {
    std::string out;
    for (const auto& [tag, value] : m_fields) {
        char length[3];
        // "30.00" under tag 54 comes out as "540530.00".
        std::snprintf(length, sizeof length, "%02zu", value.size());
        out += tag + length + value;
    }
    return out;
}

std::string EmvFields::withCrc() const {
    const std::string body = serialized() + "6304";
    return body + hex4(crc16Ccitt(body));
}

std::string qrAmount(int64_t satang) {
    char out[32];
    // Whole-number arithmetic avoids rounding: 3050 gives "30.50" and 5 gives "0.05".
    std::snprintf(out, sizeof out, "%lld.%02lld", static_cast<long long>(satang / 100),
                  static_cast<long long>(satang % 100));
    return out;
}

std::string billPaymentPayload(std::string_view billerId, std::string_view ref1, std::string_view ref2,
                               std::optional<int64_t> satang, std::string_view referenceLabel) {
    EmvFields merchant;
    merchant.add("00", kBillPaymentAid).add("01", billerId).add("02", ref1);
    if (!ref2.empty()) merchant.add("03", ref2);
    EmvFields fields = header(satang.has_value());
    fields.add("30", merchant);
    addAmountAndCountry(fields, satang);
    if (!referenceLabel.empty()) fields.add("62", EmvFields().add("05", referenceLabel));
    return fields.withCrc();
}

std::string promptPayPayload(std::string_view target, std::optional<int64_t> satang) {
    std::string id = digitsOnly(target);
    std::string subTag = "01";
    // The digit count alone picks the kind of ID: 15 or more use sub-tag 03, 13 or 14 use 02, and
    // anything shorter is treated as a mobile number.
    if (id.size() >= 15) {
        subTag = "03";
    } else if (id.size() >= 13) {
        subTag = "02";
    } else {
        // A mobile number: the leading 0 becomes the country code 66, padded to 13 digits.
        if (!id.empty() && id.front() == '0') id = "66" + id.substr(1);
        // "0812345678" is "66812345678" by now, 11 digits, so two zeros make it "0066812345678".
        id = std::string(13 - std::min<size_t>(13, id.size()), '0') + id;
    }
    EmvFields merchant;
    merchant.add("00", kPromptPayAid).add(subTag, id);
    EmvFields fields = header(satang.has_value());
    fields.add("29", merchant);
    addAmountAndCountry(fields, satang);
    return fields.withCrc();
}

bool hasValidCrc(std::string_view payload) {
    // "6304" plus four hex digits is the shortest possible ending; the check also keeps the
    // subtractions below from wrapping.
    if (payload.size() < 8) return false;
    const std::string_view body = payload.substr(0, payload.size() - 4);
    if (body.substr(body.size() - 4) != "6304") return false;
    return hex4(crc16Ccitt(body)) == payload.substr(payload.size() - 4);
}

}  // namespace sim::backend
