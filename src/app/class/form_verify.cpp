// Checking a form: the text entries in the order they were made (required, e-mail, password
// length, confirmation), then the pickers, then the radio switches; the first failure is shown in
// a native alert and nothing is handed back.
#include "class/form.h"
#include "class/form_picker.h"
#include "engine/runtime.h"
#include "engine/widgets/radio_switch.h"
#include "lib_language.h"
#include "lib_runtime.h"

namespace app {

namespace {
constexpr size_t kMinPasswordBytes = 6;
constexpr size_t kMaxEmailBytes = 254;  // as the mail standards allow

void warn(const std::string& message) { rt().natives().showAlert(dict("warning"), message, {dict("ok")}); }

std::string pleaseFill(const std::string& name) { return dict("please_fill_data") + dict(name) + "."; }
}  // namespace

namespace {
bool isAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool isAddressChar(char c) { return isAsciiAlnum(c) || c == '.' || c == '%' || c == '+' || c == '-'; }
}  // namespace

// One pass: an "@" with an address character before it, then a run of address characters
// holding a full stop that has at least one of them before it and two letters or digits after
// it. The runs after two "@" never overlap ("@" is not an address character), so no character
// is looked at more than twice.
bool passesEmailTest(const std::string& text) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        if (at == 0 || !isAddressChar(text[at - 1])) continue;
        for (size_t i = at + 1; i < text.size() && isAddressChar(text[i]); ++i) {
            if (i >= at + 2 && text[i] == '.' && i + 2 < text.size() && isAsciiAlnum(text[i + 1]) &&
                isAsciiAlnum(text[i + 2]))
                return true;
        }
    }
    return false;
}

void Form::verifyForm(const std::function<void(const json& values)>& callback) const {
    json result = json::object();
    const Entry* password = nullptr;
    for (const auto& [order, entry] : m_entries) {
        const auto& name = entry.description.name;
        const std::string& text = entry.field->text();
        if (text.empty() && entry.description.need) return warn(pleaseFill(name));
        if (name == "email" && text.size() > kMaxEmailBytes) return warn(dict("email_too_long"));
        if (name == "email" && !passesEmailTest(text)) return warn(dict("invalid_email_format"));
        if (name == "password") {
            if (text.size() < kMinPasswordBytes) return warn(dict("password_must_be_morthan_6_charactor"));
            password = &entry;
        }
        // Without a password entry before it, the confirmation is compared with nothing typed.
        if (name == "confirmpass" && text != (password ? password->field->text() : std::string()))
            return warn(dict("password_miss_match"));
        result[name] = text;
    }
    if (auto missing = picker::collectValues(result)) return warn(pleaseFill(*missing));
    for (const auto& [name, radio] : m_radios) {
        if (radio.first->isOn()) result[name] = radio.value1;
        else if (radio.second->isOn()) result[name] = radio.value2;
    }
    if (callback) {
        auto call = callback;
        call(result);
    }
}

}  // namespace app
