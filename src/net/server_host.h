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

// A peer that has not identified itself this long after connecting is disconnected, so
// peers that never play cannot hold the player slots (or keep receiving world states).
inline constexpr int32_t SERVER_IDENTIFICATION_DEADLINE_MS = 10 * 1000;

// At shutdown every peer is told, and the host waits for the acknowledgements at most
// this many services of this many milliseconds (200 ms in all), so a fleet's rolling
// restart neither leaves players to time out nor hangs on one that does not answer.
inline constexpr int SERVER_SHUTDOWN_SERVICE_ROUNDS = 20;
inline constexpr enet_uint32 SERVER_SHUTDOWN_SERVICE_MS = 10;

// Peers of the host that are connected or on their way in or out.
size_t connected_peer_count(const ENetHost* host);

// The address as one unsigned number a + 256*b + 65536*c + 16777216*d for a.b.c.d,
// whatever the byte order of the machine.
uint32_t address_number(const ENetAddress& address);

// The number immediately followed by the port: how the console names a peer.
std::string peer_address_text(const ENetAddress& address);
