#include "scripting/scripting_instance.h"

#include <angelscript.h>
#include <scriptbuilder.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <cstdio>
#include <filesystem>

#include "app/game_instance.h"
#include "common/clock.h"
#include "common/console.h"
#include "common/metrics.h"
#include "common/regular_file.h"
#include "common/text.h"
#include "engine/engine_instance.h"
#include "objects/active_object.h"
#include "objects/player.h"
#include "scripting/api_binding.h"
#include "scripting/script_api.h"
#include "scripting/script_time_limit.h"

using namespace AngelScript;

namespace {

constexpr const char* BANNER = "===============================";
constexpr const char* MODULE_NAME = "Module";
constexpr const char* DEFAULT_MOD_PATH = "data/mods/default/mod.as";
constexpr const char* CORRECT_ERRORS = "Please correct the errors in the script and try again.";

const char* message_type_word(asEMsgType type)
{
    switch (type) {
    case asMSGTYPE_ERROR:
        return "ERR ";
    case asMSGTYPE_WARNING:
        return "WARN";
    default:
        return "INFO";
    }
}

// Where the script raised the exception: the innermost script function, its section (the
// mod file, or an included one) and the line, so the author need not guess which call failed.
// The builder names sections by absolute path; below the working directory the path is
// shortened to the form the build messages use (data/mods/<mod>/mod.as).
std::string exception_location(asIScriptContext& context)
{
    const char* section_name = nullptr;
    const int line = context.GetExceptionLineNumber(nullptr, &section_name);
    std::string section = section_name ? section_name : "?";
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string() + "/";
    if (!error && section.starts_with(here)) section.erase(0, here.size());
    const asIScriptFunction* function = context.GetExceptionFunction();
    const std::string declaration = function ? function->GetDeclaration(true, false, true) : "?";
    return "The exception was raised in '" + declaration + "' of " + section + ", line " + std::to_string(line) + ".";
}

// Adds one file's text to the module being built, under its absolute path as the builder
// names sections it loads itself (script messages show that name).
int add_section(CScriptBuilder& builder, const std::string& path, const std::string& text)
{
    const std::string section = std::filesystem::absolute(path).lexically_normal().string();
    return builder.AddSectionFromMemory(section.c_str(), text.data(), static_cast<unsigned int>(text.size()));
}

// Included files are read like the mod itself, relative to the including file as the
// builder does by default, so an include cannot block the build either.
int include_mod_file(const char* include, const char* from, CScriptBuilder* builder, void*)
{
    std::string path = include;
    const std::string including = from;
    const size_t slash = including.find_last_of("/\\");
    if (path.find_first_of("/\\") != 0 && path.find(':') == std::string::npos && slash != std::string::npos)
        path = including.substr(0, slash + 1) + path;
    const regular_file source = read_regular_file(path, MAX_MOD_FILE_BYTES);
    if (source.status != regular_file_status::read) {
        console_line("Can't include '" + path + "': " + regular_file_problem(source, MAX_MOD_FILE_BYTES));
        return -1;
    }
    return add_section(*builder, path, source.text);
}

// The mod's file, or the default mod's when the mod's is missing or cannot serve: only a
// regular file of sane size is read, so a FIFO or a device in its place cannot block.
int add_mod_file(CScriptBuilder& builder, const std::string& path)
{
    regular_file source = read_regular_file(path, MAX_MOD_FILE_BYTES);
    std::string used = path;
    if (source.status != regular_file_status::read) {
        if (source.status != regular_file_status::missing)
            console_line("Ignoring '" + path + "': " + regular_file_problem(source, MAX_MOD_FILE_BYTES));
        source = read_regular_file(DEFAULT_MOD_PATH, MAX_MOD_FILE_BYTES);
        used = DEFAULT_MOD_PATH;
    }
    if (source.status != regular_file_status::read) {
        // Nothing added: the empty module still builds, and every call reports its function missing.
        console_line("Mod not found and default mod not found");
        return 0;
    }
    return add_section(builder, used, source.text);
}

} // namespace

scripting_instance::~scripting_instance()
{
    if (script_engine) script_engine->ShutDownAndRelease();
}

bool scripting_instance::initialize()
{
    console_line(BANNER);
    console_line("Initializing Scripting...");
    console_line(BANNER);

    if (script_engine) script_engine->ShutDownAndRelease();
    script_engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    script_engine->SetMessageCallback(asFUNCTION(MessageCallback), nullptr, asCALL_CDECL);
    script_engine->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, SCRIPT_MAX_CALL_STACK_SIZE);
    // Line cues only where loops turn: the time limit's callback runs there and nowhere
    // else, which makes it cheap (see script_time_limit.h).
    script_engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, true);
    RegisterStdString(script_engine);
    RegisterScriptMath(script_engine);
    script_engine->RegisterGlobalFunction("void print(string &in)", asFUNCTION(print), asCALL_CDECL);
    register_script_api(script_engine, *this);

    initialized = true;
    return true;
}

