#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/event.hpp"

template <class T = void>
class GlobalEvents;

// The non-generic base of every channel, `GlobalEvents<>`.
template <>
class GlobalEvents<void> {
 public:
  virtual ~GlobalEvents() = default;
};

// Every channel that ever had a subscriber; channels live for the rest of the run.
class GlobalEventsMaitenance {
 public:
  static void RegisterNewEventSystem(GlobalEvents<>* eventSystem) {
    auto& list = globalEvents();
    if (std::find(list.begin(), list.end(), eventSystem) == list.end()) list.push_back(eventSystem);
  }
  static std::vector<GlobalEvents<>*>& globalEvents() {
    static std::vector<GlobalEvents<>*> channels;
    return channels;
  }
};

// A type-keyed event channel for loosely coupled notifications, one per event type T. No gameplay uses one today;
// it belongs to the reusable toolkit the game ships with.
template <class T>
class GlobalEvents : public GlobalEvents<> {
 public:
  using Handler = typename engine::Event<T>::Handler;

  // The channel of T, created on first use and kept for the whole run.
  static GlobalEvents& EventSystemInstance() {
    static GlobalEvents channel;
    return channel;
  }

  // The channel's event: subscribing registers the channel with the maintenance list when it had no subscriber.
  struct HappenedEvent {
    void Subscribe(Handler handler) const {
      GlobalEvents& channel = EventSystemInstance();
      if (channel.m_eventBackingDelegate.Empty()) GlobalEventsMaitenance::RegisterNewEventSystem(&channel);
      channel.m_eventBackingDelegate.Subscribe(std::move(handler));
    }
    void Unsubscribe(const Handler& handler) const {
      EventSystemInstance().m_eventBackingDelegate.Unsubscribe(handler);
    }
  };
  static constexpr HappenedEvent Happened{};

  static void Call(T eventData) { EventSystemInstance().SafeCall(std::move(eventData)); }
  void SafeCall(T eventData) { m_eventBackingDelegate.Raise(std::move(eventData)); }

 private:
  engine::Event<T> m_eventBackingDelegate;
};
