#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <enet/enet.h>

// The server host's limits and the forms in which it names a peer.

inline constexpr size_t SERVER_PEER_COUNT = 32;

// ENet lets a peer make its host allocate up to 32 MiB for one message and hold as much
// again in undelivered data. The largest message the server itself sends is the world
// state (about 30 bytes per active object and 77 per skater: 256 KiB is several thousand
// pucks), and the largest a client legitimately sends is a chat line of a few hundred
// characters, so these caps keep a wide margin while bounding what one peer can cost.
// The packet cap applies to both directions: a bigger incoming message is dropped by
// ENet, a bigger outgoing one is refused like a send to a departed peer.
inline constexpr size_t SERVER_MAXIMUM_PACKET_SIZE = 256 * 1024;
inline constexpr size_t SERVER_MAXIMUM_WAITING_DATA = 1024 * 1024;

// The address as one unsigned number a + 256*b + 65536*c + 16777216*d for a.b.c.d,
// whatever the byte order of the machine.
uint32_t address_number(const ENetAddress& address);

// The number immediately followed by the port: how the console names a peer.
std::string peer_address_text(const ENetAddress& address);