bool scripting_instance::deinitialize()
{
    console_line(BANNER);
    console_line("De-Initializing Scripting...");
    console_line(BANNER);
    if (script_engine) script_engine->ShutDownAndRelease();
    script_engine = nullptr;
    initialized = false;
    return true;
}

bool scripting_instance::load_script(const char* path)
{
    console_line(std::string("Executing Script ") + path + "...");
    disabled_functions.clear(); // a reloaded mod starts with every function callable
    if (!script_engine) {
        console_line("Unrecoverable error while starting a new module.");
        return false;
    }

    reported_missing_callbacks.clear();
    CScriptBuilder builder;
    int result = builder.StartNewModule(script_engine, MODULE_NAME);
    if (result < 0) {
        console_line("Unrecoverable error while starting a new module.");
        return false;
    }

    builder.SetIncludeCallback(include_mod_file, nullptr);
    result = add_mod_file(builder, path);
    if (result < 0) {
        console_line(CORRECT_ERRORS);
        return false;
    }
    if (builder.BuildModule() < 0) {
        console_line(CORRECT_ERRORS);
        return false;
    }
    console_line("Script Run Complete...");
    return true;
}

asIScriptFunction* scripting_instance::find_function(const std::string& declaration) const
{
    asIScriptModule* module = script_engine ? script_engine->GetModule(MODULE_NAME, asGM_ONLY_IF_EXISTS) : nullptr;
    return module ? module->GetFunctionByDecl(declaration.c_str()) : nullptr;
}

std::vector<std::string> scripting_instance::declarations_named(const std::string& name) const
{
    std::vector<std::string> found;
    asIScriptModule* module = script_engine ? script_engine->GetModule(MODULE_NAME, asGM_ONLY_IF_EXISTS) : nullptr;
    if (!module) return found;
    for (asUINT i = 0; i < module->GetFunctionCount(); ++i) {
        asIScriptFunction* function = module->GetFunctionByIndex(i);
        if (name == function->GetName()) found.emplace_back(function->GetDeclaration(true, false, true));
    }
    return found;
}

bool scripting_instance::run_function(const char* label, const std::string& declaration, hook_timing kind,
                                      const std::function<void(asIScriptContext&)>& set_argument, bool is_callback)
{
    asIScriptFunction* function = find_function(declaration);
    if (!function && is_callback && !reported_missing_callbacks.insert(declaration).second) {
        last_outcome = script_call_outcome::missing;
        return false;
    }
    // A function not called now (stopped earlier, or over this pass's budget) prints
    // nothing: a callback fires on every contact, and its stop was reported once.
    if (function && !may_call(declaration, kind)) return true;

    console_line(BANNER);
    console_line(label + declaration);
    console_line(BANNER);

    if (!function) {
        console_line("The script must have the function '" + declaration + "'. Please add it and try again.");
        last_outcome = script_call_outcome::missing;
        return false;
    }

    // A context of its own for every call, so a callback fired from inside another script
    // call (a trigger during a physics step the script caused) never disturbs that call.
    asIScriptContext* context = script_engine->CreateContext();
    context->Prepare(function);
    if (set_argument) set_argument(*context);
    execute(*context, declaration, kind);
    context->Release();
    return true;
}

void scripting_instance::begin_pass()
{
    pass_budget_left_ms = pass_budget_ms;
}

bool scripting_instance::may_call(const std::string& declaration, hook_timing kind)
{
    // A function a limit stopped once would most likely be stopped again, costing the
    // match its whole limit each time: it stays off until the mod is reloaded.
    if (disabled_functions.count(declaration)) {
        last_outcome = script_call_outcome::disabled;
        return false;
    }
    // Outermost calls during play wait for the next pass once this one's budget is spent;
    // nested calls run on the time of the call that made them.
    if (call_depth == 0 && kind == hook_timing::during_play && pass_budget_ms > 0 && pass_budget_left_ms <= 0) {
        last_outcome = script_call_outcome::over_budget;
        return false;
    }
    return true;
}

int32_t scripting_instance::limit_for(hook_timing kind) const
{
    if (kind == hook_timing::lifecycle) return call_time_limit_ms;
    if (pass_budget_ms <= 0) return 0;
    return pass_budget_left_ms;
}

