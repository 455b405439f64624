// Thai QR payment payloads (EMVCo merchant-presented mode with the Bank of Thailand's PromptPay
// fields): tag-length-value fields, ending in a CRC-16/CCITT-FALSE over everything before it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim::backend {

// CRC-16/CCITT-FALSE: polynomial 0x1021, start 0xFFFF, no reflection, no final xor.
uint16_t crc16Ccitt(std::string_view data);

// Fields in the order added; tag 00 should come first. text() closes with tag 63.
class EmvFields {
public:
    EmvFields& add(std::string_view tag, std::string_view value);
    EmvFields& add(std::string_view tag, const EmvFields& nested);
    std::string serialized() const;  // without the CRC field
    std::string withCrc() const;     // serialized() + "6304" + CRC as 4 upper-case hex

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

// An amount in satang as the payload writes it: baht with two decimals ("30.00").
std::string qrAmount(int64_t satang);

// A one-time bill payment (tag 30): biller ID (tax ID + suffix), Ref1, optional Ref2; with an
// amount the payload is dynamic (01 = 12), without one static (01 = 11). A reference label, when
// given, goes in the additional data (tag 62, sub-tag 05) that the payer's bank reports back.
std::string billPaymentPayload(std::string_view billerId, std::string_view ref1, std::string_view ref2,
                               std::optional<int64_t> satang, std::string_view referenceLabel = {});

// A credit transfer to a PromptPay ID (tag 29): a mobile number, national/tax ID or e-wallet ID.
std::string promptPayPayload(std::string_view target, std::optional<int64_t> satang);

// True when the payload ends in "6304" and a CRC that matches the rest.
bool hasValidCrc(std::string_view payload);

}  // namespace sim::backend
