#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/constants.h"
#include "net/messages.h"
#include "net/protocol.h"

// The object listings: one message per record of the game contents, sent to a joining
// client and after a mod change. Every listing but the engine options is the record's
// int32 id followed by a tagged list, tags written in the order given here. The server
// fills these values from its records (net/listing_records.h); a client decodes them.

using network_color = std::array<uint8_t, 4>; // red, green, blue, alpha

struct team_listing {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_TEAM_LISTING;
    static constexpr bool TAGGED = true;
    int32_t id = 0;
    std::wstring name;
    std::wstring abbreviation;
    int32_t score = 0;
    network_color color_net{};
    network_color color_gloves{};
    network_color color_hat{};
    network_color color_pants{};
    network_color color_shirt{};
    network_color color_stick{};
    bool operator==(const team_listing&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.id);
        v.tag(NETWORK_DATA_TYPE_NAME, m.name);
        v.tag(NETWORK_DATA_TYPE_ABBREVIATION, m.abbreviation);
        v.tag(NETWORK_DATA_TYPE_TEAM_SCORE, m.score);
        v.tag(NETWORK_DATA_TYPE_TEAM_COLOR_NET, m.color_net);
        v.tag(NETWORK_DATA_TYPE_TEAM_COLOR_GLOVES, m.color_gloves);
        v.tag(NETWORK_DATA_TYPE_TEAM_COLOR_HAT, m.color_hat);
        v.tag(NETWORK_DATA_TYPE_TEAM_COLOR_PANTS, m.color_pants);
        v.tag(NETWORK_DATA_TYPE_TEAM_COLOR_SHIRT, m.color_shirt);
        v.tag(NETWORK_DATA_TYPE_TEAM_COLOR_STICK, m.color_stick);
    }
};

// A playing position or a statistic definition: a name and an abbreviation.
template <uint8_t MESSAGE_TYPE>
struct named_listing {
    static constexpr uint8_t TYPE = MESSAGE_TYPE;
    static constexpr bool TAGGED = true;
    int32_t id = 0;
    std::wstring name;
    std::wstring abbreviation;
    bool operator==(const named_listing&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.id);
        v.tag(NETWORK_DATA_TYPE_NAME, m.name);
        v.tag(NETWORK_DATA_TYPE_ABBREVIATION, m.abbreviation);
    }
};

using position_listing = named_listing<NETWORK_MESSAGE_TYPE_POSITION_LISTING>;
using statistic_listing = named_listing<NETWORK_MESSAGE_TYPE_STATISTIC_LISTING>;

struct net_listing {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_NET_LISTING;
    static constexpr bool TAGGED = true;
    int32_t id = 0;
    uint8_t type = NET_TYPE_SQUARE;
    int32_t team_id = 0; // 0: the net belongs to no team
    float radius = 0.0f;
    network_vector3 position{};
    network_vector3 rotation{}; // the yaw given at creation is y
    network_vector3 size{};     // width, height, depth
    bool operator==(const net_listing&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.id);
        v.tag(NETWORK_DATA_TYPE_TYPE, m.type);
        v.tag(NETWORK_DATA_TYPE_TEAM_ID, m.team_id);
        v.tag(NETWORK_DATA_TYPE_RADIUS, m.radius);
        v.tag(NETWORK_DATA_TYPE_POSITION, m.position);
        v.tag(NETWORK_DATA_TYPE_ROTATION, m.rotation);
        v.tag(NETWORK_DATA_TYPE_SIZE_3D, m.size);
    }
};

struct active_object_listing {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_ACTIVE_OBJECT_LISTING;
    static constexpr bool TAGGED = true;
    int32_t id = 0;
    int32_t type = ACTIVE_OBJECT_TYPE_NONE;
    int32_t length = 0; // the object keeps its length as a whole number
    float radius = 0.0f;
    float mass = 0.0f;
    network_vector3 position{};
    network_vector3 size{}; // width, height, depth
    bool operator==(const active_object_listing&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.id);
        v.tag(NETWORK_DATA_TYPE_TYPE, m.type);
        v.tag(NETWORK_DATA_TYPE_LENGTH, m.length);
        v.tag(NETWORK_DATA_TYPE_RADIUS, m.radius);
        v.tag(NETWORK_DATA_TYPE_MASS, m.mass);
        v.tag(NETWORK_DATA_TYPE_POSITION, m.position);
        v.tag(NETWORK_DATA_TYPE_SIZE_3D, m.size);
    }
};

// A rink container. Only box and rounded containers have a shape to describe; a
// container of any other type is listed with its type and flags alone.
struct environment_object_listing {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_ENVIRONMENT_OBJECT_LISTING;
    static constexpr bool TAGGED = true;
    int32_t id = 0;
    int32_t type = ENVIRONMENT_OBJECT_TYPE_NONE;
    network_vector3 position{};
    network_vector3 size{}; // width, height, depth (sent under the 3D scale tag)
    float thickness = 0.0f;
    float corner_size = 0.0f;
    float corner_segments = 0.0f;
    std::array<int32_t, 4> color{}; // red, green, blue, alpha
    bool physical = false;
    bool visible = false;
    bool operator==(const environment_object_listing&) const = default;
    static void layout(auto& v, auto& m)
    {
        const bool shaped =
            m.type == ENVIRONMENT_OBJECT_TYPE_BOX_CONTAINER || m.type == ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER;
        const bool rounded = m.type == ENVIRONMENT_OBJECT_TYPE_ROUNDED_CONTAINER;
        v.plain(m.id);
        v.tag(NETWORK_DATA_TYPE_TYPE, m.type);
        v.tag_if(shaped, NETWORK_DATA_TYPE_POSITION, m.position);
        v.tag_if(shaped, NETWORK_DATA_TYPE_SCALE_3D, m.size);
        v.tag_if(shaped, NETWORK_DATA_TYPE_THICKNESS, m.thickness);
        v.tag_if(rounded, NETWORK_DATA_TYPE_CORNER_SIZE, m.corner_size);
        v.tag_if(rounded, NETWORK_DATA_TYPE_CORNER_SEGMENTS, m.corner_segments);
        v.tag_if(shaped, NETWORK_DATA_TYPE_COLOR, m.color);
        v.tag(NETWORK_DATA_TYPE_PHYSICAL, m.physical);
        v.tag(NETWORK_DATA_TYPE_VISIBLE, m.visible);
    }
};