void scripting_instance::execute(asIScriptContext& context, const std::string& declaration, hook_timing kind)
{
    int32_t start_ms = process_clock::now();
    const int64_t started_us = process_clock::now_us();
    if (call_depth == 0) {
        outermost_call_start_ms = start_ms;
        outermost_limit_ms = limit_for(kind);
    }
    script_time_limit limit(context, outermost_call_start_ms, outermost_limit_ms);
    ++call_depth;
    int result = context.Execute();
    --call_depth;
    if (call_depth == 0 && kind == hook_timing::during_play)
        pass_budget_left_ms -= process_clock::elapsed(process_clock::now(), start_ms);
    // Only outermost calls count as time: a nested call's time is inside its caller's.
    if (call_depth == 0) server_metrics_now().script_call_finished(process_clock::now_us() - started_us);
    report_outcome(context, result, limit.expired(), declaration);
}

void scripting_instance::report_outcome(asIScriptContext& context, int result, bool expired,
                                        const std::string& declaration)
{
    last_outcome = script_call_outcome::completed;
    if (result == asEXECUTION_EXCEPTION) {
        const char* text = context.GetExceptionString();
        console_line(std::string("An exception '") + (text ? text : "") +
                     "' occurred. Please correct the code and try again.");
        console_line(exception_location(context));
        last_outcome = script_call_outcome::exception;
        server_metrics_now().script_exceptions.add();
        ++script_errors;
    } else if (expired) {
        console_line("The script function '" + declaration + "' ran longer than " + std::to_string(outermost_limit_ms) +
                     " ms and was stopped. It is not called again until the mod is reloaded.");
        last_outcome = script_call_outcome::aborted;
        disabled_functions.insert(declaration);
        server_metrics_now().script_calls_stopped.add();
        ++stopped_calls;
        ++script_errors;
    }
}

bool scripting_instance::run_void_function(const std::string& declaration)
{
    return run_function("Script Function: ", declaration, timing_of(declaration), nullptr);
}

bool scripting_instance::run_void_function_int(const std::string& declaration, int value)
{
    return run_function("Script Function (int): ", declaration, timing_of(declaration),
                        [value](asIScriptContext& context) { context.SetArgDWord(0, static_cast<asDWORD>(value)); });
}

bool scripting_instance::run_void_function_string(const std::string& declaration, const std::string& value)
{
    // The context copies the string into the call's own argument.
    return run_function(
        "Script Function (string): ", declaration, timing_of(declaration),
        [&value](asIScriptContext& context) { context.SetArgObject(0, const_cast<std::string*>(&value)); });
}

// Trigger callbacks run during play. The script receives the record's shell, so a skater
// or puck it keeps fails safely once the engine has removed it.
bool scripting_instance::run_void_function_player(const std::string& declaration, player* value)
{
    return run_function(
        callback_row(trigger_callback::player).label, declaration, hook_timing::during_play,
        [value](asIScriptContext& context) { context.SetArgObject(0, shell_of(value)); }, true);
}

bool scripting_instance::run_void_function_active_object(const std::string& declaration, active_object* value)
{
    return run_function(
        callback_row(trigger_callback::active_object).label, declaration, hook_timing::during_play,
        [value](asIScriptContext& context) { context.SetArgObject(0, shell_of(value)); }, true);
}

bool scripting_instance::run_hook(mod_hook hook)
{
    const mod_hook_row& row = hook_row(hook);
    return run_function("Script Function: ", row.declaration, row.timing, nullptr);
}

bool scripting_instance::run_trigger_callback(const std::string& name, player* skater)
{
    return run_void_function_player(trigger_callback_declaration(trigger_callback::player, name), skater);
}

bool scripting_instance::run_trigger_callback(const std::string& name, active_object* object)
{
    return run_void_function_active_object(trigger_callback_declaration(trigger_callback::active_object, name), object);
}

void MessageCallback(const asSMessageInfo* message, void* parameter)
{
    const char* type = message_type_word(message->type);
    if (game && game->engine) {
        game->engine->add_chat_line(wide_std_string(std::string(message->section) + " (" +
                                                    std::to_string(message->row) + ":" + std::to_string(message->col) +
                                                    ") : " + type + " : " + message->message));
    }
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, " (%d, %d) : ", message->row, message->col);
    console_line(std::string(message->section) + prefix + type + " : " + message->message);
}

void print(const std::string& text)
{
    console_print(text);
}

bool file_exists(const std::string& path)
{
    return is_regular_file_within(path, MAX_MOD_FILE_BYTES);
}

bool is_plain_mod_name(const std::string& name)
{
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}
