// The default mod: a two-team hockey match on a standard rink. The server falls back to
// this file when the configured mod is missing.

// World units: a skater's body has a radius of about 10, a net is 36 wide.
const float RINK_WIDTH = 600.0f;
const float RINK_LENGTH = 1200.0f;
// Spawn height of a skater's lower body: its radius above the ice, plus a little drop.
const float SPAWN_HEIGHT = 10.0f;
const float PI = 3.14159265f;

team@ home;
team@ away;

// Kit colours: each colour is one record, shared by every slot that uses it.
void setup_teams()
{
    color@ white = _engine.create_color(240, 240, 240, 255);
    color@ black = _engine.create_color(20, 20, 20, 255);
    color@ red = _engine.create_color(200, 30, 40, 255);
    color@ blue = _engine.create_color(30, 60, 190, 255);

    @home = _engine.create_team();
    home.set_name("Red");
    home.set_abbreviation("RED");
    home.set_spawn(0.0f, SPAWN_HEIGHT, -RINK_LENGTH / 8.0f, 0.0f);
    home.set_color_shirt(red);
    home.set_color_pants(black);
    home.set_color_gloves(red);
    home.set_color_hat(red);
    home.set_color_stick(white);
    home.set_color_net(red);

    @away = _engine.create_team();
    away.set_name("Blue");
    away.set_abbreviation("BLU");
    away.set_spawn(0.0f, SPAWN_HEIGHT, RINK_LENGTH / 8.0f, PI);
    away.set_color_shirt(blue);
    away.set_color_pants(black);
    away.set_color_gloves(blue);
    away.set_color_hat(blue);
    away.set_color_stick(white);
    away.set_color_net(blue);
}

// Playing positions: spawn distance from the team's spawn centre and the direction of it,
// relative to the way the team faces. The teams' centres spawn 60 apart at centre ice;
// goalies in front of their own nets.
void add_position(string name, string abbreviation, float distance, float angle)
{
    position@ place = _engine.create_position();
    place.set_name(name);
    place.set_abbreviation(abbreviation);
    place.set_spawn(distance, angle);
}

void setup_positions()
{
    add_position("Center", "C", 120.0f, 0.0f);
    add_position("Left Wing", "LW", 130.0f, 1.0f);
    add_position("Right Wing", "RW", 130.0f, -1.0f);
    add_position("Left Defense", "LD", 90.0f, 2.6f);
    add_position("Right Defense", "RD", 90.0f, -2.6f);
    add_position("Goalie", "G", 350.0f, PI);
}

// Per-player columns of the player list. "G" and "A" receive goals and assists.
void add_statistic(string name, string abbreviation)
{
    statistic@ column = _engine.create_statistic();
    column.set_name(name);
    column.set_abbreviation(abbreviation);
}

void setup_statistics()
{
    add_statistic("Goals", "G");
    add_statistic("Assists", "A");
}

// ---------------------------------------------------------------------------------------
// The arena: rink boards and glass, nets, props. Built once, from _initialize(), on a
// rink of RINK_WIDTH by RINK_LENGTH centred on the origin with the ice at height 0.
// ---------------------------------------------------------------------------------------
void build_arena()
{
}

void _initialize()
{
    print("Default mod: setting up the match\n");
    _engine.set_map_size(RINK_WIDTH, RINK_LENGTH);
    setup_teams();
    setup_positions();
    setup_statistics();
    build_arena();
}

void _deinitialize()
{
    @home = null;
    @away = null;
}

void _start_game()
{
}

void _start_round()
{
}

void _start_play()
{
}

void _end_round()
{
}

void _end_game()
{
}

void _team_point()
{
}
