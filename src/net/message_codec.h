#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "net/network_packet.h"
#include "net/protocol.h"

// How a message's layout becomes bytes and back. Every message struct (net/messages.h,
// net/listings.h) states its layout once, in a static `layout(visitor, message)`:
//
//   v.plain(field)                 a field at a fixed place, in order
//   v.tag(TAG, field)              an entry of the tagged list, always written
//   v.tag_if(condition, TAG, f)    written only when the condition holds
//   v.tag(TAG, optional_field)     written only when the optional holds a value
//   v.tag_each(TAG, vector)        one entry per element (the world state's records)
//
// Plain fields come first; a message with `TAGGED = true` ends with NETWORK_DATA_END.
// The writer walks the layout once. The reader reads the plain fields, then takes tags
// in any order until the end marker or the first short read: a repeated tag overwrites,
// a tag the message does not define carries no value, and a value cut short by the end
// of the data is not taken (the field keeps what it had).

namespace wire {

// Answers every layout call with nothing, so a type can be asked whether it has a layout.
struct layout_probe {
    template <class T>
    void plain(T&)
    {}
    template <class T>
    void tag(uint8_t, T&)
    {}
    template <class T>
    void tag_if(bool, uint8_t, T&)
    {}
    template <class T>
    void tag_each(uint8_t, T&)
    {}
};

template <class T>
concept has_layout = requires(layout_probe& probe, T& value)
{
    T::layout(probe, value);
};

template <class T>
concept tagged_message = requires
{
    requires T::TAGGED;
};

template <class T>
concept arithmetic = std::is_arithmetic_v<T>;

// One value in its wire type.
template <arithmetic T>
void put(network_packet& packet, T value)
{
    packet << value;
}
inline void put(network_packet& packet, const std::string& text)
{
    packet << text;
}
inline void put(network_packet& packet, const std::wstring& text)
{
    packet << text;
}
template <class T, size_t N>
void put(network_packet& packet, const std::array<T, N>& values);
template <arithmetic T>
void put(network_packet& packet, const std::vector<T>& values);
template <has_layout T>
void put(network_packet& packet, const T& record);

template <arithmetic T>
void get(network_packet& packet, T& value)
{
    packet >> value;
}
inline void get(network_packet& packet, std::string& text)
{
    packet >> text;
}
inline void get(network_packet& packet, std::wstring& text)
{
    packet >> text;
}
template <class T, size_t N>
void get(network_packet& packet, std::array<T, N>& values);
template <arithmetic T>
void get(network_packet& packet, std::vector<T>& values);
template <has_layout T>
void get(network_packet& packet, T& record);

template <class T, size_t N>
void put(network_packet& packet, const std::array<T, N>& values)
{
    for (const T& value : values) put(packet, value);
}

template <class T, size_t N>
void get(network_packet& packet, std::array<T, N>& values)
{
    for (T& value : values) get(packet, value);
}

// A counted run of numbers: an int32 count n, then n values.
template <arithmetic T>
void put(network_packet& packet, const std::vector<T>& values)
{
    packet << static_cast<int32_t>(values.size());
    for (T value : values) put(packet, value);
}

template <arithmetic T>
void get(network_packet& packet, std::vector<T>& values)
{
    int32_t count = 0;
    packet >> count;
    values.clear();
    if (!packet) return;
    // The count is checked against the bytes present before anything is sized from it.
    if (count < 0 || static_cast<size_t>(count) > packet.remaining() / sizeof(T)) {
        packet.is_valid = false;
        return;
    }
    values.resize(static_cast<size_t>(count));
    for (T& value : values) get(packet, value);
}

// Walks a layout writing every field; conditions and optionals decide which tags go out.
class value_writer {
public:
    explicit value_writer(network_packet& packet) : packet(packet) {}

    template <class T>
    void plain(const T& value)
    {
        put(packet, value);
    }
    template <class T>
    void tag(uint8_t tag, const T& value)
    {
        packet << tag;
        put(packet, value);
    }
    template <class T>
    void tag(uint8_t tag, const std::optional<T>& value)
    {
        if (value) this->tag(tag, *value);
    }
    template <class T>
    void tag_if(bool condition, uint8_t tag, const T& value)
    {
        if (condition) this->tag(tag, value);
    }
    template <class T>
    void tag_each(uint8_t tag, const std::vector<T>& values)
    {
        for (const T& value : values) this->tag(tag, value);
    }

private:
    network_packet& packet;
};

// Walks a layout reading its plain fields only.
class plain_reader {
public:
    explicit plain_reader(network_packet& packet) : packet(packet) {}

    template <class T>
    void plain(T& value)
    {
        get(packet, value);
    }
    template <class T>
    void tag(uint8_t, T&)
    {}
    template <class T>
    void tag_if(bool, uint8_t, T&)
    {}
    template <class T>
    void tag_each(uint8_t, T&)
    {}

private:
    network_packet& packet;
};

// Walks a layout reading the value of one tag that was just read from the packet.
class tag_reader {
public:
    tag_reader(network_packet& packet, uint8_t wanted) : packet(packet), wanted(wanted) {}

    template <class T>
    void plain(T&)
    {}
    template <class T>
    void tag(uint8_t tag, T& value)
    {
        if (tag != wanted) return;
        T read{};
        get(packet, read);
        if (packet) value = std::move(read);
    }
    template <class T>
    void tag(uint8_t tag, std::optional<T>& value)
    {
        if (tag != wanted) return;
        T read{};
        get(packet, read);
        if (packet) value = std::move(read);
    }
    template <class T>
    void tag_if(bool, uint8_t tag, T& value)
    {
        this->tag(tag, value);
    }
    template <class T>
    void tag_each(uint8_t tag, std::vector<T>& values)
    {
        if (tag != wanted) return;
        T read{};
        get(packet, read);
        if (packet) values.push_back(std::move(read));
    }

private:
    network_packet& packet;
    uint8_t wanted;
};

template <has_layout T>
void put(network_packet& packet, const T& record)
{
    value_writer writer(packet);
    T::layout(writer, record);
}

template <has_layout T>
void get(network_packet& packet, T& record)
{
    plain_reader reader(packet);
    T::layout(reader, record);
}

} // namespace wire

// The message as a fresh packet: type byte, fields, and the end marker of a tagged list.
template <class M>
network_packet build_message(const M& message)
{
    network_packet packet;
    packet << M::TYPE;
    wire::value_writer writer(packet);
    M::layout(writer, message);
    if constexpr (wire::tagged_message<M>) packet << static_cast<uint8_t>(NETWORK_DATA_END);
    return packet;
}

// Reads the fields of M from the packet's read position (the type byte already read).
// Fields missing from a short packet keep their values. Returns the packet's validity:
// false when the message was cut short, including a tagged list without its end marker.
template <class M>
bool parse_message_body(network_packet& packet, M& message)
{
    wire::plain_reader plain(packet);
    M::layout(plain, message);
    if constexpr (wire::tagged_message<M>) {
        // Every pass consumes at least the tag byte, so the loop ends with the data.
        while (packet) {
            uint8_t tag = NETWORK_DATA_END;
            packet >> tag;
            if (!packet || tag == NETWORK_DATA_END) break;
            wire::tag_reader reader(packet, tag);
            M::layout(reader, message);
        }
    }
    return packet.is_valid;
}

// Reads the type byte and, when it is M's, the fields. False when the type differs or
// the message was cut short.
template <class M>
bool parse_message(network_packet& packet, M& message)
{
    uint8_t type = 0;
    packet >> type;
    if (!packet || type != M::TYPE) return false;
    return parse_message_body(packet, message);
}
