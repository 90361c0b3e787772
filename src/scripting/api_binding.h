#pragma once
#include <angelscript.h>

#include <string>
#include <type_traits>

#include "scripting/script_handle.h"

// How the script API reaches engine records through their shells (script_handle.h).
// Every record a script can be left holding after the engine removed it is a "kept"
// kind, named below; its script type is the shell, and each method and property of it
// is bound through a wrapper that looks the record up first. Long-lived objects (the
// engine, the physics world, the game, spaces) stay plain uncounted references.

class game_object;
class active_object;
class environment_object;
class physics_material;
class physics_object;
class player;
class net;
class color;
class team;
class position;
class client;
class statistic;
class bot;

template <class Record>
struct kept_record;

#define QUELLITH_KEPT_RECORD(type)                                                                                     \
    template <>                                                                                                        \
    struct kept_record<type> {                                                                                         \
        static constexpr const char* kind = #type;                                                                     \
    };
QUELLITH_KEPT_RECORD(game_object)
QUELLITH_KEPT_RECORD(active_object)
QUELLITH_KEPT_RECORD(environment_object)
QUELLITH_KEPT_RECORD(physics_material)
QUELLITH_KEPT_RECORD(physics_object)
QUELLITH_KEPT_RECORD(player)
QUELLITH_KEPT_RECORD(net)
QUELLITH_KEPT_RECORD(color)
QUELLITH_KEPT_RECORD(team)
QUELLITH_KEPT_RECORD(position)
QUELLITH_KEPT_RECORD(client)
QUELLITH_KEPT_RECORD(statistic)
QUELLITH_KEPT_RECORD(bot)
#undef QUELLITH_KEPT_RECORD

template <class T>
concept kept = requires
{
    kept_record<T>::kind;
};

// Ends the running script call with the exception text (no-op outside a script call).
void raise_script_exception(const std::string& text);

// The record behind a shell, or null after raising "<kind> was removed".
template <kept Record>
Record* live_record(script_shell* shell)
{
    if (shell && shell->target()) return static_cast<Record*>(shell->target());
    raise_script_exception(std::string(kept_record<Record>::kind) + (shell ? " was removed" : " is null"));
    return nullptr;
}

// The shell scripts see for a record (made on first use); null for null.
template <kept Record>
script_shell* shell_of(Record* record)
{
    return record ? record->script.shell_for(record) : nullptr;
}

// One C++ value as the script passes and receives it. Kept records cross as shells,
// everything else as it is. `valid` checks an argument before the call (and raises the
// script exception when it is not); `in` and `out` convert.
template <class T>
struct script_side {
    using type = T;
    static bool valid(const T&) { return true; }
    static T in(T value) { return value; }
    static T out(T value) { return value; }
};

// A string the script passes by value ("string name") for a C++ parameter taking a const
// reference: the wrapper receives the value the declaration promises and lends it on.
template <>
struct script_side<const std::string&> {
    using type = std::string;
    static bool valid(const std::string&) { return true; }
    static const std::string& in(const std::string& value) { return value; }
};

template <>
struct script_side<void> {
    using type = void;
};

template <kept Record>
struct script_side<Record*> {
    using type = script_shell*;
    static bool valid(script_shell* shell) { return live_record<Record>(shell) != nullptr; }
    static Record* in(script_shell* shell) { return static_cast<Record*>(shell->target()); }
    static script_shell* out(Record* record) { return shell_of(record); }
};

template <kept Record>
struct script_side<Record&> {
    using type = script_shell*;
    static bool valid(script_shell* shell) { return live_record<Record>(shell) != nullptr; }
    static Record& in(script_shell* shell) { return *static_cast<Record*>(shell->target()); }
};

// A script method bound to a member function: the object and every kept argument are
// checked before the call, so a removed record never reaches engine code.
template <auto Method>
struct method_binding;

template <class Record, class Result, class... Args, Result (Record::*Method)(Args...)>
struct method_binding<Method> {
    using script_result = typename script_side<Result>::type;

    static script_result call(typename script_side<Args>::type... args, typename script_side<Record*>::type self)
    {
        if (!script_side<Record*>::valid(self) || !(script_side<Args>::valid(args) && ...)) return script_result();
        Record* record = script_side<Record*>::in(self);
        if constexpr (std::is_void_v<Result>)
            (record->*Method)(script_side<Args>::in(args)...);
        else
            return script_side<Result>::out((record->*Method)(script_side<Args>::in(args)...));
    }
};

// The same for a free function whose first parameter is the object.
template <auto Function>
struct function_binding;

