// The console's help and the users' reference (docs/console.md) say the same: every command the console
// answers has a usage and a summary in help, and every usage is in the reference as written.
#include "platform/console/ConsoleHelp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/console/Console.h"

using namespace sky;

TEST(ConsoleHelp, EveryCommandIsDescribedHereAndInTheUsersReference) {
    std::ifstream in(std::string(SKYHOOK_DOCS) + "/console.md");
    ASSERT_TRUE(in) << "docs/console.md";
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    for (const std::string& name : Console::commandNames()) {
        SCOPED_TRACE(name);
        const ConsoleHelp::Entry* e = ConsoleHelp::find(name);
        ASSERT_NE(e, nullptr) << "no help for a command the console answers";
        EXPECT_NE(std::string(e->summary), "");
        EXPECT_EQ(std::string(e->usage).rfind(name, 0), 0u) << "a usage begins with its command";
    }
    for (const ConsoleHelp::Entry& e : ConsoleHelp::all()) {
        SCOPED_TRACE(e.name);
        // Usages with alternatives ("a | b") appear in the reference part by part.
        std::string usage = e.usage;
        for (size_t from = 0; from <= usage.size();) {
            size_t bar = usage.find(" | ", from);
            const std::string part =
                usage.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            EXPECT_NE(doc.find("`" + part), std::string::npos) << "docs/console.md lacks `" << part << "`";
            if (bar == std::string::npos) break;
            from = bar + 3;
        }
    }
    // `help` lists them one a line, `help CMD` tells more.
    Console c({});
    const Console::Reply list = c.execute("help");
    ASSERT_TRUE(list.ok);
    EXPECT_NE(list.text.find("touch down X Y [F]"), std::string::npos);
    const Console::Reply one = c.execute("help touch");
    ASSERT_TRUE(one.ok);
    EXPECT_NE(one.text.find("1920 x 1080"), std::string::npos) << one.text;
    EXPECT_FALSE(c.execute("help nosuch").ok);
}
