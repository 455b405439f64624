// The e-mails the back-end would send (a new password after "forgotpassword"), kept in memory
// only and readable through the operator endpoints, as a mail server would deliver them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sim::backend {

struct Mail {
    std::string to;
    std::string subject;
    std::string body;
    int64_t sent = 0;
};

class Outbox {
public:
    void send(Mail mail) { m_mails.push_back(std::move(mail)); }
    const std::vector<Mail>& mails() const { return m_mails; }

private:
    std::vector<Mail> m_mails;
};

}  // namespace sim::backend
