// Every message the back-end says to a member, in English and Thai.
#pragma once
#include <string>

namespace sim::backend {

enum class Lang { En, Th };

// "th" is Thai; anything else (including unknown) is English.
Lang langFromCode(const std::string& code);

enum class Text {
    BadKey,
    BadToken,
    WrongMember,
    MissingParameter,
    BadParameter,
    MalformedBody,
    UnknownEndpoint,
    MethodNotAllowed,
    TooLarge,
    ServerError,
    Done,
    LoginFailed,
    TooManyAttempts,
    LoginOk,
    FacebookAccount,
    UsernameTaken,
    EmailTaken,
    InvalidEmail,
    EmailTooLong,
    EmptyUsername,
    ShortPassword,
    Registered,
    UnknownUsername,
    ResetSent,
    WrongOldPassword,
    PasswordChanged,
    LanguageSaved,
    UnknownImage,
    ProfileSaved,
    MachineNotFound,
    MachineBusy,
    MachineOffline,
    MachineNotAnswering,
    Refund,
    NotEnoughMoney,
    MachineStarted,
    NoMachineInUse,
    UnknownTransaction,
    ReportTaken,
    NoBookmarks,
    BranchNotFound,
    BookmarkSaved,
    QrNotRecognized,
    AmountNotAllowed,
    CardMinimum,
    UnknownPaymentType,
    NoCardOnFile,
    PaymentCreated,
    TokenRefused,
    NoCustomer,
    CardSaved,
    CardRemoved,
    NoCard,
    MessageNotFound,
    UnknownPosition,
    NotJpeg,
    FileTooLarge,
    NoFile,
    Uploaded,
    TopupPromptPay,
    TopupCard,
    TopupCounter,
};

// The text in the language; "%1" in it is replaced by detail.
std::string say(Text text, Lang lang, const std::string& detail = {});

}  // namespace sim::backend
