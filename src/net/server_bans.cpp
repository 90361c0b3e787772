#include "net/server_bans.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

std::vector<uint32_t> load_bans(const std::string& path)
{
    std::vector<uint32_t> hosts;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        in_addr parsed{};
        if (inet_pton(AF_INET, line.c_str(), &parsed) == 1 && !is_banned(hosts, parsed.s_addr))
            hosts.push_back(parsed.s_addr);
    }
    return hosts;
}

bool save_bans(const std::string& path, const std::vector<uint32_t>& hosts)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::trunc);
        for (uint32_t host : hosts) file << dotted_address(host) << '\n';
        file.flush();
        if (!file) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool is_banned(const std::vector<uint32_t>& hosts, uint32_t host)
{
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

std::string dotted_address(uint32_t host)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = host;
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}
