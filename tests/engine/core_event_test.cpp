/*
 * Checks how an event keeps and calls its handlers: they run in the order they subscribed, and
 * removal looks for an equal handler. Handlers bound to an object are equal when object and method
 * both match, while one made from a lambda equals only its copies. A raise works on the list as it
 * stood at its start, so handlers may change the list while it runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event.hpp"

namespace engine {
namespace {

// Listeners share a journal they do not own, so it shows their calls interleaved.
struct Listener {
  std::vector<std::string>* journal;
  std::string name;
  void OnValue(int v) { journal->push_back(name + ":" + std::to_string(v)); }
};

TEST(Event, RaiseWithNoSubscriberDoesNothing) {
  Event<int> event;
  EXPECT_TRUE(event.Empty());
  event.Raise(1);
}

TEST(Event, DuplicatesRunOncePerSubscriptionAndUnsubscribeRemovesTheLatest) {
  std::vector<std::string> journal;
  Listener a{&journal, "a"}, b{&journal, "b"};
  Event<int> event;
  event.Subscribe(&a, &Listener::OnValue);
  event.Subscribe(&b, &Listener::OnValue);
  event.Subscribe(&a, &Listener::OnValue);
  event.Raise(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

  journal.clear();
  // Removing the earlier one instead would leave b before a and give "b:2", "a:2".
  event.Unsubscribe(&a, &Listener::OnValue);  // the later of the two
  event.Raise(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:2", "b:2"}));

  event.Unsubscribe(&b, &Listener::OnValue);
  event.Unsubscribe(&b, &Listener::OnValue);  // not subscribed any more: nothing happens
  EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, HandlersBindingDifferentObjectsOrMethodsAreDistinct) {
  // The steps of 1 and 10 tell the methods apart: 10 means that only Second ran.
  struct Two {
    int hits = 0;
    void First() { ++hits; }
    void Second() { hits += 10; }
  } x, y;
  Event<> event;
  event.Subscribe(&x, &Two::First);
  event.Subscribe(&x, &Two::Second);
  event.Subscribe(&y, &Two::First);
  event.Unsubscribe(&x, &Two::First);
  event.Raise();
  EXPECT_EQ(x.hits, 10);
  EXPECT_EQ(y.hits, 1);
}

TEST(Event, LambdaDelegateIsEqualOnlyToItsCopies) {
  int calls = 0;
  Event<>::Handler handler = [&] { ++calls; };
  Event<> event;
  event.Subscribe(handler);
  event.Unsubscribe(Event<>::Handler([&] { ++calls; }));  // another lambda: not the same handler
  event.Raise();
  event.Unsubscribe(handler);
  event.Raise();
  EXPECT_EQ(calls, 1);
}

TEST(Event, RaiseWalksASnapshot) {
  Event<> event;
  std::vector<std::string> journal;
  Event<>::Handler second = [&] { journal.push_back("second"); };
  Event<>::Handler added = [&] { journal.push_back("added"); };
  // After the first raise the list holds first and added, so dropping first leaves added alone.
  Event<>::Handler first = [&] {
    journal.push_back("first");
    event.Unsubscribe(second);  // still runs in this raise
    event.Subscribe(added);     // runs from the next raise on
  };
  event.Subscribe(first);
  event.Subscribe(second);

  event.Raise();
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
  journal.clear();
  event.Unsubscribe(first);
  event.Raise();
  EXPECT_EQ(journal, (std::vector<std::string>{"added"}));
}

TEST(Event, HandlerMayRaiseItsOwnEventAndClearIt) {
  Event<int> event;
  std::vector<int> seen;
  // Raise(0) nests calls for 1 and 2, and the innermost clears the list while all three are still
  // running.
  event.Subscribe(Event<int>::Handler([&](int depth) {
    seen.push_back(depth);
    if (depth < 2) event.Raise(depth + 1);
    if (depth == 2) event.Clear();
  }));
  event.Raise(0);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(event.Empty());
}

}  // namespace
}  // namespace engine
