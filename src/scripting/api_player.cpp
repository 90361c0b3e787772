#include <angelscript.h>

#include "net/client.h"
#include "objects/player.h"
#include "scripting/api_binding.h"
#include "scripting/script_api.h"

using namespace AngelScript;

namespace {

// The script receives a reference, which may never be null: a skater without a client
// (none is made that way on the server, but a script must not crash the process if one
// ever is) ends the script call with an exception instead.
client* client_of(player* skater)
{
    if (!skater->_client) {
        if (asIScriptContext* context = asGetActiveContext()) context->SetException("The player has no client");
        return nullptr;
    }
    return skater->_client;
}

} // namespace

void register_player_members(asIScriptEngine* engine)
{
    const char* type = "player";
    register_field<&player::id>(engine, type, "int", "id");
    register_handle_field<&player::_client>(engine, type, "client", "_client");
    register_method<&player::super_jump>(engine, type, "void super_jump()");
    register_method<&player::eliminate>(engine, type, "void eliminate()");
    register_method<&player::uneliminate>(engine, type, "void uneliminate()");
    register_function<&client_of>(engine, type, "client &get_client()");
}
