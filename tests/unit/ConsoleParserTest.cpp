// The console language's literals, paths and words, good and bad.
#include "platform/console/ConsoleParser.h"

#include <gtest/gtest.h>

using namespace sky;
using P = ConsoleParser;

namespace {

// Feeds tables of texts to the parser's parseLiteral, parsePath, splitWords and format and checks
// what comes back. Rows that should parse are compared with a value, a flattened path or a list of
// words; rows that should fail are compared with a piece of the error, so the rest of its wording
// may change. Paths go through shape first, which turns the parsed structure into one comparable
// line. The last test closes the circle by giving format's output back to parseLiteral. No engine
// or scene is started, and each row parses into fresh locals, so rows do not depend on each other.
struct GoodLiteral {
    const char* text;
    Value want;
};

TEST(ConsoleParserTest, ReadsEveryKindOfLiteral) {
    const GoodLiteral cases[] = {
        {"42", Value(42)},
        {"-1", Value(-1)},
        {"+3", Value(3)},
        {"0.5", Value(0.5)},
        {"1e-3", Value(0.001)},
        {"-2.5E2", Value(-250.0)},
        {"  7  ", Value(7)},
        {"true", Value(true)},
        {"false", Value(false)},
        {"none", Value()},
        {R"("Reward Given: 200 Coins!")", Value("Reward Given: 200 Coins!")},
        {R"("say \"hi\" \\ bye")", Value("say \"hi\" \\ bye")},
        {R"("")", Value("")},
        {"(1, 2)", Value(Vec2(1, 2))},
        {"(1,-2.5,3)", Value(Vec3(1, -2.5f, 3))},
        {"( 0 , 0.5 , 1 , 2 )", Value(Vec4(0, 0.5f, 1, 2))},
        {"[]", Value(Value::List{})},
        {R"([1, "a, b", (1, 2), [true]])",
         Value(Value::List{Value(1), Value("a, b"), Value(Vec2(1, 2)), Value(Value::List{Value(true)})})},
    };
    for (const auto& c : cases) {
        Value v;
        std::string err;
        // ASSERT leaves the whole test at the first row that does not parse, because v holds
        // nothing worth comparing then; the rows after it are not tried.
        ASSERT_EQ(P::parseLiteral(c.text, v, err), P::Literal::Ok) << c.text << ": " << err;
        // The kind is checked apart from the value, so "42" has to come back as the same kind as
        // Value(42), whatever == makes of an integer beside an equal float.
        EXPECT_EQ(v.kind(), c.want.kind()) << c.text;
        EXPECT_TRUE(v == c.want) << c.text << " read as " << P::format(v);
    }
}

// Shared by the refused literals and the refused paths further down.
struct BadLiteral {
    const char* text;
    const char* error;  // part of the message
};

TEST(ConsoleParserTest, RefusesBadLiteralsWithAReason) {
    // Each row has to end as Bad, not NotLiteral, so the parser must name the trouble itself.
    // "12abc" is quoted whole as one bad number, while "5 6" reads the 5 and then complains about
    // the '6' left over.
    const BadLiteral cases[] = {
        {"1.2.3", "bad number '1.2.3'"},
        {"12abc", "bad number '12abc'"},
        {"99999999999999999999", "out of range"},
        {R"("open)", "unterminated string"},
        {R"("bad \q")", "unknown escape \\q"},
        {"(1)", "2 to 4 numbers"},
        {"(1, 2, 3, 4, 5)", "at most 4"},
        {R"((1, "a"))", "2 to 4 numbers"},
        {"(1, 2", "missing )"},
        {"[1, 2", "missing ]"},
        {"[1, foo]", "literal values"},
        {"5 6", "unexpected '6' after the value"},
        {R"("a" "b")", "after the value"},
        {"", "missing value"},
        {"=", "unexpected '='"},
    };
    for (const auto& c : cases) {
        Value v;
        std::string err;
        EXPECT_EQ(P::parseLiteral(c.text, v, err), P::Literal::Bad) << c.text;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.text << ": " << err;
    }
}

// A line of thousands of brackets once overflowed the stack; 64 levels read, deeper is refused.
TEST(ConsoleParserTest, BoundsHowDeepListsNest) {
    for (const int depth : {64, 65, 100000}) {
        // Depth 3 would give [[[]]]: each list holds one list and the innermost is empty. 64 and
        // 65 sit on the two sides of the limit, and 100000 makes a text of 200000 characters that
        // must be refused with the same message.
        const std::string text = std::string(depth, '[') + std::string(depth, ']');
        Value v;
        std::string err;
        const P::Literal r = P::parseLiteral(text, v, err);
        if (depth <= 64) {
            EXPECT_EQ(r, P::Literal::Ok) << depth << ": " << err;
        } else {
            EXPECT_EQ(r, P::Literal::Bad) << depth;
            EXPECT_NE(err.find("nested deeper than 64"), std::string::npos) << err;
        }
    }
}

