/*
 * Sends one sample of each message kind through build_message and back through the decoder of the
 * receiving side. server_samples and client_samples supply the messages. expect_round_trips
 * encodes each one, appends the trailing pad byte and decodes it, then requires that the packet is
 * still valid and the result equals the sample. It also tracks which variant alternatives the
 * samples cover and fails for any alternative from index 1 up that has none, so a new message type
 * without a sample shows here.
 */
#include <gtest/gtest.h>

#include <set>
#include <variant>
#include <vector>

#include "net/message_codec.h"
#include "net/message_decoder.h"

namespace {

// One message of every kind the server sends, with values that differ from the defaults
// wherever the layout allows, so a field the reader drops or misplaces shows.
std::vector<server_message> server_samples()
{
    // Non-ASCII text (é) checks that wide strings survive encoding.
    team_listing team{2,
                      L"Caf\u00e9",
                      L"CAF",
                      4,
                      {1, 2, 3, 4},
                      {5, 6, 7, 8},
                      {9, 10, 11, 12},
                      {13, 14, 15, 16},
                      {17, 18, 19, 20},
                      {21, 22, 23, 24}};
    net_listing goal_net{3, NET_TYPE_HOOP, 2, 0.75f, {1, 2, 3}, {0, 90, 0}, {2, 1.5f, 1}};
    active_object_listing puck{4, ACTIVE_OBJECT_TYPE_PUCK, 2, 0.3f, 0.17f, {0, 0.1f, 0}, {0.3f, 0.1f, 0.3f}};
    environment_object_listing rink{
        5,   ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER, {0, 0, 0}, {60, 2, 30}, 0.5f, 8, 12, {10, 20, 30, 255}, true,
        true};
    game_object_listing light{6,          GAME_OBJECT_TYPE_LIGHT,
                              1,          2,
                              3,          {4, 5, 6},
                              {7, 8, 9},  {1, 1, 1},
                              {2, 2, 2},  {255, 128, 0, 255},
                              20,         "lamp.obj",
                              "lamp.png", true,
                              false,      true,
                              13,         40,
                              1,          GAME_OBJECT_LIGHT_TYPE_SPOT};
    client_listing playing{7, "Al", 1, 2, 3};
    // A spectator has no team or position; the empty optionals must come back empty rather than as
    // zeros.
    client_listing spectating{8, "Bo", std::nullopt, std::nullopt, std::nullopt};
    // A world state with one object and one player, using negative values to show any sign
    // handling in the fixed-size records.
    translation_pack_update_message world{123456,
                                          {{4, {1, 2, 3, -90, 0, 45}}},
                                          {{9, {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {-1, -2, -3, -4, -5, -6}}}};
    // Only two update fields are set and one of them is zero, so a set-but-zero value has to come
    // back as set.
    game_update_message partial;
    partial.game_clock = 59;
    partial.game_pause_time = 0;

    // The game action mixes zero and non-zero slots, including a negative one; zero slots are left
    // off the wire and must still decode as zero.
    return {
        request_identification_message{},
        confirm_identification_message{7},
        client_connected_message{7, "Al"},
        client_disconnected_message{7},
        invalid_version_message{100023},
        team,
        position_listing{1, L"Forward", L"F"},
        statistic_listing{2, L"Goals", L"G"},
        goal_net,
        puck,
        rink,
        light,
        playing,
        spectating,
        active_object_remove_message{4},
        world,
        announce_enter_gameplay_message{7, 9, 1, 2},
        announce_leave_gameplay_message{7},
        announce_new_game_message{},
        server_name_message{"Rink"},
        server_motd_message{""},
        server_mod_message{"default"},
        server_map_size_message{120.5f, 60.25f},
        server_tick_rate_message{255},
        server_clear_mod_message{},
        engine_options_listing{true, false, false, true},
        game_action_message{11, GAME_ACTION_TYPE_TEAM_POINT, 3, {1, -2, 0, 4, 0, 0, 7, 0}},
        partial,
        statistic_update_message{7, {1, 0, 2.5f}},
        score_update_message{2, 5},
        focus_active_object_message{4},
        chat_to_client_message{7, NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NORMAL, L"  gg \u00e9"},
    };
}

std::vector<client_message> client_samples()
{
    // Every optional input is set, including a zero component in the last pair.
    client_user_update_message all_inputs{LEG_STATE_CROUCH,
                                          MOVEMENT_STATE_STOPPED,
                                          TURNING_STATE_RIGHT,
                                          -0.5f,
                                          std::array<float, 2>{0.25f, -1.0f},
                                          std::array<float, 2>{0, 3.5f}};
    // A single set input checks that the others decode as unset.
    client_user_update_message one_input;
    one_input.turning_state = TURNING_STATE_LEFT;
    return {
        supply_identification_message{100024, "Al", 1},
        all_inputs,
        one_input,
        request_enter_gameplay_message{1, 2},
        request_leave_gameplay_message{},
        chat_to_server_message{L"/set clock 90s"},
    };
}

// The variant type and the decoder are template parameters, so one routine serves both directions.
template <class variant, class decoder>
void expect_round_trips(const std::vector<variant>& samples, decoder decode)
{
    std::set<size_t> covered;
    for (const variant& sample : samples) {
        covered.insert(sample.index());
        // A std::monostate sample becomes an empty packet; every other alternative goes through
        // build_message.
        network_packet packet = std::visit(
            [](const auto& message) {
                if constexpr (std::is_same_v<std::decay_t<decltype(message)>, std::monostate>)
                    return network_packet();
                else
                    return build_message(message);
            },
            sample);
        // The pad byte rides along on the wire and is never read.
        packet << uint8_t{0};
        // The packet's validity after decoding shows whether the reader ran short.
        variant decoded = decode(packet);
        EXPECT_TRUE(packet) << "alternative " << sample.index();
        EXPECT_TRUE(decoded == sample) << "alternative " << sample.index();
    }
    // Index 0 is left out of the coverage check; every later alternative must appear among the
    // samples.
    for (size_t index = 1; index < std::variant_size_v<variant>; ++index)
        EXPECT_TRUE(covered.count(index)) << "no sample of alternative " << index;
}

} // namespace

TEST(net_round_trip, EveryServerMessageParsesBackOnTheClient)
{
    expect_round_trips(server_samples(), decode_server_message);
}

TEST(net_round_trip, EveryClientMessageParsesBackOnTheServer)
{
    expect_round_trips(client_samples(), decode_client_message);
}
