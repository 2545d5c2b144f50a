/*
 * Pins down what an Event does when its listeners change the list while it is being invoked.
 * Listeners run in the order they were added; one added during an Invoke waits for the next, and
 * one removed before its turn is skipped. The tests record calls in a vector or counter captured
 * by reference, then often invoke a second time to see what the first left behind. They also cover
 * a listener that throws and the copies made of a stored callable.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Event.h"
#include "support/EngineFixture.h"

namespace {

using engine::Event;
using engine::ListenerId;

class EventTest : public sbtest::EngineTest {};

TEST_F(EventTest, InvokesInOrderWithArguments) {
  Event<int, const char*> e;
  std::vector<int> got;
  e.AddListener([&](int v, const char*) { got.push_back(v); });
  // With 3 and "x" this pushes 3 * 10 + 1 = 31, showing that both arguments arrive and that it
  // runs second.
  e.AddListener([&](int v, const char* s) { got.push_back(v * 10 + (s[0] == 'x')); });
  e.Invoke(3, "x");
  EXPECT_EQ(got, (std::vector<int>{3, 31}));
}

TEST_F(EventTest, ListenerAddedDuringInvokeWaitsForTheNextOne) {
  Event<> e;
  int late = 0;
  e.AddListener([&] { e.AddListener([&] { ++late; }); });
  e.Invoke();
  EXPECT_EQ(late, 0);
  e.Invoke();  // the first listener adds another one again
  EXPECT_EQ(late, 1);
  // The adding listener plus one late listener from each of the two calls; the second of those
  // hasn't run yet.
  EXPECT_EQ(e.listenerCount(), 3u);
}

TEST_F(EventTest, ListenerRemovedDuringInvokeIsNotCalledIfNotYetReached) {
  Event<> e;
  std::vector<char> got;
  // Both ids are declared first and captured by reference, because the first listener needs them
  // before the second one is added.
  ListenerId second = 0;
  ListenerId self = 0;
  self = e.AddListener([&] {
    got.push_back('a');
    e.RemoveListener(second);
    e.RemoveListener(self);  // removing itself while running is safe
  });
  second = e.AddListener([&] { got.push_back('b'); });
  e.AddListener([&] { got.push_back('c'); });
  e.Invoke();
  EXPECT_EQ(got, (std::vector<char>{'a', 'c'}));
  got.clear();
  e.Invoke();
  EXPECT_EQ(got, (std::vector<char>{'c'}));
  // The id was already removed during the first Invoke, so removing it again reports false.
  EXPECT_FALSE(e.RemoveListener(second));
}

TEST_F(EventTest, ThrowingListenerIsLoggedAndOthersStillRun) {
  Event<> e;
  int ran = 0;
  e.AddListener([] { throw std::runtime_error("listener failed"); });
  e.AddListener([&] { ++ran; });
  e.Invoke();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log_.ContainsSubstring(engine::LogLevel::Error, "listener failed"));
}

TEST_F(EventTest, RemoveAllDuringInvoke) {
  Event<> e;
  int calls = 0;
  e.AddListener([&] {
    ++calls;
    e.RemoveAllListeners();
  });
  e.AddListener([&] { ++calls; });
  e.Invoke();
  e.Invoke();
  // The first listener clears the list before the second is reached, and the second Invoke finds
  // nobody to call.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e.listenerCount(), 0u);
}

}  // namespace

namespace {

// Counts the copies made of a listener.
struct CopyCounter {
  int* copies;
  char padding[48] = {};  // too big for std::function to keep in place
  explicit CopyCounter(int* c) : copies(c) {}
  // Declaring this also rules out an implicit move constructor, so moving the object counts as a
  // copy too.
  CopyCounter(const CopyCounter& other) : copies(other.copies) { ++*copies; }
  CopyCounter& operator=(const CopyCounter&) = delete;
  void operator()() const {}
};

TEST_F(EventTest, ListenersAreCalledWhereTheyAreKeptNotCopied) {
  Event<> e;
  int copies = 0;
  for (int i = 0; i < 4; ++i) e.AddListener(CopyCounter(&copies));
  // Storing the listeners may copy them; starting again from zero leaves only the copies made by
  // Invoke.
  copies = 0;
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(copies, 0);
}

TEST_F(EventTest, OrderHoldsAcrossRemovalsAndAdditionsBeyondTheFirstTwo) {
  Event<> e;
  std::vector<int> got;
  std::vector<ListenerId> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(e.AddListener([&got, i] { got.push_back(i); }));
  EXPECT_TRUE(e.RemoveListener(ids[0]));
  EXPECT_TRUE(e.RemoveListener(ids[3]));
  e.AddListener([&] {
    got.push_back(5);
    e.AddListener([&got] { got.push_back(6); });  // waits for the next Invoke
    e.RemoveListener(ids[4]);                     // already called: still gone next time
  });
  e.Invoke();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 4, 5}));
  got.clear();
  e.Invoke();
  // Listener 4 is gone, the 6 added last time now runs, and the 6 added in this call waits.
  EXPECT_EQ(got, (std::vector<int>{1, 2, 5, 6}));
  EXPECT_EQ(e.listenerCount(), 5u);  // 1, 2, 5 and two 6s
}

}  // namespace
