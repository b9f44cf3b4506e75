// Animator controller descriptions: what a good file becomes, and what a bad one is told.
#include <gtest/gtest.h>

#include "platform/engine/anim/AnimController.h"

using namespace sky;

// Parses controller descriptions from JSON held in strings and checks both results `parse` can
// give: a controller, or nothing and a message in `err`. The first test reads a good description
// and looks at the resolved form, where state and parameter names have become indices, omitted
// fields have defaults and transitions are grouped by source. The second runs a table of faulty
// texts and looks for the file name, the path to the fault and the reason in each message. Neither
// needs a running engine, so these are plain `TEST`s without a fixture.
TEST(AnimControllerTest, ReadsParametersStatesAndTransitions) {
    std::string err;
    auto c = AnimController::parse(R"({
      "parameters": [ { "name": "go", "type": "bool", "default": true }, { "name": "n", "type": "int" } ],
      "layers": [ { "defaultState": "B",
        "states": [ { "name": "A", "loop": true,
                      "events": [ { "time": 0.9, "method": "late" }, { "time": 0.1, "method": "early", "arg": 2 } ] },
                    { "name": "B", "length": 0.5, "speed": 2 } ],
        "transitions": [ { "from": "A", "to": "B", "exitTime": 0.5 },
                         { "from": "any", "to": "A", "conditions": [ { "param": "n", "mode": "notEquals", "value": 0 } ],
                           "duration": 0.2 } ] } ] })",
                                   "t.json", err);
    // Stops the test when parsing fails, since the lines below dereference `c`, and prints the
    // parser's own reason.
    ASSERT_TRUE(c) << err;
    ASSERT_EQ(c->params.size(), 2u);
    EXPECT_TRUE(c->params[0].b);
    // A parameter is known by its position in the list: "go" is 0 and "n" is 1. Looking it up by
    // name or by hash must give the same index.
    EXPECT_EQ(c->findParam("n"), 1);
    EXPECT_EQ(c->findParam(AnimController::hash("n")), 1);
    const auto& L = c->layers.at(0);
    // The text gives this layer no name, so this is the default.
    EXPECT_EQ(L.name, "Base");
    // "B" is named as the default state and stands second in the list, so it resolves to index 1,
    // not to the first state.
    EXPECT_EQ(L.defaultState, 1);
    EXPECT_FLOAT_EQ(L.states[0].length, 1) << "length defaults to a second";
    EXPECT_EQ(L.states[0].events[0].method, "early") << "events run in time order";
    EXPECT_EQ(L.states[0].events[0].arg, Value(2));
    EXPECT_TRUE(L.transitions[0].hasExitTime) << "an exit time implies waiting for it";
    // `fromState` is indexed by source state and holds positions in `transitions`. A is state 0
    // and owns transition 0; the "any" transition is number 1 and is listed in `fromAny` instead.
    EXPECT_EQ(L.fromState[0], std::vector<int>{0});
    EXPECT_EQ(L.fromAny, std::vector<int>{1});
}

TEST(AnimControllerTest, BadDescriptionsNameTheFileThePathAndTheReason) {
    // A smallest layer that parses, spliced into the cases whose fault lies elsewhere, so that a
    // missing layer is not what gets reported.
    const std::string layer = R"("layers": [ { "states": [ { "name": "A" } ] } ])";
    struct Case {
        std::string text;
        std::string message;
    };
    // Each path counts from 0, so `/parameters/1/name` is the second parameter's name. Text that
    // isn't JSON has no path and gets a line and column instead: in the first case the stray `}`
    // is the 15th character.
    const Case cases[] = {
        {"{ \"layers\": [ }", "t.json: line 1, column 15: syntax error"},
        {"{}", "t.json: /layers: a controller needs at least one layer"},
        {"{ \"paramters\": [], " + layer + " }", "t.json: /paramters: unknown key 'paramters'"},
        {R"({ "parameters": [ { "name": "a", "type": "double" } ], )" + layer + " }",
         "t.json: /parameters/0/type: expected bool, float, int or trigger, found 'double'"},
        {R"({ "parameters": [ { "name": "a", "type": "bool" }, { "name": "a", "type": "int" } ], )" + layer +
             " }",
         "t.json: /parameters/1/name: parameter 'a' is declared twice"},
        {R"({ "layers": [ { "states": [ { "name": "A", "length": 0 } ] } ] })",
         "t.json: /layers/0/states/0/length: a state's length must be more than 0 seconds"},
        {R"({ "layers": [ { "states": [ { "name": "A", "events": [ { "time": 1.5, "method": "f" } ] } ] } ] })",
         "t.json: /layers/0/states/0/events/0/time: expected a number from 0 to 1, found 1.5"},
        {R"({ "layers": [ { "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "B", "exitTime": 1 } ] } ] })",
         "t.json: /layers/0/transitions/0/to: no state 'B' in this layer"},
        {R"({ "layers": [ { "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "A" } ] } ] })",
         "t.json: /layers/0/transitions/0: a transition needs a condition or an exit time"},
        {R"({ "layers": [ { "states": [ { "name": "A" } ], "transitions": [ { "from": "any", "to": "A", "exitTime": 1 } ] } ] })",
         "t.json: /layers/0/transitions/0/exitTime: a transition from any state cannot wait for an exit "
         "time"},
        {R"({ "parameters": [ { "name": "a", "type": "bool" } ], "layers": [ { "states": [ { "name": "A" } ],
             "transitions": [ { "from": "A", "to": "A", "conditions": [ { "param": "a", "mode": "greater", "value": 1 } ] } ] } ] })",
         "t.json: /layers/0/transitions/0/conditions/0/mode: mode 'greater' does not fit 'a', a bool"},
        {R"({ "parameters": [ { "name": "n", "type": "int" } ], "layers": [ { "states": [ { "name": "A" } ],
             "transitions": [ { "from": "A", "to": "A", "conditions": [ { "param": "n", "mode": "less", "value": 1.5 } ] } ] } ] })",
         "t.json: /layers/0/transitions/0/conditions/0/value: expected an integer, found a number"},
        {R"({ "layers": [ { "states": [ { "name": "A", "speedParameter": "s" } ] } ] })",
         "t.json: /layers/0/states/0/speedParameter: no parameter 's'"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(AnimController::parse(c.text, "t.json", err)) << c.text;
        // A search rather than a comparison, so the message may carry more text around the
        // expected part.
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err;
    }
}
