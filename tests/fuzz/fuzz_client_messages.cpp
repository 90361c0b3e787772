// The server's reading of whatever a connection may send: every incoming message type
// (identification, input, enter and leave requests, chat) and every other byte string.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    network_packet packet = packet_of(data, size);
    client_message decoded = decode_client_message(packet);
    if (packet.read_position > packet.getDataSize()) __builtin_trap();
    check_reencoding_is_stable(decoded, decode_client_message);
    return 0;
}
