// The one "still alive" idiom for callbacks that may run after what made them is gone. A shared
// object (display objects, scenes, pages) hands out `weakSelf(this)`; an object that is not shared
// keeps a `Lifetime` member and hands out its `token()`. The callback checks first and returns
// when its owner went.
#pragma once
#include <memory>

namespace engine {

class Lifetime {
public:
    // Says whether the Lifetime it came from still exists.
    class Token {
    public:
        explicit operator bool() const { return !m_flag.expired(); }

    private:
        friend class Lifetime;
        explicit Token(std::weak_ptr<const int> flag) : m_flag(std::move(flag)) {}
        std::weak_ptr<const int> m_flag;
    };

    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    Token token() const { return Token(m_flag); }

private:
    std::shared_ptr<const int> m_flag = std::make_shared<const int>(0);
};

// A weak reference to `self` as its own class, for classes that share themselves through a base
// (std::enable_shared_from_this<DisplayObject>, <Scene>, ...).
template <class T>
std::weak_ptr<T> weakSelf(T* self) {
    return std::static_pointer_cast<T>(self->shared_from_this());
}

}  // namespace engine
