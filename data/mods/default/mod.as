// The default mod: a two-team hockey match on a standard rink. The server falls back to
// this file when the configured mod is missing.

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
    home.set_spawn(0.0, 1.0, -12.0, 0.0);
    home.set_color_shirt(red);
    home.set_color_pants(black);
    home.set_color_gloves(red);
    home.set_color_hat(red);
    home.set_color_stick(white);
    home.set_color_net(red);

    @away = _engine.create_team();
    away.set_name("Blue");
    away.set_abbreviation("BLU");
    away.set_spawn(0.0, 1.0, 12.0, 3.14159265);
    away.set_color_shirt(blue);
    away.set_color_pants(black);
    away.set_color_gloves(blue);
    away.set_color_hat(blue);
    away.set_color_stick(white);
    away.set_color_net(blue);
}

// Playing positions: spawn distance from the team's spawn centre and the direction of it,
// relative to the way the team faces.
void add_position(string name, string abbreviation, float distance, float angle)
{
    position@ place = _engine.create_position();
    place.set_name(name);
    place.set_abbreviation(abbreviation);
    place.set_spawn(distance, angle);
}

void setup_positions()
{
    add_position("Center", "C", 2.0, 0.0);
    add_position("Left Wing", "LW", 4.0, 0.9);
    add_position("Right Wing", "RW", 4.0, -0.9);
    add_position("Left Defense", "LD", 5.0, 2.6);
    add_position("Right Defense", "RD", 5.0, -2.6);
    add_position("Goalie", "G", 10.0, 3.14159265);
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
// The arena: rink boards and glass, nets, props. Built once, from _initialize().
// ---------------------------------------------------------------------------------------
void build_arena()
{
}

void _initialize()
{
    print("Default mod: setting up the match\n");
    _engine.set_map_size(30.0, 60.0);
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
