/*
 * Reads and writes the recording layout. parse_recording checks the header, then walks the records
 * in order, checking each one's size, kind, time and first byte before copying it; the first fault
 * stops the walk and discards every entry. recording_writer writes the header on construction and
 * one record per call, with times counted from start_ms.
 */
#include "quellith_client/recording.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/clock.h"
#include "net/protocol.h"

namespace {

// Little-endian: 0x01020304 is written as the bytes 04 03 02 01.
void put_u32(std::ostream& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

// Needs four bytes from `at`; parse_recording checks the lengths before each call.
uint32_t get_u32(std::string_view bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

std::string fault(size_t offset, const std::string& reason)
{
    return "corrupt recording at offset " + std::to_string(offset) + ": " + reason;
}

// The reason a record is unacceptable, or nothing when it is sound.
std::optional<std::string> check_record(uint8_t kind, uint32_t count, std::string_view body, uint32_t time_ms,
                                        uint32_t previous_ms)
{
    // Equal times pass, so two messages received in the same millisecond are accepted.
    if (time_ms < previous_ms)
        return "time goes back from " + std::to_string(previous_ms) + " to " + std::to_string(time_ms) + " ms";
    if (kind == RECORDING_KIND_LINK_LOST) {
        if (count != 0) return "a link record carries " + std::to_string(count) + " bytes";
        return std::nullopt;
    }
    if (kind != RECORDING_KIND_CHANNEL_EVENTS && kind != RECORDING_KIND_CHANNEL_STATE)
        return "unknown record kind " + std::to_string(kind);
    if (count == 0 || count > RECORDING_MAX_MESSAGE) return "message size " + std::to_string(count) + " out of range";
    // count is at least 1 here, so the body has a first byte, which is the message type.
    const uint8_t type = static_cast<uint8_t>(body[0]);
    if (!network_message_to_client(type)) return "message type " + std::to_string(type) + " is not one a server sends";
    return std::nullopt;
}

} // namespace

recording_contents parse_recording(std::string_view bytes)
{
    recording_contents result;
    if (bytes.size() < RECORDING_HEADER_BYTES) {
        result.error = fault(0, "shorter than the header");
        return result;
    }
    if (std::memcmp(bytes.data(), RECORDING_MAGIC, sizeof RECORDING_MAGIC) != 0) {
        result.error = fault(0, "not a recording (wrong signature)");
        return result;
    }
    if (const uint32_t version = get_u32(bytes, 8); version != RECORDING_VERSION) {
        result.error =
            fault(8, "format version " + std::to_string(version) + " is not " + std::to_string(RECORDING_VERSION));
        return result;
    }
    uint32_t previous_ms = 0;
    // Records follow each other with no gaps, so the loop ends without an error only when the last
    // record ends exactly at the end of the data.
    for (size_t at = RECORDING_HEADER_BYTES; at < bytes.size();) {
        if (bytes.size() - at < RECORDING_RECORD_HEADER_BYTES) {
            result.error = fault(at, "record header cut short");
            break;
        }
        recorded_entry entry;
        entry.offset = at;
        entry.time_ms = get_u32(bytes, at);
        entry.kind = static_cast<uint8_t>(bytes[at + 4]);
        const uint32_t count = get_u32(bytes, at + 5);
        const size_t body_at = at + RECORDING_RECORD_HEADER_BYTES;
        // The count is compared with what remains after the header, so body_at + count never
        // passes the end of the data.
        if (count > bytes.size() - body_at) {
            result.error = fault(at, "record of " + std::to_string(count) + " bytes cut short");
            break;
        }
        const std::string_view body = bytes.substr(body_at, count);
        if (std::optional<std::string> reason = check_record(entry.kind, count, body, entry.time_ms, previous_ms)) {
            result.error = fault(at, *reason);
            break;
        }
        entry.bytes.assign(body.begin(), body.end());
        // This is updated only after the record passes, so each record is compared with the last
        // accepted time.
        previous_ms = entry.time_ms;
        result.entries.push_back(std::move(entry));
        at = body_at + count;
    }
    // A damaged file is refused whole: half a match would look like a real one.
    if (!result.error.empty()) result.entries.clear();
    return result;
}

recording_contents read_recording_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        recording_contents result;
        result.error = "cannot read " + path;
        return result;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return parse_recording(bytes.str());
}

recording_writer::recording_writer(std::ostream& out, int32_t start_ms) : out(out), start_ms(start_ms)
{
    // The 12-byte header: the 8 signature bytes, then the version as a little-endian uint32.
    out.write(RECORDING_MAGIC, sizeof RECORDING_MAGIC);
    put_u32(out, RECORDING_VERSION);
}

void recording_writer::message(int32_t now_ms, uint8_t channel, const uint8_t* bytes, size_t count)
{
    // Nothing a reader would refuse is written: empty or oversized messages are dropped.
    if (count == 0 || count > RECORDING_MAX_MESSAGE || channel > RECORDING_KIND_CHANNEL_STATE) return;
    record(now_ms, channel, bytes, count);
}

void recording_writer::link_lost(int32_t now_ms)
{
    // Kind 2 with a zero count is the only link record that check_record accepts.
    record(now_ms, RECORDING_KIND_LINK_LOST, nullptr, 0);
}

void recording_writer::record(int32_t now_ms, uint8_t kind, const uint8_t* bytes, size_t count)
{
    // A negative result, from a now_ms earlier than start_ms, is written as 0.
    const int32_t elapsed = process_clock::elapsed(now_ms, start_ms);
    // Keep times non-decreasing even if a caller's clock stepped back.
    last_time_ms = std::max(last_time_ms, static_cast<uint32_t>(std::max(elapsed, 0)));
    // Time, kind, then count: 4 + 1 + 4 bytes, the nine-byte record header that parse_recording
    // reads.
    put_u32(out, last_time_ms);
    out.put(static_cast<char>(kind));
    put_u32(out, static_cast<uint32_t>(count));
    if (count > 0) out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
}
