// What a connection may send, read and then handled by the server as it would be off the
// wire: identification, input, enter and leave requests, chat and administrator commands,
// and every other byte string. An input is a short conversation: its messages are
// separated by MESSAGE_SEPARATOR, so one input can identify, enter gameplay, steer the
// skater and give commands. Each message is decoded on its own (the reading must stay in
// bounds and re-encode stably), then handed to the server from a real loopback peer,
// followed by an engine pass; the world must stay finite throughout.
#include <cstring>
#include <string_view>

#include "fuzz_server.h"
#include "fuzz_support.h"

namespace {

constexpr std::string_view MESSAGE_SEPARATOR = "#MSG";
// A longer conversation teaches nothing a shorter one does not, and costs a pass each.
constexpr int MAXIMUM_MESSAGES = 32;

void check_decoding(const uint8_t* data, size_t size)
{
    network_packet packet = packet_of(data, size);
    client_message decoded = decode_client_message(packet);
    if (packet.read_position > packet.getDataSize()) __builtin_trap();
    check_reencoding_is_stable(decoded, decode_client_message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_server::in_scratch_dir working;
    fuzz_server& server = fuzz_server::get();
    server.start_input();
    const uint8_t* end = data + size;
    for (int count = 0; count < MAXIMUM_MESSAGES; ++count) {
        const void* found =
            memmem(data, static_cast<size_t>(end - data), MESSAGE_SEPARATOR.data(), MESSAGE_SEPARATOR.size());
        const uint8_t* stop = found ? static_cast<const uint8_t*>(found) : end;
        const size_t length = static_cast<size_t>(stop - data);
        check_decoding(data, length);
        server.receive(data, length);
        if (!found) break;
        data = stop + MESSAGE_SEPARATOR.size();
    }
    return 0;
}
