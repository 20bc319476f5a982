#pragma once
// Callbacks that know their owner. An object that hands callbacks to the platform keeps a
// Lifetime as its last member and wraps each callback in it: life_([this] { ... }). When the
// object goes, its Lifetime goes first; from then on the wrapped callbacks do nothing, and the
// platform drops the timers, tweens' completions, touch and per-frame listeners that hold
// them, so that no callback can run on a destroyed object.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// A callback with a weak hold on its owner. Callable anywhere a plain callback is: once the
// owner has gone, a call does nothing and returns a default value.
template <class F>
struct Owned {
  F fn;
  std::weak_ptr<const void> owner;

  bool expired() const { return owner.expired(); }

  template <class... A>
  std::invoke_result_t<const F&, A...> operator()(A&&... args) const {
    using R = std::invoke_result_t<const F&, A...>;
    if (expired()) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    return std::invoke(fn, std::forward<A>(args)...);
  }
};

class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  template <class F>
  Owned<std::decay_t<F>> operator()(F&& fn) const {
    return {std::forward<F>(fn), token_};
  }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

template <class T>
struct IsOwned : std::false_type {};
template <class F>
struct IsOwned<Owned<F>> : std::true_type {};

// What the platform keeps of a callback: the function, and whether its owner has gone.
template <class Signature>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
 public:
  Callback() = default;
  Callback(std::nullptr_t) {}
  template <class F, std::enable_if_t<!IsOwned<std::decay_t<F>>::value &&
                                           !std::is_same_v<std::decay_t<F>, Callback> &&
                                           std::is_invocable_r_v<R, F&, Args...>,
                                       int> = 0>
  Callback(F fn) : fn_(std::move(fn)) {}
  template <class F>
  Callback(Owned<F> owned) : owner_(owned.owner), owned_(true), fn_(std::move(owned.fn)) {}

  // True once the owner has gone: the callback will never run again.
  bool expired() const { return owned_ && owner_.expired(); }
  explicit operator bool() const { return fn_ && !expired(); }

  R operator()(Args... args) const {
    if (!*this) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    return fn_(std::forward<Args>(args)...);
  }

 private:
  std::weak_ptr<const void> owner_;
  bool owned_ = false;
  std::function<R(Args...)> fn_;
};

}  // namespace platform