// A prop, trigger volume or light; every tag is written whatever the type.
struct game_object_listing {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_GAME_OBJECT_LISTING;
    static constexpr bool TAGGED = true;
    int32_t id = 0;
    uint8_t type = GAME_OBJECT_TYPE_NONE;
    float radius = 0.0f;
    float length = 0.0f;
    float mass = 0.0f;
    network_vector3 position{};
    network_vector3 rotation{};
    network_vector3 scale{};
    network_vector3 size{};       // width, height, depth
    std::array<float, 4> color{}; // red, green, blue, alpha on a 0 to 255 scale
    float shininess = 0.0f;
    std::string mesh;
    std::string texture; // empty when none
    bool shadows = false;
    bool flipped = false;
    bool fullbright = false;
    int32_t material_type = 0;
    float light_radius = 0.0f;
    uint8_t light_cast_shadows = 0;
    uint8_t light_type = 0;
    bool operator==(const game_object_listing&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.id);
        v.tag(NETWORK_DATA_TYPE_TYPE, m.type);
        v.tag(NETWORK_DATA_TYPE_RADIUS, m.radius);
        v.tag(NETWORK_DATA_TYPE_LENGTH, m.length);
        v.tag(NETWORK_DATA_TYPE_MASS, m.mass);
        v.tag(NETWORK_DATA_TYPE_POSITION, m.position);
        v.tag(NETWORK_DATA_TYPE_ROTATION, m.rotation);
        v.tag(NETWORK_DATA_TYPE_SCALE_3D, m.scale);
        v.tag(NETWORK_DATA_TYPE_SIZE_3D, m.size);
        v.tag(NETWORK_DATA_TYPE_COLOR, m.color);
        v.tag(NETWORK_DATA_TYPE_SHININESS, m.shininess);
        v.tag(NETWORK_DATA_TYPE_MESH, m.mesh);
        v.tag(NETWORK_DATA_TYPE_TEXTURE, m.texture);
        v.tag(NETWORK_DATA_TYPE_SHADOWS, m.shadows);
        v.tag(NETWORK_DATA_TYPE_FLIPPED, m.flipped);
        v.tag(NETWORK_DATA_TYPE_FULLBRIGHT, m.fullbright);
        v.tag(NETWORK_DATA_TYPE_MATERIAL_TYPE, m.material_type);
        v.tag(NETWORK_DATA_TYPE_LIGHT_RADIUS, m.light_radius);
        v.tag(NETWORK_DATA_TYPE_LIGHT_CAST_SHADOWS, m.light_cast_shadows);
        v.tag(NETWORK_DATA_TYPE_LIGHT_TYPE, m.light_type);
    }
};

// A client (bots' clients too). Team, position and skater are listed only when the
// client has them; a receiver that finds the skater puts the client into gameplay.
struct client_listing {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_CLIENT_LISTING;
    static constexpr bool TAGGED = true;
    int32_t id = 0;
    std::string name;
    std::optional<int32_t> team_id;
    std::optional<int32_t> position_id;
    std::optional<int32_t> player_id;
    bool operator==(const client_listing&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.plain(m.id);
        v.tag(NETWORK_DATA_TYPE_NAME, m.name);
        v.tag(NETWORK_DATA_TYPE_TEAM_ID, m.team_id);
        v.tag(NETWORK_DATA_TYPE_POSITION_ID, m.position_id);
        v.tag(NETWORK_DATA_TYPE_PLAYER_ID, m.player_id);
    }
};

// The engine's four display options; this listing has no id.
struct engine_options_listing {
    static constexpr uint8_t TYPE = NETWORK_MESSAGE_TYPE_ENGINE_OPTIONS;
    static constexpr bool TAGGED = true;
    bool fullbright_players = false;
    bool fullbright_nets = false;
    bool shadows_tool = false;
    bool textured_active_object_shadows = false;
    bool operator==(const engine_options_listing&) const = default;
    static void layout(auto& v, auto& m)
    {
        v.tag(NETWORK_DATA_TYPE_ENGINE_FULLBRIGHT_PLAYERS, m.fullbright_players);
        v.tag(NETWORK_DATA_TYPE_ENGINE_FULLBRIGHT_NETS, m.fullbright_nets);
        v.tag(NETWORK_DATA_TYPE_ENGINE_SHADOWS_TOOL, m.shadows_tool);
        v.tag(NETWORK_DATA_TYPE_ENGINE_TEXTURED_ACTIVE_OBJECT_SHADOWS, m.textured_active_object_shadows);
    }
};
