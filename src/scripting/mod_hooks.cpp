/*
 * Looks up hook and trigger callback rows from the tables in mod_hooks.h and builds callback
 * declarations; a compile-time check keeps every table row at the index of its enum value.
 */
#include "scripting/mod_hooks.h"

#include <cstddef>
#include <iterator>

namespace {

// hook_row and callback_row index the tables by their enums.
constexpr bool rows_in_enum_order()
{
    for (size_t i = 0; i < std::size(MOD_HOOKS); ++i)
        if (static_cast<size_t>(MOD_HOOKS[i].hook) != i) return false;
    for (size_t i = 0; i < std::size(TRIGGER_CALLBACKS); ++i)
        if (static_cast<size_t>(TRIGGER_CALLBACKS[i].kind) != i) return false;
    return true;
}
static_assert(rows_in_enum_order());

} // namespace

const mod_hook_row& hook_row(mod_hook hook)
{
    // Direct indexing is valid only because the static_assert above holds.
    return MOD_HOOKS[static_cast<size_t>(hook)];
}

hook_timing timing_of(const std::string& declaration)
{
    for (const mod_hook_row& row : MOD_HOOKS)
        if (declaration == row.declaration) return row.timing;
    return hook_timing::lifecycle;
}

const trigger_callback_row& callback_row(trigger_callback kind)
{
    return TRIGGER_CALLBACKS[static_cast<size_t>(kind)];
}

std::string trigger_callback_declaration(trigger_callback kind, const std::string& name)
{
    // For example, the player kind with name "goal" gives "void goal(player &this_player)".
    return "void " + name + callback_row(kind).parameters;
}
