// The phrase table. Thai texts are written as a Thai service would word them, not word for word.
#include "sim/backend/texts.h"

namespace sim::backend {
namespace {

// Turns a message code and a language into the sentence a member reads. langFromCode settles the
// language, phrase() looks up the English and Thai wording together, and say() picks one and puts
// the detail in place of its marker. Nothing is kept between calls. Both wordings of a phrase need
// the same marker, or the detail would be lost in one language.
struct Phrase {
    // Both pointers refer to string literals, so a Phrase can be returned by value and its texts
    // outlive it.
    const char* en;
    const char* th;
};

Phrase phrase(Text text) {
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a new Text without a phrase. The order of the cases need not follow the enum.
    switch (text) {
        case Text::BadKey:
            return {"Access denied: the authorization key is not valid.",
                    "ไม่อนุญาตให้เข้าถึง: รหัสยืนยันสิทธิ์ไม่ถูกต้อง"};
        case Text::BadToken:
            return {"Your session has expired. Please sign in again.",
                    "เซสชันของคุณหมดอายุแล้ว กรุณาเข้าสู่ระบบอีกครั้ง"};
        case Text::WrongMember:
            return {"This request does not match the signed-in member.", "คำขอนี้ไม่ตรงกับบัญชีที่เข้าสู่ระบบอยู่"};
        // The detail is the parameter's name. It stands last in English but could stand anywhere,
        // as each language places its own marker.
        case Text::MissingParameter:
            return {"Missing parameter: %1", "ข้อมูลไม่ครบ: ไม่พบ %1"};
        case Text::BadParameter:
            return {"Invalid value for %1", "ค่าของ %1 ไม่ถูกต้อง"};
        case Text::MalformedBody:
            return {"The request could not be read.", "ไม่สามารถอ่านคำขอได้"};
        case Text::UnknownEndpoint:
            return {"Unknown endpoint: %1", "ไม่พบบริการ %1"};
        // The detail is the method that would be accepted, not the one that was used.
        case Text::MethodNotAllowed:
            return {"This address only accepts %1 requests.", "ที่อยู่นี้รับเฉพาะคำขอแบบ %1"};
        // Speaks of the whole request; FileTooLarge is the one for a picture.
        case Text::TooLarge:
            return {"The request is too large.", "คำขอมีขนาดใหญ่เกินไป"};
        case Text::ServerError:
            return {"Something went wrong on our side. Please try again.", "ระบบขัดข้องชั่วคราว กรุณาลองใหม่อีกครั้ง"};
        case Text::Done:
            return {"Done.", "ดำเนินการเรียบร้อยแล้ว"};
        // Names both fields together, so the answer does not tell which one was wrong.
        case Text::LoginFailed:
            return {"Incorrect username or password.", "ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"};
        // The detail is in minutes while SignInLimits::lockedFor counts seconds, so it has to be
        // converted first: a full lock of 300 seconds is 5.
        case Text::TooManyAttempts:
            return {"Too many failed attempts. Please try again in %1 min.",
                    "ลองผิดหลายครั้งเกินไป กรุณาลองใหม่อีกครั้งใน %1 นาที"};
        case Text::LoginOk:
            return {"Signed in successfully.", "เข้าสู่ระบบสำเร็จ"};
        case Text::FacebookAccount:
            return {"This account signs in with Facebook.", "บัญชีนี้ใช้การเข้าสู่ระบบด้วย Facebook"};
        case Text::UsernameTaken:
            return {"This username is already taken.", "ชื่อผู้ใช้นี้มีผู้ใช้งานแล้ว"};
        case Text::EmailTaken:
            return {"This e-mail address is already registered.", "อีเมลนี้ถูกใช้ลงทะเบียนไปแล้ว"};
        case Text::InvalidEmail:
            return {"Please enter a valid e-mail address.", "กรุณากรอกอีเมลให้ถูกต้อง"};
        // The limit is written into both texts instead of being passed as the detail, so a new
        // limit means editing both.
        case Text::EmailTooLong:
            return {"An e-mail address can be at most 254 characters long.", "อีเมลยาวได้ไม่เกิน 254 ตัวอักษร"};
        case Text::EmptyUsername:
            return {"Please enter a username.", "กรุณากรอกชื่อผู้ใช้"};
        // The minimum of 6 is likewise fixed in both languages.
        case Text::ShortPassword:
            return {"The password must be at least 6 characters long.", "รหัสผ่านต้องมีความยาวอย่างน้อย 6 ตัวอักษร"};
        case Text::Registered:
            return {"Welcome to Frothly!", "ยินดีต้อนรับสู่ Frothly"};
        case Text::UnknownUsername:
            return {"We could not find this username.", "ไม่พบชื่อผู้ใช้นี้ในระบบ"};
        case Text::ResetSent:
            return {"A new password has been sent to your e-mail.", "ระบบได้ส่งรหัสผ่านใหม่ไปที่อีเมลของคุณแล้ว"};
        case Text::WrongOldPassword:
            return {"Your current password is incorrect.", "รหัสผ่านปัจจุบันไม่ถูกต้อง"};
        // Asks for a new sign-in, so it suits a change that also ends the member's tokens, as
        // closeSessions does.
        case Text::PasswordChanged:
            return {"Your password has been changed. Please sign in again.",
                    "เปลี่ยนรหัสผ่านเรียบร้อยแล้ว กรุณาเข้าสู่ระบบอีกครั้ง"};
        case Text::LanguageSaved:
            return {"Language saved.", "บันทึกภาษาเรียบร้อยแล้ว"};
        case Text::UnknownImage:
            return {"This picture was not found. Please upload it again.", "ไม่พบรูปภาพนี้ กรุณาอัปโหลดใหม่อีกครั้ง"};
        case Text::ProfileSaved:
            return {"Your profile has been updated.", "อัปเดตข้อมูลส่วนตัวเรียบร้อยแล้ว"};
        case Text::MachineNotFound:
            return {"This machine was not found.", "ไม่พบเครื่องนี้ในระบบ"};
        case Text::MachineBusy:
            return {"This machine is in use. Please choose another one.",
                    "เครื่องนี้กำลังใช้งานอยู่ กรุณาเลือกเครื่องอื่น"};
        case Text::MachineOffline:
            return {"This machine is out of service right now.", "เครื่องนี้งดให้บริการชั่วคราว"};
        // Promises that nothing was charged, so it fits only where no money has been taken for
        // this start. Once an amount has been taken, the return is described by Refund.
        case Text::MachineNotAnswering:
            return {
                "This machine is not responding right now. Nothing was charged; please try again later or "
                "choose another one.",
                "เครื่องนี้ไม่ตอบสนองในขณะนี้ ระบบยังไม่ได้ตัดเงิน กรุณาลองใหม่ภายหลังหรือเลือกเครื่องอื่น"};
        // A short label for a returned payment, not a full sentence; the detail identifies the
        // machine. The Thai text puts its own word for "machine" before the marker.
        case Text::Refund:
            return {"Refund: %1 did not start", "คืนเงิน: เครื่อง %1 ไม่เริ่มทำงาน"};
        case Text::UnknownTransaction:
            return {"No such transaction on this machine.", "ไม่พบรายการนี้ของเครื่องนี้"};
        case Text::ReportTaken:
            return {"Report recorded.", "บันทึกรายงานแล้ว"};
        case Text::NotEnoughMoney:
            return {"Your balance is not enough. Please top up first.",
                    "ยอดเงินคงเหลือไม่เพียงพอ กรุณาเติมเงินก่อนใช้งาน"};
        case Text::MachineStarted:
            return {"Payment complete. Your machine is starting.", "ชำระเงินเรียบร้อย เครื่องกำลังเริ่มทำงาน"};
        case Text::NoMachineInUse:
            return {"You have no machine in use.", "คุณยังไม่มีเครื่องที่กำลังใช้งาน"};
        case Text::NoBookmarks:
            return {"You have not added any branch yet.", "คุณยังไม่ได้เพิ่มสาขาที่ใช้บริการประจำ"};
        case Text::BranchNotFound:
            return {"Branch not found: %1", "ไม่พบสาขา %1"};
        case Text::BookmarkSaved:
            return {"Added to your branches.", "เพิ่มลงในสาขาของคุณแล้ว"};
        case Text::QrNotRecognized:
            return {"This QR code does not belong to any of our machines.", "QR Code นี้ไม่ใช่ของเครื่องในระบบ"};
        // The choices are spelled out in baht in both languages and must agree with the amounts
        // really accepted.
        case Text::AmountNotAllowed:
            return {"Please choose 50, 100, 200, 500 or 1,000 baht.",
                    "กรุณาเลือกจำนวนเงิน 50, 100, 200, 500 หรือ 1,000 บาท"};
        // Of the amounts listed in AmountNotAllowed, only 50 falls below this minimum.
        case Text::CardMinimum:
            return {"Card top-ups start at 100 baht.", "การเติมเงินด้วยบัตรขั้นต่ำ 100 บาท"};
        case Text::UnknownPaymentType:
            return {"This payment method is not available.", "ไม่มีช่องทางการชำระเงินนี้"};
        case Text::NoCardOnFile:
            return {"Please add a card before paying.", "กรุณาเพิ่มบัตรก่อนชำระเงิน"};
        // Says that the payment is waiting to be paid, not that money has arrived.
        case Text::PaymentCreated:
            return {"Your payment is ready to be paid.", "สร้างรายการชำระเงินเรียบร้อย รอการชำระ"};
        case Text::TokenRefused:
            return {"The card could not be added. Please enter the card details again.",
                    "ไม่สามารถเพิ่มบัตรได้ กรุณากรอกข้อมูลบัตรอีกครั้ง"};
        // Differs from NoCard below, which only states that no card is saved: this one also asks
        // the member to add one.
        case Text::NoCustomer:
            return {"No saved card account was found. Please add a card.", "ไม่พบข้อมูลบัตรของคุณ กรุณาเพิ่มบัตรใหม่"};
        case Text::CardSaved:
            return {"Your card has been saved.", "บันทึกบัตรเรียบร้อยแล้ว"};
        case Text::CardRemoved:
            return {"Your card has been removed.", "ลบบัตรเรียบร้อยแล้ว"};
        case Text::NoCard:
            return {"You have no saved card.", "คุณยังไม่มีบัตรที่บันทึกไว้"};
        case Text::MessageNotFound:
            return {"This message was not found.", "ไม่พบข้อความนี้"};
        case Text::UnknownPosition:
            return {"Unknown banner position: %1", "ไม่พบตำแหน่งแบนเนอร์ %1"};
        case Text::NotJpeg:
            return {"Please upload a JPEG picture.", "กรุณาอัปโหลดรูปภาพแบบ JPEG"};
        // The 5 MB is part of both texts and has to follow the limit that the upload is checked
        // against.
        case Text::FileTooLarge:
            return {"The picture must not be larger than 5 MB.", "รูปภาพต้องมีขนาดไม่เกิน 5 MB"};
        case Text::NoFile:
            return {"No picture was received.", "ไม่ได้รับไฟล์รูปภาพ"};
        case Text::Uploaded:
            return {"Picture uploaded.", "อัปโหลดรูปภาพเรียบร้อยแล้ว"};
        // This and the next two name a kind of top-up and have no full stop, unlike the replies
        // above.
        case Text::TopupPromptPay:
            return {"Top-up by PromptPay", "เติมเงินผ่านพร้อมเพย์"};
        case Text::TopupCard:
            return {"Top-up by card", "เติมเงินผ่านบัตร"};
        case Text::TopupCounter:
            return {"Top-up at a counter service", "เติมเงินผ่านเคาน์เตอร์เซอร์วิส"};
    }
    // Reached only by a value outside the enumerators. Empty strings rather than null pointers,
    // because say() builds a std::string from the result.
    return {"", ""};
}

}  // namespace

// The match is exact: "TH", "th-TH" and an empty code all give English.
Lang langFromCode(const std::string& code) { return code == "th" ? Lang::Th : Lang::En; }

std::string say(Text text, Lang lang, const std::string& detail) {
    const Phrase p = phrase(text);
    // Copied into a std::string because the literal itself cannot be edited.
    std::string out = lang == Lang::Th ? p.th : p.en;
    // Replaces the first marker only and does not scan the inserted detail, so a "%1" inside the
    // detail stays. For MissingParameter in English with "email", the marker is found at offset 19
    // and the result is "Missing parameter: email". With an empty detail the marker just
    // disappears; a text without one ignores the detail. Searching bytes works for Thai too, as
    // ASCII characters never occur inside a multi-byte UTF-8 sequence.
    if (const auto at = out.find("%1"); at != std::string::npos) out.replace(at, 2, detail);
    return out;
}

}  // namespace sim::backend
