#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// Bytes of captures an InplaceFunction holds by default: three Refs, or two and a few words. Enough for every
// callback the engine stores per frame, and for a std::function (32 bytes) a caller already holds.
inline constexpr std::size_t kInplaceFunctionCapacity = 48;

template <class Signature, std::size_t Capacity = kInplaceFunctionCapacity>
class InplaceFunction;

namespace detail {

template <class T>
struct IsInplaceFunction : std::false_type {};
template <class Signature, std::size_t Capacity>
struct IsInplaceFunction<InplaceFunction<Signature, Capacity>> : std::true_type {};

template <class T>
struct IsStdFunction : std::false_type {};
template <class Signature>
struct IsStdFunction<std::function<Signature>> : std::true_type {};

// Callables that can be null: those are stored only when they are set, so that an empty one stays empty here.
template <class T>
inline constexpr bool kIsNullable =
    std::is_pointer_v<T> || std::is_member_pointer_v<T> || IsStdFunction<T>::value || IsInplaceFunction<T>::value;

}  // namespace detail

// A move-only callable that keeps its target inside itself and never touches the heap: the callback type for what
// the engine stores and runs frame after frame (tween callbacks, sequence steps, task conditions, deferred calls).
// Anything invocable as R(Args...) converts implicitly, lambdas included, as long as it fits: a target larger than
// `Capacity` bytes, more aligned than std::max_align_t, or whose move may throw, is refused at compile time. Move-only
// targets (a lambda owning a unique_ptr) are fine.
//
// Empty when default-made, made from nullptr or from an empty std::function, null function pointer or empty
// InplaceFunction, and after being moved from. Calling an empty one throws std::bad_function_call, like
// std::function. As with std::function, operator() is const yet runs the target as a non-const lvalue.
//
// A callable cannot hold another of its own capacity (it would not fit): nest by keeping the inner callable beside
// the outer state, e.g. as separate parameters of a task.
template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
 public:
  static constexpr std::size_t kCapacity = Capacity;
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);

  InplaceFunction() noexcept = default;
  InplaceFunction(std::nullptr_t) noexcept {}

  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, InplaceFunction> &&
           std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) InplaceFunction(F&& callable) {
    using Target = std::decay_t<F>;
    static_assert(sizeof(Target) <= Capacity, "the callable's captures do not fit: capture less, or raise Capacity");
    static_assert(alignof(Target) <= kAlignment, "the callable is over-aligned for InplaceFunction");
    static_assert(std::is_nothrow_move_constructible_v<Target>, "the callable's move must not throw");
    // A function named directly (not through a pointer) is never null.
    if constexpr (detail::kIsNullable<Target> && !std::is_function_v<std::remove_reference_t<F>>) {
      if (!callable) return;
    }
    ::new (static_cast<void*>(storage_)) Target(std::forward<F>(callable));
    invoke_ = &Invoke<Target>;
    if constexpr (!(std::is_trivially_copyable_v<Target> && std::is_trivially_destructible_v<Target>)) {
      manage_ = &Manage<Target>;
    }
  }

  InplaceFunction(InplaceFunction&& other) noexcept { TakeFrom(other); }
  InplaceFunction& operator=(InplaceFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      TakeFrom(other);
    }
    return *this;
  }
  InplaceFunction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  InplaceFunction(const InplaceFunction&) = delete;
  InplaceFunction& operator=(const InplaceFunction&) = delete;
  ~InplaceFunction() { Reset(); }

  R operator()(Args... args) const {
    if (!invoke_) throw std::bad_function_call();
    return invoke_(storage_, std::forward<Args>(args)...);
  }
  explicit operator bool() const noexcept { return invoke_ != nullptr; }
  friend bool operator==(const InplaceFunction& function, std::nullptr_t) noexcept { return !function; }

 private:
  enum class Operation { MoveTo, Destroy };

  template <class Target>
  static R Invoke(std::byte* storage, Args... args) {
    return std::invoke(*std::launder(reinterpret_cast<Target*>(storage)), std::forward<Args>(args)...);
  }
  // Moves the target from `self` into the raw storage `other` and ends it in `self` (MoveTo), or ends it (Destroy).
  template <class Target>
  static void Manage(Operation operation, std::byte* self, std::byte* other) noexcept {
    Target* target = std::launder(reinterpret_cast<Target*>(self));
    if (operation == Operation::MoveTo) ::new (static_cast<void*>(other)) Target(std::move(*target));
    target->~Target();
  }

  void TakeFrom(InplaceFunction& other) noexcept {
    if (!other.invoke_) return;
    if (other.manage_) {
      other.manage_(Operation::MoveTo, other.storage_, storage_);
    } else {
      std::memcpy(storage_, other.storage_, Capacity);
    }
    invoke_ = std::exchange(other.invoke_, nullptr);
    manage_ = std::exchange(other.manage_, nullptr);
  }
  void Reset() noexcept {
    if (manage_) manage_(Operation::Destroy, storage_, nullptr);
    invoke_ = nullptr;
    manage_ = nullptr;
  }

  alignas(kAlignment) mutable std::byte storage_[Capacity];
  R (*invoke_)(std::byte*, Args...) = nullptr;
  // Null for targets that are moved by copying their bytes and need no destructor.
  void (*manage_)(Operation, std::byte*, std::byte*) noexcept = nullptr;
};

// The common case: a call with no arguments and no result.
using Callback = InplaceFunction<void()>;

}  // namespace engine
