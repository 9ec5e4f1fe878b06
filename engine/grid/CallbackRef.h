#pragma once

#include <memory>
#include <type_traits>

namespace engine {

template <class Signature>
class TCallbackRef;

// A non-owning reference to any callable with this signature. Unlike std::function it passes
// the arguments by value in registers, which matters for a call made once per pixel: the
// temporaries std::function spills to the stack occupy the store buffer that the caller's
// scattered writes need. It must not outlive the callable it refers to.
template <class... Args>
class TCallbackRef<void(Args...)> {
  public:
    template <class F>
    requires(!std::is_same_v<std::remove_cv_t<F>, TCallbackRef>) TCallbackRef(F& callable)
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_(&Invoke<F>) {}

    void operator()(Args... args) const { call_(object_, args...); }

  private:
    template <class F>
    static void Invoke(void* object, Args... args) {
        (*static_cast<F*>(object))(args...);
    }

    void* object_;
    void (*call_)(void*, Args...);
};

}  // namespace engine
