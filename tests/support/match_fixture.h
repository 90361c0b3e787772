#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/clock.h"
#include "engine/game_action.h"
#include "engine/position.h"
#include "engine/registry.h"
#include "engine/statistic.h"
#include "engine/team.h"
#include "net/client.h"
#include "objects/active_object.h"
#include "support/test_game.h"

// A server-mode engine on a hand-driven clock, for the rules of the match. The test game
// releases whatever the test left in the registries.
class match_test : public ::testing::Test {
protected:
    fake_clock clock{0};
    test_game world;
    engine_instance& engine = world.engine();

    team* add_team()
    {
        team* side = engine.create_team();
        side->score = 0;
        return side;
    }

    // Statistics first: a client sizes its values to the statistics that exist.
    statistic* add_statistic(const std::wstring& abbreviation)
    {
        statistic* definition = engine.create_statistic();
        definition->abbreviation = abbreviation;
        return definition;
    }

    client* add_client(const std::string& name, team* side = nullptr)
    {
        client* participant = engine.create_client();
        participant->name = name;
        participant->_team = side;
        return participant;
    }

    // A registered object that only start_play removes, so a test can see a faceoff happen.
    active_object* add_marker_object()
    {
        return create_registered(&world.instance(), engine.active_objects, engine.last_active_object_id);
    }

    bool faceoff_happened() const { return engine.active_objects.empty(); }

    // One second of the process clock, then what a loop iteration does with the clock.
    void tick(int32_t seconds = 1)
    {
        for (int32_t i = 0; i < seconds; ++i) {
            clock.advance(1000);
            engine.perform_clock();
            engine.loop_game_actions();
        }
    }

    std::vector<int32_t> scores() const
    {
        std::vector<int32_t> result;
        for (const team* side : engine.teams) result.push_back(side->score);
        return result;
    }
};