TEST(ConsoleParserTest, LeavesPathsToThePathReader) {
    // NotLiteral is no error: it hands the text on to be read as a path. "truex" and "nonesuch"
    // only begin like true and none, so those words must be matched whole, and "none.exists" shows
    // that even a whole none followed by a dot is a path.
    for (const char* text :
         {"Counter.value", "#player", "/World/Player", "truex", "none.exists", "nonesuch"}) {
        Value v;
        std::string err;
        EXPECT_EQ(P::parseLiteral(text, v, err), P::Literal::NotLiteral) << text;
    }
}

// Writes a parsed path as one line, so that a table row can state the entire result: the kind of
// start, the names in <>, the steps in order, then the call. /World/Player.child[0].name becomes
// "object <World> <Player> .child [0] .name".
std::string shape(const P::Path& p) {
    // Indexed by the number behind p.start, so this order must match the order of the enumerators;
    // a new kind of start needs an entry here too.
    static const char* const kStart[] = {"name", "id", "object"};
    std::string s = kStart[static_cast<int>(p.start)];
    for (const auto& n : p.names) s += " <" + n + ">";
    for (const auto& st : p.steps) {
        if (st.kind == P::Step::Kind::Name) s += " ." + st.name;
        if (st.kind == P::Step::Kind::Index) s += " [" + std::to_string(st.index) + "]";
        if (st.kind == P::Step::Kind::Components) s += " components(" + st.name + ")";
    }
    // A call without arguments still prints call(), which keeps X.reset() apart from a plain
    // X.reset.
    if (p.call) {
        s += " call(";
        // Joined with | and not a comma, since an argument may hold commas itself: go((1, 2, 3))
        // has one argument and prints call((1, 2, 3)), while two(1, #a) prints call(1|#a).
        for (size_t i = 0; i < p.args.size(); ++i) s += (i ? "|" : "") + p.args[i];
        s += ")";
    }
    return s;
}

TEST(ConsoleParserTest, ReadsPaths) {
    // Names lose their quotes, so prefs."best time" gives the step .best time. Arguments stay
    // unparsed text: "a, b" keeps its quotes, and only the spaces around an argument are dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"Counter", "name <Counter>"},
        {"Counter[2].value", "name <Counter> [2] .value"},
        {"Counter.count", "name <Counter> .count"},
        {"#player.position.x", "id <player> .position .x"},
        {"#hero-2.active", "id <hero-2> .active"},
        {"/World/Player/Hand.active", "object <World> <Player> <Hand> .active"},
        {R"(/"Block 1"/Door.open)", "object <Block 1> <Door> .open"},
        {"/World/Player.child[0].name", "object <World> <Player> .child [0] .name"},
        {"#world.components(Marker)[3].note", "id <world> components(Marker) [3] .note"},
        {R"(prefs."best time")", "name <prefs> .best time"},
        {"GamePlayManager.lm.levels[6].active", "name <GamePlayManager> .lm .levels [6] .active"},
        {"Counter.add(2)", "name <Counter> .add call(2)"},
        {"GameConstants.reset()", "name <GameConstants> .reset call()"},
        {R"(X.say("a, b"))", R"(name <X> .say call("a, b"))"},
        {"X.go((1, 2, 3))", "name <X> .go call((1, 2, 3))"},
        {"X.two(1, #a)", "name <X> .two call(1|#a)"},
        {"X.f( [1, 2] )", "name <X> .f call([1, 2])"},
    };
    for (const auto& [text, want] : cases) {
        P::Path p;
        std::string err;
        ASSERT_TRUE(P::parsePath(text, p, err)) << text << ": " << err;
        EXPECT_EQ(shape(p), want) << text;
        // The path also carries its source text unchanged, with the quotes and inner spaces that
        // the parsed parts have lost.
        EXPECT_EQ(p.text, text);
    }
}

