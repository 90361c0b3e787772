#include "engine/engine_instance.h"

// The server host (listening, handshake, dispatch, broadcast) arrives with the server work.
bool engine_instance::server_initialize() { return true; }
void engine_instance::server_deinitialize() {}
void engine_instance::server_tick() {}
