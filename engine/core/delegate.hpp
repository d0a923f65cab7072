#pragma once

#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature>
class Delegate;

// A callable with identity, like a bound method in a managed language: two delegates that bind the same object and
// the same member function compare equal, so a handler can be unsubscribed by naming it again. A delegate made from
// a lambda or other callable is equal only to its own copies. Copying never allocates.
template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;

  // Binds `object->*method`. The object must outlive every call (unsubscribe at destruction).
  template <class C, class M>
  requires std::is_member_function_pointer_v<M> Delegate(C* object, M method)
      : target_(const_cast<void*>(static_cast<const void*>(object))) {
    static_assert(sizeof(M) <= kMethodBytes, "member function pointer too large");
    std::memcpy(method_, &method, sizeof(M));
    invoke_ = [](const Delegate& self, Args... args) -> R {
      M m;
      std::memcpy(&m, self.method_, sizeof(M));
      return (static_cast<C*>(self.target_)->*m)(std::forward<Args>(args)...);
    };
  }

  // Wraps any callable (lambda, function pointer). The callable is shared between copies.
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, Delegate> && std::is_invocable_r_v<R, F&, Args...>) Delegate(F&& callable) {
    auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(callable));
    target_ = holder.get();
    callable_ = std::move(holder);
    invoke_ = [](const Delegate& self, Args... args) -> R {
      return (*static_cast<std::decay_t<F>*>(self.target_))(std::forward<Args>(args)...);
    };
  }

  R operator()(Args... args) const { return invoke_(*this, std::forward<Args>(args)...); }
  explicit operator bool() const { return invoke_ != nullptr; }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.invoke_ == b.invoke_ && a.target_ == b.target_ && std::memcmp(a.method_, b.method_, kMethodBytes) == 0;
  }

 private:
  static constexpr size_t kMethodBytes = 2 * sizeof(void*);

  void* target_ = nullptr;
  alignas(void*) unsigned char method_[kMethodBytes] = {};
  std::shared_ptr<void> callable_;
  R (*invoke_)(const Delegate&, Args...) = nullptr;
};

}  // namespace engine
