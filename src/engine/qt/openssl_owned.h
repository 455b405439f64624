// OpenSSL objects owned by std::unique_ptr, each freed by its own function:
// `Owned<X509, X509_free>`.
#pragma once
#include <memory>

namespace engine::openssl {

template <auto free>
struct Free {
    template <class T>
    void operator()(T* object) const {
        free(object);
    }
};

template <class T, auto free>
using Owned = std::unique_ptr<T, Free<free>>;

}  // namespace engine::openssl
