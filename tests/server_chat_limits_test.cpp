#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/client.h"
#include "net/server_limits.h"
#include "support/test_client.h"

namespace {

// A talker and a listener over loopback, with the chat limits as a test sets them.
class chat_limits : public quiet_server_test {
protected:
    loopback_server server;
    engine_instance& engine = server.engine();
    std::unique_ptr<test_client> talker;
    std::unique_ptr<test_client> listener;

    void SetUp() override
    {
        quiet_server_test::SetUp();
        engine.limits = server_limits{};
        engine.limits.max_connections_per_address = 32;
        talker = joined_client(server, "talker", true);
        listener = joined_client(server, "listener", true);
    }

    // Sends the lines at once, then lets both ends hear what follows.
    void say(const std::vector<std::wstring>& lines)
    {
        talker->clear();
        listener->clear();
        for (const std::wstring& line : lines) talker->send(chat_to_server_message{line});
        talker->pump(40);
        listener->pump(20);
    }

    static std::vector<chat_to_client_message> heard(const test_client& who)
    {
        return who.all<chat_to_client_message>();
    }
};

std::wstring repeated(const std::wstring& piece, size_t times)
{
    std::wstring text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

} // namespace

// A line over the cap is cut at the last whole character that fits; nothing beyond the cap
// reaches anybody.
TEST_F(chat_limits, LongLinesAreCutToTheCap)
{
    engine.limits.max_chat_bytes = 8;
    engine.limits.chat_lines_per_minute = 0;
    struct cut_case {
        std::wstring line;
        std::wstring relayed;
    };
    const cut_case cases[] = {
        {L"12345678", L"12345678"},                       // exactly the cap
        {L"123456789", L"12345678"},                      // one byte over
        {repeated(L"\u00E9", 5), repeated(L"\u00E9", 4)}, // two bytes each: four fit
        {L"1234567\u20AC", L"1234567"},                   // a three-byte character does not fit in one
        {std::wstring(L"123456") + wchar_t(0xD83D) + wchar_t(0xDE00), L"123456"}, // a pair is one 4-byte character
        {std::wstring(L"1234") + wchar_t(0xD83D) + wchar_t(0xDE00),
         std::wstring(L"1234") + wchar_t(0xD83D) + wchar_t(0xDE00)},
        {repeated(L"x", 40000), L"xxxxxxxx"}, // the amplifier: 160 KB in, 8 characters out
    };
    for (const cut_case& c : cases) {
        say({c.line});
        const std::vector<chat_to_client_message> lines = heard(*listener);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.relayed);
        EXPECT_EQ(lines[0].sender_id, talker->id());
    }
}

// A command is cut before it is read, so its reply cannot repeat an oversized word.
TEST_F(chat_limits, CommandsAreCutToo)
{
    engine.limits.max_chat_bytes = 12;
    say({L"/" + repeated(L"z", 20000)});
    const std::vector<chat_to_client_message> lines = heard(*listener);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, L"talker - Unknown Command [zzzzzzzzzzz]");
}

TEST_F(chat_limits, LongNamesAreCutWhenTheClientIdentifies)
{
    engine.limits.max_name_bytes = 6;
    auto named = joined_client(server, "abcd\xC3\xA9xyz", false); // "abcdé" is 6 bytes
    auto split = joined_client(server, "abcde\xC3\xA9", false);   // the cut would split the é
    ASSERT_NE(engine.get_client_by_id(named->id()), nullptr);
    EXPECT_EQ(engine.get_client_by_id(named->id())->name, "abcd\xC3\xA9");
    EXPECT_EQ(engine.get_client_by_id(split->id())->name, "abcde");
    const std::vector<client_connected_message> announced = named->all<client_connected_message>();
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced[0].name, "abcd\xC3\xA9");
}

// Past the burst, lines are dropped; the sender alone hears one short notice, and the
// allowance comes back with time. Commands count too.
TEST_F(chat_limits, RateLimitDropsLinesAndTellsOnlyTheSender)
{
    engine.limits.chat_burst = 3;
    engine.limits.chat_lines_per_minute = 60; // one more line a second
    say({L"one", L"two", L"/admin wrong", L"four", L"five"});
    std::vector<chat_to_client_message> relayed = heard(*listener);
    ASSERT_EQ(relayed.size(), 3u); // two lines and the reply to the command
    EXPECT_EQ(relayed[0].text, L"one");
    EXPECT_EQ(relayed[1].text, L"two");
    EXPECT_EQ(relayed[2].text, L"talker - Invalid Password");

    std::vector<chat_to_client_message> told;
    for (const chat_to_client_message& message : heard(*talker))
        if (message.text == CHAT_RATE_NOTICE) told.push_back(message);
    ASSERT_EQ(told.size(), 1u); // once for the run of dropped lines
    EXPECT_EQ(told[0].sender_id, 0);
    EXPECT_EQ(told[0].kind, NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NOTICE);

    server.clock.advance(999);
    say({L"too soon"});
    EXPECT_TRUE(heard(*listener).empty());
    EXPECT_EQ(heard(*talker).size(), 0u); // still the same run: no second notice

    server.clock.advance(1);
    say({L"six", L"seven"});
    relayed = heard(*listener);
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].text, L"six");
    ASSERT_EQ(heard(*talker).size(), 2u); // its own line, then a fresh notice for the new run
    EXPECT_EQ(heard(*talker)[1].text, CHAT_RATE_NOTICE);

    // Another client has its own allowance.
    listener->send(chat_to_server_message{L"mine"});
    listener->pump(40);
    talker->clear();
    talker->pump(20);
    ASSERT_EQ(heard(*talker).size(), 1u);
    EXPECT_EQ(heard(*talker)[0].text, L"mine");
}
