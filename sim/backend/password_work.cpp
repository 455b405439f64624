// Work on the pool, the rest queued back home.
#include "sim/backend/password_work.h"

namespace sim::backend {

PasswordWork::PasswordWork(int threads) : m_inline(threads <= 0) {
    if (!m_inline) m_pool.setMaxThreadCount(threads);
}

// Jobs on the pool hold this object and post to m_home, so they must finish before the members are
// destroyed; calls still queued for m_home are discarded with it.
PasswordWork::~PasswordWork() { m_pool.waitForDone(); }

namespace {

// Turns a throw into a value, since an exception cannot cross from a pool thread to the home
// thread by itself.
std::exception_ptr attempt(const std::function<void()>& work) {
    try {
        work();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

}  // namespace

void PasswordWork::run(std::function<void()> work, Then then) {
    if (m_inline) return then(attempt(work));
    m_pool.start([this, work = std::move(work), then = std::move(then)] {
        QMetaObject::invokeMethod(
            &m_home, [then, failure = attempt(work)] { then(failure); }, Qt::QueuedConnection);
    });
}

}  // namespace sim::backend
