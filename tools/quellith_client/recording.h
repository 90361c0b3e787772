#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "net/message_send.h"

// A recording of what a client received from a server, so a match can be watched again.
// Shared by the headless client and the web viewer. The layout (docs/recording.md):
//
//   header  8 bytes  "QLTHREC\n"
//           uint32   format version (RECORDING_VERSION)
//   then records, each:
//           uint32   milliseconds since the recording started (never decreasing)
//           uint8    kind: 0 or 1 a message received on that channel, 2 the link was lost
//           uint32   byte count of what follows (0 for kind 2; 1 to RECORDING_MAX_MESSAGE)
//           bytes    the message exactly as it arrived, pad byte included
//
// Integers are little-endian. A reader checks every record before anything is replayed,
// so a cut or damaged file is refused as a whole, naming the offset of the first fault.

inline constexpr char RECORDING_MAGIC[8] = {'Q', 'L', 'T', 'H', 'R', 'E', 'C', '\n'};
inline constexpr uint32_t RECORDING_VERSION = 1;
inline constexpr size_t RECORDING_HEADER_BYTES = 12;
inline constexpr size_t RECORDING_RECORD_HEADER_BYTES = 9;
// Far above the largest world state a full server sends; a larger count is damage.
inline constexpr uint32_t RECORDING_MAX_MESSAGE = 1u << 20;

enum : uint8_t {
    RECORDING_KIND_CHANNEL_EVENTS = 0,
    RECORDING_KIND_CHANNEL_STATE = 1,
    RECORDING_KIND_LINK_LOST = 2,
};

struct recorded_entry {
    uint32_t time_ms = 0;
    uint8_t kind = RECORDING_KIND_CHANNEL_EVENTS;
    std::vector<uint8_t> bytes;
    size_t offset = 0; // of the record in the file
};

struct recording_contents {
    std::vector<recorded_entry> entries;
    std::string error; // empty when the whole file was sound
};

// Checks and splits a whole recording held in memory.
recording_contents parse_recording(std::string_view bytes);
// Reads and parses a file; a file that cannot be read is an error too.
recording_contents read_recording_file(const std::string& path);

// Writes a recording to a stream: the header at once, then one record per call. Times are
// the caller's clock; the first call's origin is the moment given at construction.
class recording_writer {
public:
    recording_writer(std::ostream& out, int32_t start_ms);

    void message(int32_t now_ms, uint8_t channel, const uint8_t* bytes, size_t count);
    // A message as the server sends it (on its own channel, with the pad byte that ends
    // every message), for recordings made by hand.
    template <class Message>
    void server_message(int32_t now_ms, const Message& message)
    {
        network_packet packet = build_message(message);
        packet << static_cast<uint8_t>(0);
        this->message(now_ms, network_message_info_of(Message::TYPE).channel, packet.getData(), packet.getDataSize());
    }
    void link_lost(int32_t now_ms);
    void flush() { out.flush(); }
    bool good() const { return static_cast<bool>(out); }

private:
    void record(int32_t now_ms, uint8_t kind, const uint8_t* bytes, size_t count);

    std::ostream& out;
    int32_t start_ms;
    uint32_t last_time_ms = 0;
};
