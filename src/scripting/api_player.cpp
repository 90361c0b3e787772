#include <angelscript.h>

#include "net/client.h"
#include "objects/player.h"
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
    engine->RegisterObjectProperty(type, "int id", asOFFSET(player, id));
    engine->RegisterObjectProperty(type, "client @_client", asOFFSET(player, _client));
    engine->RegisterObjectMethod(type, "void super_jump()", asMETHOD(player, super_jump), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void eliminate()", asMETHOD(player, eliminate), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "void uneliminate()", asMETHOD(player, uneliminate), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "client &get_client()", asFUNCTION(client_of), asCALL_CDECL_OBJLAST);
}
