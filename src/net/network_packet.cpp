/*
 * A growable byte buffer with a read cursor and a sticky validity flag: the << operators append
 * values and the >> operators consume them from read_position. Integers travel big-endian, float
 * and double little-endian, and strings as a uint32 count followed by the bytes, or for wide
 * strings by UTF-16 units padded to four bytes each. Each read first passes checkSize or
 * read_wide_count, which clear is_valid once a read would run past the end. From then on numeric
 * reads leave their target unchanged and string reads leave it empty, until clear resets the
 * buffer, cursor and flag.
 */
#include "net/network_packet.h"

#include <bit>
#include <cstring>
#include <cwchar>
#include <type_traits>

#include "common/text.h"

namespace {

// UTF-16 units of one wide character: wchar_t holds whole code points here, while the
// wire counts 16-bit units, so a character beyond the basic plane travels as a pair.
// Values that are no character at all go out as U+FFFD.
template <class Sink>
void for_each_utf16_unit(wchar_t character, Sink sink)
{
    uint32_t code = code_point_of(character);
    if (code <= 0xFFFF) {
        sink(code);
    } else if (code <= 0x10FFFF) {
        // For U+1F600: 0x1F600 - 0x10000 = 0xF600, giving a high unit of 0xD800 + 0x3D = 0xD83D
        // and a low unit of 0xDC00 + 0x200 = 0xDE00.
        code -= 0x10000;
        sink(0xD800 + (code >> 10));
        sink(0xDC00 + (code & 0x3FF));
    } else {
        // utf16_length counts this as one unit too, so the prefix and the written units stay
        // equal.
        sink(0xFFFD);
    }
}

uint32_t utf16_length(const wchar_t* text, size_t length)
{
    uint32_t units = 0;
    // Counts with the same expansion the writer uses, so the count prefix always matches the units
    // written.
    for (size_t i = 0; i < length; ++i) for_each_utf16_unit(text[i], [&](uint32_t) { ++units; });
    return units;
}

} // namespace

const uint8_t* network_packet::onSend(size_t& size)
{
    size = getDataSize();
    return getData();
}

void network_packet::onReceive(const void* bytes, size_t count)
{
    // Received bytes go after whatever the packet already holds; the read cursor does not move.
    append(bytes, count);
}

void network_packet::append(const void* bytes, size_t count)
{
    // A null pointer or a zero count does nothing, so an empty packet's nullptr from getData can
    // be passed back in.
    if (!bytes || count == 0) return;
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    data.insert(data.end(), first, first + count);
}

void network_packet::clear()
{
    data.clear();
    read_position = 0;
    is_valid = true;
}

const uint8_t* network_packet::getData() const
{
    return data.empty() ? nullptr : data.data();
}

size_t network_packet::getDataSize() const
{
    return data.size();
}

bool network_packet::endOfPacket() const
{
    // A cursor past the end counts as the end; remaining relies on this to avoid an unsigned wrap.
    return read_position >= data.size();
}

size_t network_packet::remaining() const
{
    return endOfPacket() ? 0 : data.size() - read_position;
}

bool network_packet::checkSize(size_t count)
{
    // Sticky: once a check fails, every later check fails, even for a count of 0.
    is_valid = is_valid && count <= remaining();
    return is_valid;
}

template <class T>
void network_packet::write_big_endian(T value)
{
    using unsigned_type = std::make_unsigned_t<T>;
    // Shifting the unsigned form keeps negative values defined: int16_t -2 goes out as FF FE and
    // reads back as -2.
    unsigned_type bits = static_cast<unsigned_type>(value);
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * (sizeof(T) - 1 - i)));
    append(bytes, sizeof(T));
}

template <class T>
bool network_packet::read_big_endian(T& value)
{
    if (!checkSize(sizeof(T))) return false;
    using unsigned_type = std::make_unsigned_t<T>;
    unsigned_type bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits = static_cast<unsigned_type>((bits << 8) | data[read_position + i]);
    value = static_cast<T>(bits);
    read_position += sizeof(T);
    return true;
}

template <class T>
void network_packet::write_little_endian(T value)
{
    using bits_type = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    bits_type bits = std::bit_cast<bits_type>(value);
    uint8_t bytes[sizeof(T)];
    // Least significant byte first: 1.0f, with bits 0x3F800000, goes out as 00 00 80 3F.
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    append(bytes, sizeof(T));
}

template <class T>
bool network_packet::read_little_endian(T& value)
{
    if (!checkSize(sizeof(T))) return false;
    using bits_type = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    bits_type bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<bits_type>(data[read_position + i]) << (8 * i);
    value = std::bit_cast<T>(bits);
    read_position += sizeof(T);
    return true;
}

network_packet& network_packet::operator<<(bool value)
{
    // One byte, 1 or 0; the reader takes any nonzero byte as true.
    return *this << static_cast<uint8_t>(value ? 1 : 0);
}
network_packet& network_packet::operator<<(int8_t value)
{
    return *this << static_cast<uint8_t>(value);
}
network_packet& network_packet::operator<<(uint8_t value)
{
    append(&value, 1);
    return *this;
}
network_packet& network_packet::operator<<(int16_t value)
{
    write_big_endian(value);
    return *this;
}
network_packet& network_packet::operator<<(uint16_t value)
{
    write_big_endian(value);
    return *this;
}
network_packet& network_packet::operator<<(int32_t value)
{
    write_big_endian(value);
    return *this;
}
network_packet& network_packet::operator<<(uint32_t value)
{
    write_big_endian(value);
    return *this;
}
network_packet& network_packet::operator<<(float value)
{
    write_little_endian(value);
    return *this;
}
network_packet& network_packet::operator<<(double value)
{
    write_little_endian(value);
    return *this;
}

