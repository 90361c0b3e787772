/*
 * Builds the malformed or unwelcome messages of hostile_traffic, one per call to next. next draws
 * a kind uniformly from the fixed list, and make fills in bytes, channel and reliability for it,
 * starting from channel 0 and reliable. Most kinds encode a well-formed message with build_message
 * and then cut it or fill it with out-of-range values; random_bytes, lying_count and unknown_type
 * assemble bytes by hand. Every choice comes from the one seeded generator, so the same seed and
 * the same number of calls give the same sequence.
 */
#include "quellith_client/hostile_traffic.h"

#include <limits>

#include "net/message_codec.h"
#include "net/messages.h"

namespace {

// Encodes with the ordinary codec and keeps only the bytes, so the damaged messages start from the
// codec's own encoding.
template <class M>
std::vector<uint8_t> bytes_of(const M& message)
{
    return build_message(message).data;
}

// A length far beyond what the message holds: a reader that trusted it would allocate
// gigabytes or read past the end.
void put_lying_count(std::vector<uint8_t>& bytes)
{
    // Appends four bytes where the reader expects a count; make follows them with a single byte of
    // content.
    for (uint8_t b : {0xFF, 0xFF, 0xFF, 0xF0}) bytes.push_back(b);
}

} // namespace

const std::vector<std::string>& hostile_traffic::kinds()
{
    static const std::vector<std::string> all = {
        "random_bytes", "truncated",      "oversized",      "lying_count",
        "non_finite",   "identify_again", "wrong_password", "command_without_right",
        "bad_place",    "unknown_type",
    };
    return all;
}

hostile_message hostile_traffic::next()
{
    // A kind added to the list without its own branch in make falls into the final unknown_type
    // branch.
    return make(kinds()[below(static_cast<uint32_t>(kinds().size()))]);
}

hostile_message hostile_traffic::make(const std::string& kind)
{
    hostile_message message;
    message.kind = kind;
    if (kind == "random_bytes") {
        // Length 0 to 63, so an empty datagram is possible; the channel is 0 or 1 and about half
        // go unreliable.
        message.bytes.resize(below(64));
        for (uint8_t& b : message.bytes) b = static_cast<uint8_t>(below(256));
        message.channel = static_cast<uint8_t>(below(2));
        message.reliable = below(2) == 0;
    } else if (kind == "truncated") {
        client_user_update_message input;
        input.leg_state = 1;
        input.stick_rotation = {{0.5f, -0.5f}};
        input.body_rotation = {{0.1f, 0.2f}};
        const std::vector<uint8_t> whole[] = {
            bytes_of(supply_identification_message{100023, "cut", 1}),
            bytes_of(input),
            bytes_of(request_enter_gameplay_message{1, 1}),
            bytes_of(chat_to_server_message{L"/admin cut"}),
        };
        // Keeps a prefix of 1 to size-1 bytes: the type byte always survives and the last byte
        // never does. For a 10-byte message, below(9) yields 0 to 8, so 1 to 9 bytes remain.
        message.bytes = whole[below(4)];
        message.bytes.resize(1 + below(static_cast<uint32_t>(message.bytes.size() - 1)));
        // The surviving type byte picks the channel, so cut user updates use the same state
        // channel as the non_finite ones.
        message.channel = message.bytes[0] == NETWORK_MESSAGE_TYPE_CLIENT_USER_UPDATE ? NETWORK_CHANNEL_STATE
                                                                                      : NETWORK_CHANNEL_EVENTS;
    } else if (kind == "oversized") {
        // A chat line of tens of thousands of characters, or a name as long.
        const size_t length = 20000 + below(20000);
        if (below(2) == 0)
            message.bytes = bytes_of(chat_to_server_message{std::wstring(length, L'W')});
        else
            message.bytes = bytes_of(supply_identification_message{100023, std::string(length, 'N'), 1});
    } else if (kind == "lying_count") {
        // Built by hand: the type byte, for identification also the build, then the bogus count
        // and one byte of content, so the count points far past the end.
        message.bytes = {below(2) == 0 ? NETWORK_MESSAGE_TYPE_CHAT_MESSAGE
                                       : NETWORK_MESSAGE_TYPE_SUPPLY_IDENTIFICATION};
        if (message.bytes[0] == NETWORK_MESSAGE_TYPE_SUPPLY_IDENTIFICATION)
            for (uint8_t b : {0x00, 0x01, 0x86, 0xB7}) message.bytes.push_back(b); // build 100023
        put_lying_count(message.bytes);
        message.bytes.push_back('x');
    } else if (kind == "non_finite") {
        constexpr float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::denorm_min()};
        client_user_update_message input;
        input.leg_state = static_cast<uint8_t>(below(256));
        input.movement_state = static_cast<uint8_t>(below(256));
        input.turning_state = static_cast<uint8_t>(below(256));
        // Each float slot draws independently from the five values, so NaN and infinities mix with
        // finite extremes; the state bytes range over all 256 values.
        input.blade_angle = values[below(5)];
        input.stick_rotation = {{values[below(5)], values[below(5)]}};
        input.body_rotation = {{values[below(5)], values[below(5)]}};
        message.bytes = bytes_of(input);
        message.channel = NETWORK_CHANNEL_STATE;
    } else if (kind == "identify_again") {
        // A name of 0 to 39 arbitrary bytes, control and non-ASCII bytes included; the last field
        // ranges from -2 to 2.
        std::string name(below(40), ' ');
        for (char& c : name) c = static_cast<char>(below(256));
        const int32_t builds[] = {100023, 100022, 0, -1, std::numeric_limits<int32_t>::max()};
        message.bytes =
            bytes_of(supply_identification_message{builds[below(5)], name, static_cast<int32_t>(below(5)) - 2});
    } else if (kind == "wrong_password") {
        // Never the right one: the administrator password holds no letters by default,
        // and these always start with one.
        message.bytes = bytes_of(chat_to_server_message{L"/admin x" + std::to_wstring(below(1000000))});
    } else if (kind == "command_without_right") {
        const wchar_t* commands[] = {L"/pause",
                                     L"/reset",
                                     L"/set tick_rate 0",
                                     L"/set clock -2147483648",
                                     L"/load_mod ../../../etc",
                                     L"/reload_mod",
                                     L"/collisions tool_player",
                                     L"/faceoff",
                                     L"/",
                                     L"/ \t ",
                                     L"plain chat in a flood"};
        // The index range 0 to 10 matches the eleven entries.
        message.bytes = bytes_of(chat_to_server_message{commands[below(11)]});
    } else if (kind == "bad_place") {
        const int32_t ids[] = {
            0, -1, 1, 2, 999999, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
        // One in three is a leave request; the rest ask to enter with team and position drawn
        // independently from the seven ids, the int32 extremes included.
        if (below(3) == 0)
            message.bytes = bytes_of(request_leave_gameplay_message{});
        else
            message.bytes = bytes_of(request_enter_gameplay_message{ids[below(7)], ids[below(7)]});
    } else { // unknown_type
        // A type byte no server handles, or one the server only ever sends.
        const uint8_t types[] = {0, 12, 27, 45, 99, 148, 255};
        // One of the seven type bytes, followed by 0 to 15 random bytes.
        message.bytes = {types[below(7)]};
        for (uint32_t i = below(16); i > 0; --i) message.bytes.push_back(static_cast<uint8_t>(below(256)));
    }
    return message;
}
