#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/constants.h"
#include "scripting/mod_hooks.h"

namespace AngelScript {
class asIScriptEngine;
class asIScriptContext;
class asIScriptFunction;
struct asSMessageInfo;
} // namespace AngelScript

class game_instance;
class player;
class active_object;

// Deepest nesting of script calls. AngelScript's own default is unlimited, so runaway
// recursion would eat memory until the process dies; this fails it fast as a script
// exception instead. Far above what any mod's logic needs.
inline constexpr uint32_t SCRIPT_MAX_CALL_STACK_SIZE = 10000;

// How the last run operation ended.
enum class script_call_outcome {
    completed,
    missing,     // no module, or no function with that declaration
    exception,   // the script raised an exception
    aborted,     // stopped after running past the time limit
    disabled,    // not called: a limit stopped this function earlier in this mod's life
    over_budget, // not called: this pass's budget for calls during play was spent
};

// The script host: owns the AngelScript engine with the registered API, builds the mod
// into the single module "Module" and calls script functions by their declaration.
class scripting_instance {
public:
    game_instance* game = nullptr;
    AngelScript::asIScriptEngine* script_engine = nullptr;
    bool initialized = false;

    // Milliseconds of the process clock a lifecycle call may run, and that all calls
    // during play may run together per pass; 0 leaves that kind of call unbounded.
    int32_t call_time_limit_ms = SCRIPT_CALL_TIME_LIMIT_MS;
    int32_t pass_budget_ms = SCRIPT_PASS_BUDGET_MS;
    script_call_outcome last_outcome = script_call_outcome::completed;
    // Script errors (exceptions and stops by a limit) at any depth since the host started;
    // a caller compares it before and after a call to learn whether anything failed inside.
    int64_t script_errors = 0;
    // Functions stopped by a limit since the host started (each is then disabled).
    int64_t stopped_calls = 0;

    scripting_instance() = default;
    ~scripting_instance();
    scripting_instance(const scripting_instance&) = delete;
    scripting_instance& operator=(const scripting_instance&) = delete;

    bool initialize();
    bool deinitialize();
    // Builds the file (or the default mod when it is missing) into "Module".
    bool load_script(const char* path);

    // Each returns false only when the function is missing.
    bool run_void_function(const std::string& declaration);
    bool run_void_function_int(const std::string& declaration, int value);
    bool run_void_function_string(const std::string& declaration, const std::string& value);
    bool run_void_function_player(const std::string& declaration, player* value);
    bool run_void_function_active_object(const std::string& declaration, active_object* value);

    // The engine's calls into the mod (scripting/mod_hooks.h): a hook, or a trigger callback
    // by the name the mod gave it, with what touched the trigger.
    bool run_hook(mod_hook hook);
    bool run_trigger_callback(const std::string& name, player* skater);
    bool run_trigger_callback(const std::string& name, active_object* object);

    // The mod's function with exactly this declaration, or null (no module, no such function).
    AngelScript::asIScriptFunction* find_function(const std::string& declaration) const;
    // The declarations of the mod's functions called `name`, to tell an author what the
    // script has when the declaration looked for is not there.
    std::vector<std::string> declarations_named(const std::string& name) const;

    // A processing pass begins: calls during play get a fresh budget.
    void begin_pass();

private:
    // Script calls made while another one runs (a hook fired by an engine call the script
    // made) share the outermost call's time, so nesting cannot stretch the limit.
    int32_t call_depth = 0;
    int32_t outermost_call_start_ms = 0;
    int32_t outermost_limit_ms = 0;
    // Left of this pass's budget for calls during play.
    int32_t pass_budget_left_ms = SCRIPT_PASS_BUDGET_MS;
    // Declarations of the functions a limit stopped; emptied when a mod is (re)loaded.
    std::unordered_set<std::string> disabled_functions;
    // Trigger callbacks run on every contact of every pass: a missing one would print its
    // report thousands of times a second and fill the disk. Each is reported once, until
    // the next build of the mod.
    std::set<std::string> reported_missing_callbacks;

    bool run_function(const char* label, const std::string& declaration, hook_timing kind,
                      const std::function<void(AngelScript::asIScriptContext&)>& set_argument,
                      bool is_callback = false);
    // Whether the call may start now; sets last_outcome when it may not.
    bool may_call(const std::string& declaration, hook_timing kind);
    // The time limit of an outermost call of this kind (0: none).
    int32_t limit_for(hook_timing kind) const;
    void execute(AngelScript::asIScriptContext& context, const std::string& declaration, hook_timing kind);
    void report_outcome(AngelScript::asIScriptContext& context, int result, bool expired,
                        const std::string& declaration);
};

// The script engine's message callback: build errors and warnings on the console.
void MessageCallback(const AngelScript::asSMessageInfo* message, void* parameter);
// The script-visible print: the text as it is, no line end added.
void print(const std::string& text);
// Mods are at most a few thousand lines; anything larger is no mod (and a huge or endless
// file cannot stall start-up).
inline constexpr size_t MAX_MOD_FILE_BYTES = 4 * 1024 * 1024;
// True when the path is a regular file of at most MAX_MOD_FILE_BYTES. A FIFO, a device or
// a directory counts as missing; nothing is opened, so nothing can block.
bool file_exists(const std::string& path);
// A mod name is one folder below data/mods/: anything that could name a path elsewhere
// (a separator, a parent reference, a NUL cutting the path short) is no mod.
bool is_plain_mod_name(const std::string& name);
