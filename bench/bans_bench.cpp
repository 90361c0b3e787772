// Loading the ban list at start-up, for lists of growing length: the time per entry must
// stay flat (linear loading) rather than grow with the list.
// Run: quellith_bench --benchmark_filter=BanList
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "net/server_bans.h"

namespace {

// A bans.txt of `count` distinct addresses in a scratch directory, removed afterwards.
class ban_file {
public:
    explicit ban_file(int64_t count)
    {
        std::random_device random;
        path = std::filesystem::temp_directory_path() / ("quellith-bans-" + std::to_string(random()) + ".txt");
        std::ofstream file(path);
        for (int64_t i = 0; i < count; ++i)
            file << "10." << (i >> 16 & 255) << '.' << (i >> 8 & 255) << '.' << (i & 255) << '\n';
    }
    ~ban_file()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    ban_file(const ban_file&) = delete;
    ban_file& operator=(const ban_file&) = delete;

    std::filesystem::path path;
};

void BM_BanListLoad(benchmark::State& state)
{
    ban_file file(state.range(0));
    for (auto _ : state) {
        auto hosts = load_bans(file.path.string());
        benchmark::DoNotOptimize(hosts.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BanListLoad)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Arg(30000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