TEST(ConsoleParserTest, RefusesBadPathsWithAReason) {
    // Counter[-1] fails on its form, as an index has no sign, while Counter[99999999999] is well
    // formed but too large, hence the different messages. A call ends a path, so add(2).x is
    // refused.
    const BadLiteral cases[] = {
        {"", "empty"},
        {"3abc", "starts with a name, #id or /Name"},
        {"Counter.", "expected a name after '.'"},
        {"Counter..x", "expected a name after '.'"},
        {"Counter[x]", "[index]"},
        {"Counter[-1]", "[index]"},
        {"Counter[99999999999]", "out of range"},
        {"Counter.add(2).x", "nothing may follow"},
        {"Counter.add(2", "missing )"},
        {"Counter.add(1,)", "empty argument"},
        {"#", "expected an id"},
        {"/", "expected an object name"},
        {"/A//B", "expected an object name"},
        {"X.components(", "components(ClassName)"},
        {"Counter value", "unexpected ' '"},
        {R"(prefs."open)", "unterminated string"},
    };
    for (const auto& c : cases) {
        P::Path p;
        std::string err;
        EXPECT_FALSE(P::parsePath(c.text, p, err)) << c.text;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.text << ": " << err;
    }
}

TEST(ConsoleParserTest, SplitsWordsKeepingQuotesAndBracketsWhole) {
    // Spaces split only outside quotes and brackets, and a bracket inside quotes does not count:
    // in X.f("a ) b", (1, 2)) the quoted ) must not close the call. Words keep their quotes and
    // backslashes as written.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"expect Counter.offset ~= (1, 2, 3) +- 0.1",
         {"expect", "Counter.offset", "~=", "(1, 2, 3)", "+-", "0.1"}},
        {R"(set A.b = "x y")", {"set", "A.b", "=", R"("x y")"}},
        {R"(call X.f("a ) b", (1, 2)))", {"call", R"(X.f("a ) b", (1, 2)))"}},
        {R"(expect log contains "a \" b")", {"expect", "log", "contains", R"("a \" b")"}},
        {"  frames   3  ", {"frames", "3"}},
    };
    for (const auto& [line, want] : cases) {
        std::vector<P::Word> words;
        std::string err;
        ASSERT_TRUE(P::splitWords(line, words, err)) << line << ": " << err;
        std::vector<std::string> got;
        for (auto& w : words) {
            got.emplace_back(w.text);
            // begin is the word's offset in the line. In "  frames   3  " the words begin at 2 and
            // 11, and cutting the line there must give the same text again.
            EXPECT_EQ(std::string_view(line).substr(w.begin, w.text.size()), w.text);
        }
        EXPECT_EQ(got, want) << line;
    }
    // An open quote, an open bracket of either kind and a closing bracket without an opener.
    for (const char* bad : {R"(echo "open)", "a (b", "a )", "a [b"}) {
        std::vector<P::Word> words;
        std::string err;
        EXPECT_FALSE(P::splitWords(bad, words, err)) << bad;
        EXPECT_FALSE(err.empty());
    }
}

TEST(ConsoleParserTest, PrintsValuesSoTheyReadBack) {
    // 0.1f widened to a double is about 0.1000000015, yet it has to print as the short 0.1.
    EXPECT_EQ(P::format(Value(static_cast<double>(0.1f))), "0.1");
    // A whole float keeps its .0 so that it reads back as a float; the integer 3 below prints
    // without one.
    EXPECT_EQ(P::format(Value(1.0)), "1.0");
    EXPECT_EQ(P::format(Value(0.1)), "0.1");
    EXPECT_EQ(P::format(Value(1e-7)), "0.0000001");
    EXPECT_EQ(P::format(Value(1e-30)), "1e-30");
    EXPECT_EQ(P::format(Value(3)), "3");
    // Inside a vector the .0 is dropped, since (0.1, 2, -3) reads back as a vector of floats
    // either way.
    EXPECT_EQ(P::format(Value(Vec3(0.1f, 2, -3))), "(0.1, 2, -3)");
    EXPECT_EQ(P::format(Value("a \"b\"")), R"("a \"b\"")");
    EXPECT_EQ(P::format(Value(Value::List{Value(1), Value(2.5)})), "[1, 2.5]");
    for (const Value& v :
         {Value(0.1f), Value(Vec2(1.5f, -2)), Value("x\\y"), Value(Value::List{Value(true)})}) {
        Value back;
        std::string err;
        ASSERT_EQ(P::parseLiteral(P::format(v), back, err), P::Literal::Ok) << P::format(v);
        // Compares the texts, not the values: the widened 0.1f prints as 0.1, which reads back as
        // the double 0.1, a slightly different number with the same text.
        EXPECT_EQ(P::format(back), P::format(v));
    }
}

}  // namespace
