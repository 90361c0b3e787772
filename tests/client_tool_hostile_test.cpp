/*
 * Checks the hostile traffic generator and the options that start it. The traffic must be
 * reproducible from its seed and must produce every kind often. None of it may make the server's
 * client-message decoder misbehave. The option parser keeps --hostile apart from honest play.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "net/message_decoder.h"
#include "quellith_client/client_options.h"
#include "quellith_client/hostile_traffic.h"

TEST(client_tool_hostile, SameSeedSameTraffic)
{
    // Two generators with seed 7 must match byte for byte; seed 8 must differ somewhere within 100
    // messages.
    hostile_traffic first(7), second(7), other(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        hostile_message a = first.next(), b = second.next(), c = other.next();
        EXPECT_EQ(a.bytes, b.bytes);
        EXPECT_EQ(a.kind, b.kind);
        differs = differs || a.bytes != c.bytes;
    }
    EXPECT_TRUE(differs);
}

TEST(client_tool_hostile, EveryKindComesAndTheServersReaderCopes)
{
    hostile_traffic traffic(1);
    std::map<std::string, int> seen;
    size_t largest = 0;
    // Over 1000 messages from seed 1, each kind must appear more than 50 times.
    for (int i = 0; i < 1000; ++i) {
        hostile_message message = traffic.next();
        ++seen[message.kind];
        largest = std::max(largest, message.bytes.size());
        // The server decodes every message completely before acting; none of these may
        // crash it, hang it, or make it read outside the message.
        network_packet packet;
        packet.append(message.bytes.data(), message.bytes.size());
        client_message decoded = decode_client_message(packet);
        if (message.kind == "lying_count") {
            // A count that disagrees with the bytes that follow must leave the packet marked
            // invalid.
            EXPECT_FALSE(packet.is_valid);
        }
        if (message.kind == "wrong_password") {
            auto* chat = std::get_if<chat_to_server_message>(&decoded);
            ASSERT_NE(chat, nullptr);
            // This kind still decodes as chat, but never as the exact admin line the session tests
            // send.
            EXPECT_NE(chat->text, L"/admin 80417");
        }
    }
    for (const std::string& kind : hostile_traffic::kinds()) EXPECT_GT(seen[kind], 50) << kind;
    EXPECT_GT(largest, 80000u); // an oversized chat line: 4 bytes a character
}

TEST(client_tool_hostile, HostileGoesAlone)
{
    parsed_options alone = parse_client_options({"--hostile", "200", "--seed", "9", "--duration", "5"});
    EXPECT_EQ(alone.error, "");
    EXPECT_EQ(alone.options.hostile_rate, 200);
    EXPECT_EQ(alone.options.seed, 9u);
    // Combining --hostile with --play is refused with an error that says why.
    EXPECT_EQ(parse_client_options({"--hostile", "200", "--play"}).error,
              "--hostile goes alone: run honest clients as another process");
}
