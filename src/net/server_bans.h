#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Banned IPv4 addresses, kept in the working directory one dotted address a line, so an
// operator can read and edit the list and a ban outlives a restart.
inline constexpr const char* SERVER_BANS_FILE = "bans.txt";

// Addresses are held as ENet holds them (network byte order). Lines that are not an IPv4
// address are skipped, and so are repeats; a missing file is an empty list, and so is one
// that cannot be read (a line names why). Linear in the file's length.
std::vector<uint32_t> load_bans(const std::string& path);

// Writes the whole list to a temporary file beside `path`, syncs it to disk, renames it
// over `path` and syncs the directory, so neither a crash nor a power loss mid-write loses
// the list. False when any of that fails, and when a file is there that cannot be read (it
// was never loaded, so it is left as it is rather than replaced).
bool save_bans(const std::string& path, const std::vector<uint32_t>& hosts);

bool is_banned(const std::vector<uint32_t>& hosts, uint32_t host);

// "a.b.c.d" for an address in network byte order.
std::string dotted_address(uint32_t host);
