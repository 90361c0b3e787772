// The packet's extractors on their own, in any sequence: the first byte says how many
// extractions follow, the next bytes which ones, the rest is the packet. Checks that the
// cursor never passes the end, that invalidity is sticky, and that a failed fixed-size
// read leaves its destination alone.
#include <cstring>
#include <string>

#include "fuzz_support.h"

namespace {

template <class T>
void extract_fixed(network_packet& packet, T sentinel)
{
    const bool was_valid = packet.is_valid;
    T value = sentinel;
    packet >> value;
    if (was_valid && !packet.is_valid && std::memcmp(&value, &sentinel, sizeof value) != 0) __builtin_trap();
    if (!was_valid && packet.is_valid) __builtin_trap();
}

void extract(network_packet& packet, uint8_t operation)
{
    switch (operation % 14) {
    case 0:
        extract_fixed<bool>(packet, true);
        break;
    case 1:
        extract_fixed<int8_t>(packet, 0x5A);
        break;
    case 2:
        extract_fixed<uint8_t>(packet, 0xA5);
        break;
    case 3:
        extract_fixed<int16_t>(packet, 0x1234);
        break;
    case 4:
        extract_fixed<uint16_t>(packet, 0x4321);
        break;
    case 5:
        extract_fixed<int32_t>(packet, 0x12345678);
        break;
    case 6:
        extract_fixed<uint32_t>(packet, 0x87654321u);
        break;
    case 7:
        extract_fixed<float>(packet, 1.5f);
        break;
    case 8:
        extract_fixed<double>(packet, -2.25);
        break;
    case 9: {
        std::string text;
        packet >> text;
        if (!packet && !text.empty()) __builtin_trap();
        break;
    }
    case 10: {
        std::wstring text;
        packet >> text;
        if (!packet && !text.empty()) __builtin_trap();
        break;
    }
    case 11: {
        char text[6] = {};
        packet >> text;
        if (text[5] != 0) __builtin_trap();
        break;
    }
    case 12: {
        wchar_t text[3] = {};
        packet >> text;
        if (text[2] != 0) __builtin_trap();
        break;
    }
    default: {
        std::vector<float> values;
        wire::get(packet, values);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    size_t operations = data[0] % 32;
    if (size < 1 + operations) return 0;
    network_packet packet = packet_of(data + 1 + operations, size - 1 - operations);
    for (size_t i = 0; i < operations; ++i) {
        extract(packet, data[1 + i]);
        if (packet.read_position > packet.getDataSize()) __builtin_trap();
    }
    return 0;
}
