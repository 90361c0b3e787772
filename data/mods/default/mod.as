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

// Boards about a skater's height, glass twice that again above them. Both are thick
// enough that the fastest shot (a puck moves up to about 5 a step) cannot skip them.
const float BOARD_HEIGHT = 22.0f;
const float BOARD_THICKNESS = 4.0f;
const float GLASS_HEIGHT = 44.0f;
const float GLASS_THICKNESS = 4.0f;
// Rounded corners: the radius of the arc and the number of straight steps that draw it.
const float CORNER_RADIUS = 170.0f;
const float CORNER_SEGMENTS = 10.0f;
// Each goal line stands this far in from its end boards; the nets sit on them.
const float GOAL_LINE_FROM_END = 66.0f;
const float NET_WIDTH = 36.0f;
const float NET_HEIGHT = 24.0f;
const float NET_DEPTH = 22.0f;
const float NET_TUBE_RADIUS = 1.0f;
// The puck: a flat prism 3.5 across and 2 high, light next to a stick blade. It is
// dropped from a little above the ice and settles within a few passes.
const float PUCK_RADIUS = 2.0f;
const float PUCK_LENGTH = 2.0f;
const float PUCK_MASS = 0.02f;
const float PUCK_DROP_HEIGHT = 3.0f;

net@ home_net;
net@ away_net;

// The ice: one plane for skaters and pucks, one for sticks (which never touch the first).
void build_ice()
{
    physics_object@ ice = _physics.create_plane(0, 1, 0, 0);
    ice.collision_group = COLLISION_GROUP_GROUND;
    ice.set_space(_physics.space_ground);

    physics_object@ stick_ice = _physics.create_plane(0, 1, 0, 0);
    stick_ice.collision_group = COLLISION_GROUP_GROUND;
    stick_ice.set_space(_physics.space_ground_stick);
}

// Boards (pucks knock on them) with glass standing on top (pucks ring on it).
void build_walls()
{
    environment_object@ boards = _engine.create_rounded_container(0.0f, BOARD_HEIGHT / 2.0f, 0.0f,
        RINK_WIDTH, BOARD_HEIGHT, RINK_LENGTH, BOARD_THICKNESS, CORNER_RADIUS, CORNER_SEGMENTS, 1);
    boards.set_color(235, 235, 235, 255);

    environment_object@ glass = _engine.create_rounded_container(0.0f, BOARD_HEIGHT + GLASS_HEIGHT / 2.0f, 0.0f,
        RINK_WIDTH, GLASS_HEIGHT, RINK_LENGTH, GLASS_THICKNESS, CORNER_RADIUS, CORNER_SEGMENTS, 2);
    glass.set_color(200, 225, 240, 60);
}

// A net on each goal line, its mouth toward centre ice: the home team defends the one
// at negative z (where its goalie starts), the away team the other.
void build_nets()
{
    float goal_line = RINK_LENGTH / 2.0f - GOAL_LINE_FROM_END;
    @home_net = _engine.create_net_square(0.0f, 0.0f, -goal_line, NET_WIDTH, NET_HEIGHT, NET_DEPTH, NET_TUBE_RADIUS, 0.0f);
    home_net.set_team(home);
    @away_net = _engine.create_net_square(0.0f, 0.0f, goal_line, NET_WIDTH, NET_HEIGHT, NET_DEPTH, NET_TUBE_RADIUS, PI);
    away_net.set_team(away);
}

void build_arena()
{
    build_ice();
    build_walls();
    build_nets();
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
    @home_net = null;
    @away_net = null;
}

void _start_game()
{
}

void _start_round()
{
}

// Every faceoff starts from a fresh puck at centre ice (play's start clears the old one).
void _start_play()
{
    _engine.create_active_puck(0.0f, PUCK_DROP_HEIGHT, 0.0f, PUCK_RADIUS, PUCK_LENGTH, PUCK_MASS);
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
