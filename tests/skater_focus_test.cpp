#include <gtest/gtest.h>

#include "engine/engine_instance.h"
#include "engine/game_action.h"
#include "net/client.h"
#include "net/messages.h"
#include "objects/active_object.h"
#include "objects/player.h"
#include "physics/physics_instance.h"
#include "support/net_loopback.h"
#include "support/test_game.h"

// The skater's client hears about a puck its blade takes, once per new puck.

namespace {

class skater_focus : public net_loopback {
protected:
    test_game game;
    engine_instance& engine = game.engine();
    physics_instance& physics = *game.instance().physics;

    active_object* listed_puck(float x)
    {
        auto* puck = engine.create_active_puck(x, 50, 300, 2, 2, 0.02f);
        return puck;
    }

    // The bytes of a received message without the pad byte the sender appends.
    static std::vector<uint8_t> unpadded(const received_message& message)
    {
        return {message.data.begin(), message.data.end() - 1};
    }

    void touch(player& skater, const active_object& puck)
    {
        physics_object* body = puck._physics_object;
        skater.stick->first_collisions.push_back({body, 0.05f});
        body->second_collisions.push_back({skater.stick, 0.05f});
        skater.perform_collisions();
        std::erase_if(skater.stick->first_collisions, [&](const physics_collision& c) { return c.other == body; });
        body->second_collisions.clear();
    }
};

} // namespace

TEST_F(skater_focus, FocusMessageOncePerNewPuckAndNoneWithoutAPeer)
{
    client* owner = engine.create_client();
    owner->peer = server_peer;
    player* skater = engine.create_player();
    skater->_client = owner;
    skater->initialize(0, 100, 0, 0);
    active_object* first = listed_puck(0);
    active_object* second = listed_puck(40);

    touch(*skater, *first);
    touch(*skater, *first);
    touch(*skater, *second);
    std::optional<received_message> message = next_received();
    ASSERT_TRUE(message);
    EXPECT_EQ(unpadded(*message), build_message(focus_active_object_message{first->id}).data);
    EXPECT_TRUE(message->reliable);
    EXPECT_EQ(message->channel, 0);
    message = next_received();
    ASSERT_TRUE(message);
    EXPECT_EQ(unpadded(*message), build_message(focus_active_object_message{second->id}).data);
    EXPECT_TRUE(received_types().empty());
    EXPECT_EQ(skater->last_active_object, second);

    // A bot's client has no peer: it takes the puck and nothing is sent.
    client* bot_client = engine.create_client();
    bot_client->is_bot = true;
    player* bot_skater = engine.create_player();
    bot_skater->_client = bot_client;
    bot_skater->initialize(300, 100, 0, 0);
    touch(*bot_skater, *first);
    EXPECT_EQ(bot_skater->last_active_object, first);
    EXPECT_TRUE(received_types().empty());
    owner->peer = nullptr;
}

TEST_F(skater_focus, PuckReplacedAtTheFreedAddressIsTakenWithItsMessage)
{
    client* owner = engine.create_client();
    owner->peer = server_peer;
    player* skater = engine.create_player();
    skater->_client = owner;
    skater->initialize(0, 100, 0, 0);
    active_object* first = listed_puck(0);
    touch(*skater, *first);
    ASSERT_TRUE(next_received());

    first->unload();
    active_object* replacement = listed_puck(0);
    // The allocator often hands the freed puck's memory to the next one; make that so
    // whatever this build's allocator did, so the skater's pointer names the new puck.
    skater->last_active_object = replacement;
    touch(*skater, *replacement);
    std::optional<received_message> message = next_received();
    ASSERT_TRUE(message);
    EXPECT_EQ(unpadded(*message), build_message(focus_active_object_message{replacement->id}).data);
    EXPECT_EQ(skater->last_active_object, replacement);
    EXPECT_EQ(skater->last_active_object_id, replacement->id);
    // Touching it again is no news.
    touch(*skater, *replacement);
    EXPECT_TRUE(received_types().empty());
    owner->peer = nullptr;
}
