/*
 * Pins down the byte encoding of network_packet's stream operators and how its reads behave on bad
 * input. Insertion appends to data. Extraction reads at read_position, and on any shortfall it
 * leaves the destination as it was and clears a validity flag that stays cleared until clear(), so
 * later reads in a chain do nothing either. Integers go out big-endian, floats and doubles in the
 * little-endian order shown, and strings as an int32 count followed by their units.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/network_packet.h"

namespace {

using bytes = std::vector<uint8_t>;

// Puts the given bytes in a fresh packet so that extraction starts at position 0.
network_packet packet_of(const bytes& content)
{
    network_packet packet;
    packet.append(content.data(), content.size());
    return packet;
}

} // namespace

TEST(net_packet, InsertionEncodings)
{
    struct encoding {
        const char* what;
        std::function<void(network_packet&)> insert;
        bytes expected;
    };
    // A wide string is counted in UTF-16 units, and each unit takes four big-endian bytes; é
    // (U+00E9) is one unit, written 0 0 0 0xE9.
    const encoding cases[] = {
        {"bool true is the byte 1", [](network_packet& p) { p << true; }, {0x01}},
        {"int16 is big-endian", [](network_packet& p) { p << int16_t{0x1234}; }, {0x12, 0x34}},
        {"int32 1 is big-endian", [](network_packet& p) { p << int32_t{1}; }, {0, 0, 0, 1}},
        {"int32 -1 is two's complement", [](network_packet& p) { p << int32_t{-1}; }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"float 1.0 stays little-endian", [](network_packet& p) { p << 1.0f; }, {0x00, 0x00, 0x80, 0x3F}},
        {"float -2.5 stays little-endian", [](network_packet& p) { p << -2.5f; }, {0x00, 0x00, 0x20, 0xC0}},
        {"double 1.0 stays little-endian", [](network_packet& p) { p << 1.0; }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"empty string is only its count", [](network_packet& p) { p << std::string(); }, {0, 0, 0, 0}},
        {"string is count then bytes", [](network_packet& p) { p << std::string("ab"); }, {0, 0, 0, 2, 'a', 'b'}},
        {"zero-terminated string like the object", [](network_packet& p) { p << "ab"; }, {0, 0, 0, 2, 'a', 'b'}},
        {"U+00E9 is one 32-bit unit",
         [](network_packet& p) { p << std::wstring(1, wchar_t(0xE9)); },
         {0, 0, 0, 1, 0, 0, 0, 0xE9}},
        {"zero-terminated wide string like the object",
         [](network_packet& p) { p << L"\u00e9"; },
         {0, 0, 0, 1, 0, 0, 0, 0xE9}},
        // Beyond the basic plane the wire counts UTF-16 units, so the character is a pair.
        {"U+1F600 is a surrogate pair",
         [](network_packet& p) { p << std::wstring(1, wchar_t(0x1F600)); },
         {0, 0, 0, 2, 0, 0, 0xD8, 0x3D, 0, 0, 0xDE, 0x00}},
    };
    // A fresh packet for each case keeps the expected bytes independent of earlier cases.
    for (const encoding& c : cases) {
        network_packet packet;
        c.insert(packet);
        EXPECT_EQ(packet.data, c.expected) << c.what;
    }
}

TEST(net_packet, ExtractionDecodings)
{
    {
        // The count is 1 and the unit is 0x00010041; only its low 16 bits, 0x0041, survive, giving
        // 'A'.
        network_packet packet = packet_of({0, 0, 0, 1, 0, 1, 0, 0x41});
        std::wstring text = L"old";
        packet >> text;
        EXPECT_EQ(text, L"A") << "the upper 16 bits of a received unit are dropped";
        EXPECT_TRUE(packet);
    }
    {
        // Count 0 for an empty string, then -1, then -2.5f as 00 00 20 C0, then 7 read as a bool.
        // That is 4 + 4 + 4 + 1 bytes, with nothing left over.
        network_packet packet = packet_of({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x20, 0xC0, 0x07});
        std::string text = "old";
        int32_t minus_one = 0;
        float minus_two_and_a_half = 0;
        bool flag = false;
        packet >> text >> minus_one >> minus_two_and_a_half >> flag;
        EXPECT_TRUE(packet);
        EXPECT_EQ(text, "");
        EXPECT_EQ(minus_one, -1);
        EXPECT_EQ(minus_two_and_a_half, -2.5f);
        EXPECT_TRUE(flag) << "any non-zero byte reads as true";
        EXPECT_TRUE(packet.endOfPacket());
    }
}

TEST(net_packet, ShortReadLeavesDestinationAndStaysInvalid)
{
    // Three bytes cannot supply an int32, so the read fails and writes nothing.
    network_packet packet = packet_of({1, 2, 3});
    int32_t value = 77;
    packet >> value;
    EXPECT_EQ(value, 77);
    EXPECT_FALSE(packet);
    // One byte would do, but the flag is sticky.
    uint8_t next = 9;
    packet >> next;
    EXPECT_EQ(next, 9);
    EXPECT_FALSE(packet);
    bool flag = true;
    packet >> flag;
    // The bool is not set to false either, because a failed read writes nothing.
    EXPECT_TRUE(flag);
}

TEST(net_packet, HostileStringCountsNeitherAllocateNorWrap)
{
    struct hostile {
        const char* what;
        bytes content;
    };
    // In each case the declared length exceeds the bytes after the count. 0xFFFFFFFF is the
    // largest count, 3 is one more than the two bytes present, and the wide count 0x40000001 needs
    // four bytes per unit. Each string comes back empty rather than keeping "old".
    const hostile cases[] = {
        {"count FF FF FF FF with two bytes behind", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}},
        {"count one past the bytes present", {0, 0, 0, 3, 'a', 'b'}},
        // 4 * 0x40000001 wraps to 4 in 32 bits; the check must not be fooled.
        {"wide count whose byte size wraps", {0x40, 0, 0, 1, 0, 0, 0, 'a'}},
    };
    for (const hostile& c : cases) {
        network_packet narrow = packet_of(c.content);
        std::string text = "old";
        narrow >> text;
        EXPECT_EQ(text, "") << c.what;
        EXPECT_FALSE(narrow) << c.what;

        network_packet wide = packet_of(c.content);
        std::wstring wide_text = L"old";
        wide >> wide_text;
        EXPECT_EQ(wide_text, L"") << c.what;
        EXPECT_FALSE(wide) << c.what;
    }
}

TEST(net_packet, ZeroTerminatedExtractionStaysInsideTheArray)
{
    // The data holds count 5 and "hello", then count 1 and the unit 0xE9. small has room for three
    // characters plus the terminator, yet the reader moves past all five bytes, so the wide read
    // starts in the right place.
    network_packet packet = packet_of({0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o', 0, 0, 0, 1, 0, 0, 0, 0xE9});
    char small[4] = {'x', 'x', 'x', 'x'};
    wchar_t wide[8] = {};
    packet >> small >> wide;
    EXPECT_TRUE(packet);
    EXPECT_STREQ(small, "hel") << "cut to fit, terminated, and the whole string consumed";
    EXPECT_EQ(std::wstring(wide), std::wstring(1, wchar_t(0xE9)));

    network_packet empty = packet_of({0, 0, 0, 0});
    // With a zero count the array is neither terminated nor cleared, so its old contents remain.
    char untouched[3] = {'a', 'b', 0};
    empty >> untouched;
    EXPECT_STREQ(untouched, "ab") << "nothing is written for an empty string";
}

TEST(net_packet, LifecycleOfTheBuffer)
{
    network_packet packet;
    EXPECT_EQ(packet.getDataSize(), 0u);
    // An empty buffer reports a null data pointer.
    EXPECT_EQ(packet.getData(), nullptr);
    EXPECT_TRUE(packet.endOfPacket());

    // A null source or a zero length appends nothing.
    packet.append(nullptr, 4);
    packet.append("x", 0);
    EXPECT_EQ(packet.getDataSize(), 0u);

    packet << uint8_t{5};
    int32_t value = 0;
    packet >> value;
    EXPECT_FALSE(packet);
    size_t sent = 0;
    // onSend hands out the whole buffer and its size even after a failed read, so the validity
    // flag only concerns reading.
    EXPECT_EQ(packet.onSend(sent), packet.getData());
    EXPECT_EQ(sent, 1u);

    // Besides rewinding and emptying the buffer, clear() restores validity after the failed read
    // above.
    packet.clear();
    EXPECT_TRUE(packet);
    EXPECT_EQ(packet.read_position, 0u);
    EXPECT_EQ(packet.getDataSize(), 0u);
}

TEST(net_packet, EveryTypeRoundTrips)
{
    network_packet packet;
    // Every supported type goes into one chain, with values near their limits. 250 and 60000 need
    // the unsigned high bit, 4000000000 exceeds int32, and -1.0e300 needs a double.
    packet << true << int8_t{-5} << uint8_t{250} << int16_t{-300} << uint16_t{60000} << int32_t{-123456}
           << uint32_t{4000000000u} << 3.25f << -1.0e300 << std::string("name") << std::wstring(L"w\u00e9");
    bool b = false;
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    float f = 0;
    double d = 0;
    std::string s;
    std::wstring w;
    packet >> b >> i8 >> u8 >> i16 >> u16 >> i32 >> u32 >> f >> d >> s >> w;
    ASSERT_TRUE(packet);
    // endOfPacket confirms that the reads consumed exactly what was written.
    EXPECT_TRUE(packet.endOfPacket());
    EXPECT_EQ(b, true);
    EXPECT_EQ(i8, -5);
    EXPECT_EQ(u8, 250);
    EXPECT_EQ(i16, -300);
    EXPECT_EQ(u16, 60000);
    EXPECT_EQ(i32, -123456);
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(f, 3.25f);
    EXPECT_EQ(d, -1.0e300);
    EXPECT_EQ(s, "name");
    EXPECT_EQ(w, L"w\u00e9");
}
