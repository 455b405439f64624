// Slow password hashing off the request thread: a small pool runs it, and what follows runs on
// the back-end's own thread afterwards, so other members' requests are served meanwhile.
#pragma once
#include <QObject>
#include <QThreadPool>
#include <exception>
#include <functional>

namespace sim::backend {

class PasswordWork {
public:
    // threads 0 runs the work on the calling thread at once.
    explicit PasswordWork(int threads);
    ~PasswordWork();  // waits for work that is running; what would follow it is dropped

    // work must touch nothing the back-end's thread uses; then runs on that thread with what
    // work threw, if anything.
    using Then = std::function<void(std::exception_ptr failure)>;
    void run(std::function<void()> work, Then then);

private:
    QObject m_home;  // receives `then` on the thread that made this
    QThreadPool m_pool;
    bool m_inline;
};

}  // namespace sim::backend
