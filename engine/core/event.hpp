#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/delegate.hpp"

namespace engine {

// A multicast event. Handlers run in subscription order; the same handler may be subscribed more than once and then
// runs once per subscription. Raise() calls the handlers that were subscribed when it started (a snapshot): a
// handler may subscribe or unsubscribe anything, itself included, while it runs; the change applies from the next
// raise. Raising with no subscriber does nothing. Raising never allocates; changing the list during a raise copies it.
template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  void Subscribe(Handler handler) { Mutable().push_back(std::move(handler)); }

  // Removes the most recent subscription equal to `handler`; does nothing when there is none.
  void Unsubscribe(const Handler& handler) {
    if (!handlers_) return;
    for (size_t i = handlers_->size(); i-- > 0;) {
      if ((*handlers_)[i] == handler) {
        auto& list = Mutable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  template <class C, class M>
  void Subscribe(C* object, M method) {
    Subscribe(Handler(object, method));
  }
  template <class C, class M>
  void Unsubscribe(C* object, M method) {
    Unsubscribe(Handler(object, method));
  }

  void Clear() { handlers_.reset(); }
  bool Empty() const { return !handlers_ || handlers_->empty(); }
  size_t Count() const { return handlers_ ? handlers_->size() : 0; }

  void Raise(Args... args) const {
    if (!handlers_) return;
    std::shared_ptr<const std::vector<Handler>> snapshot = handlers_;
    for (const Handler& handler : *snapshot) handler(args...);
  }

 private:
  // Copy-on-write: a list that a running Raise still walks is left intact.
  std::vector<Handler>& Mutable() {
    if (!handlers_) {
      handlers_ = std::make_shared<std::vector<Handler>>();
    } else if (handlers_.use_count() > 1) {
      handlers_ = std::make_shared<std::vector<Handler>>(*handlers_);
    }
    return *handlers_;
  }

  std::shared_ptr<std::vector<Handler>> handlers_;
};

}  // namespace engine