template <class Record, class Result, class... Args, Result (*Function)(Record*, Args...)>
struct function_binding<Function> {
    using script_result = typename script_side<Result>::type;

    static script_result call(typename script_side<Args>::type... args, typename script_side<Record*>::type self)
    {
        if (!script_side<Record*>::valid(self) || !(script_side<Args>::valid(args) && ...)) return script_result();
        Record* record = script_side<Record*>::in(self);
        if constexpr (std::is_void_v<Result>)
            Function(record, script_side<Args>::in(args)...);
        else
            return script_side<Result>::out(Function(record, script_side<Args>::in(args)...));
    }
};

// A field of a kept record as a script property: value fields read and write, record
// pointers read only (the engine relies on them) and hand out a counted handle.
template <auto Field>
struct field_binding;

template <class Record, class Value, Value Record::*Field>
struct field_binding<Field> {
    static Value get(script_shell* self)
    {
        Record* record = live_record<Record>(self);
        return record ? record->*Field : Value();
    }

    static void set(Value value, script_shell* self)
    {
        if (Record* record = live_record<Record>(self)) record->*Field = value;
    }

    static script_shell* get_handle(script_shell* self)
    {
        Record* record = live_record<Record>(self);
        script_shell* shell = record ? shell_of(record->*Field) : nullptr;
        if (shell) shell->add_ref(); // a returned handle carries its own reference
        return shell;
    }

    // A handle argument arrives with a reference the callee owns: released on every path.
    static void set_handle(script_shell* value, script_shell* self)
    {
        using Target = std::remove_pointer_t<Value>;
        Record* record = live_record<Record>(self);
        if (record && (!value || live_record<Target>(value)))
            record->*Field = value ? live_record<Target>(value) : nullptr;
        if (value) value->release();
    }
};

// Registration helpers, so each API file lists declarations and targets only.
template <auto Method>
int register_method(AngelScript::asIScriptEngine* engine, const char* type, const char* declaration)
{
    using namespace AngelScript; // asFUNCTION names its helpers unqualified
    return engine->RegisterObjectMethod(type, declaration, asFUNCTION(method_binding<Method>::call),
                                        asCALL_CDECL_OBJLAST);
}

template <auto Function>
int register_function(AngelScript::asIScriptEngine* engine, const char* type, const char* declaration)
{
    using namespace AngelScript; // asFUNCTION names its helpers unqualified
    return engine->RegisterObjectMethod(type, declaration, asFUNCTION(function_binding<Function>::call),
                                        asCALL_CDECL_OBJLAST);
}

// "int id" becomes the accessor pair "int get_id() property" / "void set_id(int) property":
// scripts read and assign `x.id` as a plain member.
template <auto Field>
void register_field(AngelScript::asIScriptEngine* engine, const char* type, const std::string& value_type,
                    const std::string& name)
{
    using namespace AngelScript; // asFUNCTION names its helpers unqualified
    std::string getter = value_type + " get_" + name + "() property";
    std::string setter = "void set_" + name + "(" + value_type + ") property";
    engine->RegisterObjectMethod(type, getter.c_str(), asFUNCTION(field_binding<Field>::get), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod(type, setter.c_str(), asFUNCTION(field_binding<Field>::set), asCALL_CDECL_OBJLAST);
}

// "physics_object @_physics_object" becomes "physics_object @get__physics_object() property":
// scripts read it as a member, and a script that assigns it gets a build error.
template <auto Field>
void register_handle_field(AngelScript::asIScriptEngine* engine, const char* type, const std::string& handle_type,
                           const std::string& name)
{
    using namespace AngelScript; // asFUNCTION names its helpers unqualified
    std::string getter = handle_type + " @get_" + name + "() property";
    engine->RegisterObjectMethod(type, getter.c_str(), asFUNCTION(field_binding<Field>::get_handle),
                                 asCALL_CDECL_OBJLAST);
}

// The same, assignable: for the links a script may set (a client's team and position),
// never for records the engine owns through the field.
template <auto Field>
void register_assignable_handle_field(AngelScript::asIScriptEngine* engine, const char* type,
                                      const std::string& handle_type, const std::string& name)
{
    using namespace AngelScript; // asFUNCTION names its helpers unqualified
    register_handle_field<Field>(engine, type, handle_type, name);
    std::string setter = "void set_" + name + "(" + handle_type + " @) property";
    engine->RegisterObjectMethod(type, setter.c_str(), asFUNCTION(field_binding<Field>::set_handle),
                                 asCALL_CDECL_OBJLAST);
}

// Makes `type` a kept kind: counted, and its references are shells.
void register_kept_type(AngelScript::asIScriptEngine* engine, const char* type);
