// The client-side decoder of everything the server sends (listings, world state, game
// actions, chat...), fed arbitrary bytes as a hostile or broken server would send them.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    network_packet packet = packet_of(data, size);
    server_message decoded = decode_server_message(packet);
    if (packet.read_position > packet.getDataSize()) __builtin_trap();
    check_reencoding_is_stable(decoded, decode_server_message);
    return 0;
}
