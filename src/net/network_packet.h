#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The byte buffer every message is built in and parsed from: a growable array, a read
// cursor and a validity flag. Integers travel big-endian, float and double little-endian
// (the mixed order is part of the wire format), strings as a uint32 byte count and the
// bytes, wide strings as a uint32 count of UTF-16 units and each unit as a uint32.
//
// Extraction never throws and never reads outside the buffer: the first extraction that
// finds too few bytes clears `is_valid`, leaves its destination as it was (strings come
// back empty), and every later extraction fails the same way. A chain of reads is
// checked once at its end through the conversion to bool.
class network_packet {
public:
    std::vector<uint8_t> data;
    uint32_t read_position = 0;
    bool is_valid = true;

    network_packet() = default;
    network_packet(const network_packet&) = default;
    network_packet(network_packet&&) = default;
    network_packet& operator=(const network_packet&) = default;
    network_packet& operator=(network_packet&&) = default;
    virtual ~network_packet() = default;

    // Hooks for a transport that wraps the buffer; the server sends and receives through
    // getData, getDataSize and append directly.
    virtual const uint8_t* onSend(size_t& size);
    virtual void onReceive(const void* bytes, size_t count);

    void append(const void* bytes, size_t count);
    void clear();
    const uint8_t* getData() const;
    size_t getDataSize() const;
    bool endOfPacket() const;
    explicit operator bool() const { return is_valid; }

    // Bytes not yet read.
    size_t remaining() const;
    // Keeps the packet valid only while `count` more bytes can be read; never wraps.
    bool checkSize(size_t count);

    network_packet& operator<<(bool value);
    network_packet& operator<<(int8_t value);
    network_packet& operator<<(uint8_t value);
    network_packet& operator<<(int16_t value);
    network_packet& operator<<(uint16_t value);
    network_packet& operator<<(int32_t value);
    network_packet& operator<<(uint32_t value);
    network_packet& operator<<(float value);
    network_packet& operator<<(double value);
    network_packet& operator<<(const char* text);
    network_packet& operator<<(const std::string& text);
    network_packet& operator<<(const wchar_t* text);
    network_packet& operator<<(const std::wstring& text);

    network_packet& operator>>(bool& value);
    network_packet& operator>>(int8_t& value);
    network_packet& operator>>(uint8_t& value);
    network_packet& operator>>(int16_t& value);
    network_packet& operator>>(uint16_t& value);
    network_packet& operator>>(int32_t& value);
    network_packet& operator>>(uint32_t& value);
    network_packet& operator>>(float& value);
    network_packet& operator>>(double& value);
    network_packet& operator>>(std::string& text);
    network_packet& operator>>(std::wstring& text);

    // Zero-terminated forms. They take the array itself rather than a bare pointer, so a
    // received count can never write past the caller's storage: a longer string is cut
    // to fit (the whole string is still consumed) and the result is always terminated.
    template <size_t N>
    network_packet& operator>>(char (&text)[N])
    {
        static_assert(N > 0);
        read_terminated(text, N);
        return *this;
    }
    template <size_t N>
    network_packet& operator>>(wchar_t (&text)[N])
    {
        static_assert(N > 0);
        read_terminated(text, N);
        return *this;
    }

private:
    void read_terminated(char* text, size_t capacity);
    void read_terminated(wchar_t* text, size_t capacity);
    // Reads a wide string's count and checks that every unit is there; 0 when not.
    uint32_t read_wide_count();
    template <class T>
    void write_big_endian(T value);
    template <class T>
    bool read_big_endian(T& value);
    template <class T>
    void write_little_endian(T value);
    template <class T>
    bool read_little_endian(T& value);
};