network_packet& network_packet::operator<<(const char* text)
{
    return *this << std::string(text ? text : "");
}

network_packet& network_packet::operator<<(const std::string& text)
{
    *this << static_cast<uint32_t>(text.size());
    // The count is the byte length, and no terminator is written.
    append(text.data(), text.size());
    return *this;
}

network_packet& network_packet::operator<<(const wchar_t* text)
{
    return *this << std::wstring(text ? text : L"");
}

network_packet& network_packet::operator<<(const std::wstring& text)
{
    // The prefix counts UTF-16 units, not characters: "a" followed by U+1F600 has size 2 but 3
    // units, so 4 + 12 bytes.
    const uint32_t units = utf16_length(text.data(), text.size());
    *this << units;
    // Every unit goes out as a big-endian uint32 with the upper half zero. The buffer grows
    // once for the whole string and the units are written in place: a chat line relayed to
    // every peer is on the server's hot path.
    size_t at = data.size();
    // Sized from the same count as the prefix, so the lambda fills exactly the new bytes.
    data.resize(at + 4 * static_cast<size_t>(units));
    for (wchar_t character : text)
        for_each_utf16_unit(character, [&](uint32_t unit) {
            data[at] = 0;
            data[at + 1] = 0;
            data[at + 2] = static_cast<uint8_t>(unit >> 8);
            data[at + 3] = static_cast<uint8_t>(unit);
            at += 4;
        });
    return *this;
}

network_packet& network_packet::operator>>(bool& value)
{
    uint8_t byte = 0;
    *this >> byte;
    if (is_valid) value = byte != 0;
    return *this;
}

network_packet& network_packet::operator>>(int8_t& value)
{
    uint8_t byte = 0;
    if (read_big_endian(byte)) value = static_cast<int8_t>(byte);
    return *this;
}

network_packet& network_packet::operator>>(uint8_t& value)
{
    read_big_endian(value);
    return *this;
}
network_packet& network_packet::operator>>(int16_t& value)
{
    read_big_endian(value);
    return *this;
}
network_packet& network_packet::operator>>(uint16_t& value)
{
    read_big_endian(value);
    return *this;
}
network_packet& network_packet::operator>>(int32_t& value)
{
    read_big_endian(value);
    return *this;
}
network_packet& network_packet::operator>>(uint32_t& value)
{
    read_big_endian(value);
    return *this;
}
network_packet& network_packet::operator>>(float& value)
{
    read_little_endian(value);
    return *this;
}
network_packet& network_packet::operator>>(double& value)
{
    read_little_endian(value);
    return *this;
}

network_packet& network_packet::operator>>(std::string& text)
{
    uint32_t count = 0;
    *this >> count;
    // Emptied even when the read fails, so a cut string reads as empty instead of keeping an old
    // value.
    text.clear();
    // The count is checked against the bytes actually present before anything is sized
    // from it, so a hostile count cannot make us allocate.
    if (count > 0 && checkSize(count)) {
        text.assign(reinterpret_cast<const char*>(data.data() + read_position), count);
        read_position += count;
    }
    return *this;
}

uint32_t network_packet::read_wide_count()
{
    uint32_t count = 0;
    *this >> count;
    // Each unit takes four bytes; dividing the bytes left (instead of multiplying the
    // count) keeps the check exact for every count up to 2^32 - 1.
    if (count == 0) return 0;
    is_valid = is_valid && count <= remaining() / 4;
    // A count that does not fit reads as 0 with is_valid false, so callers get an empty string
    // rather than a partial one.
    return is_valid ? count : 0;
}

network_packet& network_packet::operator>>(std::wstring& text)
{
    const uint32_t count = read_wide_count();
    text.clear();
    if (count == 0) return *this;
    // read_wide_count checked that all the units are there: read them straight from the
    // buffer, keeping the low 16 bits of each.
    text.resize(count);
    const uint8_t* unit = data.data() + read_position;
    // Surrogate pairs are not recombined: U+1F600 reads back as two wchar_t values, 0xD83D and
    // 0xDE00.
    for (uint32_t i = 0; i < count; ++i, unit += 4) text[i] = static_cast<wchar_t>(unit[2] << 8 | unit[3]);
    read_position += 4 * count;
    return *this;
}

// Copies into a fixed buffer of capacity characters, keeping at most capacity - 1 and terminating.
// The cursor skips the full count so the next field lines up. On a zero count or a failed check
// the buffer is left as it was, not even terminated.
void network_packet::read_terminated(char* text, size_t capacity)
{
    uint32_t count = 0;
    *this >> count;
    if (count == 0 || !checkSize(count)) return;
    // With count 10 and capacity 8, seven bytes are kept, text[7] becomes '\0', and the cursor
    // still advances by 10.
    size_t kept = count < capacity - 1 ? count : capacity - 1;
    std::memcpy(text, data.data() + read_position, kept);
    text[kept] = '\0';
    read_position += count;
}

void network_packet::read_terminated(wchar_t* text, size_t capacity)
{
    uint32_t count = read_wide_count();
    if (count == 0) return;
    size_t kept = count < capacity - 1 ? count : capacity - 1;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t unit = 0;
        *this >> unit;
        // Units past kept are still read and dropped, so the cursor ends after the whole string.
        if (i < kept) text[i] = static_cast<wchar_t>(unit & 0xFFFF);
    }
    text[kept] = L'\0';
}
