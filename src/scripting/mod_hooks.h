#pragma once
#include <string>

// The mod's entry points: the hooks the engine calls as a match goes on, and the trigger
// callbacks a mod names for its objects. A mod defines each with exactly the declaration
// given here; the live server and --check-mod look functions up by these same texts.

// How long a call may run: a lifecycle hook has the lifecycle limit, while the hooks
// during play share the processing pass's budget with every other call during play.
enum class hook_timing { lifecycle, during_play };

enum class mod_hook { initialize, deinitialize, start_game, start_round, start_play, team_point, end_round, end_game };

struct mod_hook_row {
    mod_hook hook;
    const char* declaration;
    hook_timing timing;
};

inline constexpr mod_hook_row MOD_HOOKS[] = {
    {mod_hook::initialize, "void _initialize()", hook_timing::lifecycle},
    {mod_hook::deinitialize, "void _deinitialize()", hook_timing::lifecycle},
    {mod_hook::start_game, "void _start_game()", hook_timing::lifecycle},
    {mod_hook::start_round, "void _start_round()", hook_timing::lifecycle},
    {mod_hook::start_play, "void _start_play()", hook_timing::lifecycle},
    {mod_hook::team_point, "void _team_point()", hook_timing::during_play},
    {mod_hook::end_round, "void _end_round()", hook_timing::during_play},
    {mod_hook::end_game, "void _end_game()", hook_timing::during_play},
};

const mod_hook_row& hook_row(mod_hook hook);

// How long a call of the function with this declaration may run: a hook's own timing,
// the lifecycle limit for any other function called by name (tools and tests).
hook_timing timing_of(const std::string& declaration);

// A trigger callback receives what touched the trigger: the skater (its stick or its
// body), or the active object. Callbacks run during play.
enum class trigger_callback { player, active_object };

struct trigger_callback_row {
    trigger_callback kind;
    const char* parameters; // the declaration is "void <name>" and these
    const char* label;      // the console's line before the call names the function after it
};

inline constexpr trigger_callback_row TRIGGER_CALLBACKS[] = {
    {trigger_callback::player, "(player &this_player)", "Script Function (player): "},
    {trigger_callback::active_object, "(active_object &this_active_object)", "Script Function: "},
};

const trigger_callback_row& callback_row(trigger_callback kind);

// The declaration a callback of that name must have.
std::string trigger_callback_declaration(trigger_callback kind, const std::string& name);
