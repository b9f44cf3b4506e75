// Event: listeners heard in order, twice when subscribed twice, dropped once destroyed, and safe to leave
// while the event is being raised.
#include "platform/engine/core/Event.h"

#include <vector>

#include "tests/unit/EngineTest.h"

using namespace sky;

namespace {

// Collects what the listeners hear, so that one list of numbers shows who was called, with which
// value and in what order. The fixture makes three listeners with the ids 1 to 3, and the tests
// subscribe them to a local event, raise it and compare the list.
std::vector<int> heard;

class EventTestListener : public Component {
    SKY_COMPONENT(EventTestListener, Component)
  public:
    int id = 0;
    Event<int>* leaveOn = nullptr;  // unsubscribes itself from this when it hears it
    void hear(int v) {
        // Listener 2 hearing 7 writes 207; the two parts stay readable as long as the value is
        // below 100.
        heard.push_back(id * 100 + v);
        if (leaveOn) leaveOn->unsubscribe(*this, &EventTestListener::hear);
    }
};

class EventTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list is shared by the tests of this file and outlives the fixture, so it has to be
        // emptied before each one.
        heard.clear();
        for (int i = 0; i < 3; ++i) {
            l[i] = scene().createObject("L")->addComponent<EventTestListener>();
            l[i]->id = i + 1;
        }
    }
    EventTestListener* l[3] = {};
};

TEST_F(EventTest, ListenersHearInOrderAndTwiceWhenSubscribedTwice) {
    Event<int> e;
    e.subscribe(*l[1], &EventTestListener::hear);
    e.subscribe(*l[0], &EventTestListener::hear);
    e.subscribe(*l[1], &EventTestListener::hear);
    e.raise(7);
    EXPECT_EQ(heard, (std::vector<int>{207, 107, 207}));
    e.unsubscribe(*l[1], &EventTestListener::hear);
    heard.clear();
    e.raise(8);
    // Of the entries 2, 1, 2 the earliest one of listener 2 went, which leaves 1 before 2;
    // dropping the last one would have given 208, 108.
    EXPECT_EQ(heard, (std::vector<int>{108, 208})) << "one entry goes per unsubscribe";
    EXPECT_EQ(e.listenerCount(), 2u);
}

TEST_F(EventTest, ADestroyedListenerIsSkippedAndOneLeavingMidRaiseStillLetsTheRestHear) {
    Event<int> e;
    for (EventTestListener* x : l) e.subscribe(*x, &EventTestListener::hear);
    l[0]->leaveOn = &e;
    l[1]->object().destroy();
    frames(1);
    e.raise(1);
    EXPECT_EQ(heard, (std::vector<int>{101, 301}));
    heard.clear();
    e.raise(2);
    // Listener 1 left while hearing the first raise and listener 2 is destroyed, so 3 is alone
    // here.
    EXPECT_EQ(heard, (std::vector<int>{302}));
    EXPECT_TRUE(e.hasListeners());
    l[2]->object().destroy();
    frames(1);
    EXPECT_FALSE(e.hasListeners());
}

}  // namespace
