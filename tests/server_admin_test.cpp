#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.h"
#include "net/client.h"
#include "net/server_admin.h"
#include "net/server_bans.h"
#include "support/test_client.h"

namespace {

using notices = std::vector<std::wstring>;

// Kick, ban and the password lockout, with an administrator and a guest over loopback.
class server_admin : public quiet_server_test {
protected:
    scoped_work_dir work_dir;
    std::optional<loopback_server> server{std::in_place};
    std::unique_ptr<test_client> boss;
    std::unique_ptr<test_client> guest;

    engine_instance& engine() { return server->engine(); }

    void SetUp() override
    {
        quiet_server_test::SetUp();
        boss = joined("boss");
        guest = joined("guest");
        engine().get_client_by_id(boss->id())->admin = true;
    }

    std::unique_ptr<test_client> joined(const std::string& name) { return joined_client(*server, name, false); }

    // Sends a line and returns the notices that `listener` heard.
    notices say(test_client& speaker, const std::wstring& line, test_client& listener)
    {
        listener.clear();
        speaker.send(chat_to_server_message{line});
        speaker.pump(40);
        listener.pump(20);
        notices heard;
        for (const chat_to_client_message& message : listener.all<chat_to_client_message>())
            heard.push_back(message.text);
        return heard;
    }

    static std::wstring last_notice(const test_client& listener)
    {
        const std::vector<chat_to_client_message> heard = listener.all<chat_to_client_message>();
        return heard.empty() ? L"" : heard.back().text;
    }

    static std::string file_text(const char* path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

} // namespace

TEST_F(server_admin, PasswordGuessingLocksTheAddressForAMinuteAcrossReconnects)
{
    for (int i = 0; i < ADMIN_MAXIMUM_FAILED_ATTEMPTS; ++i)
        EXPECT_EQ(say(*guest, L"/admin guess" + std::to_wstring(i), *boss), notices{L"guest - Invalid Password"});

    // Locked: even the right password gets the same answer and no right.
    EXPECT_EQ(say(*guest, L"/admin 80417", *boss), notices{L"guest - Invalid Password"});
    EXPECT_FALSE(engine().get_client_by_id(guest->id())->admin);

    // A new connection from the same address is still locked out.
    guest->disconnect();
    guest = joined("guest");
    server->clock.advance(ADMIN_LOCKOUT_MS - 1);
    EXPECT_EQ(say(*guest, L"/admin 80417", *boss), notices{L"guest - Invalid Password"});
    EXPECT_FALSE(engine().get_client_by_id(guest->id())->admin);

    // Another address is not affected by the lockout.
    auto elsewhere = std::make_unique<test_client>(*server, 0, "127.0.0.2");
    elsewhere->identify("elsewhere");
    EXPECT_EQ(say(*elsewhere, L"/admin 80417", *boss), notices{L"elsewhere Admin"});

    server->clock.advance(1);
    EXPECT_EQ(say(*guest, L"/admin 80417", *boss), notices{L"guest Admin"});
    EXPECT_TRUE(engine().get_client_by_id(guest->id())->admin);
}

TEST_F(server_admin, FewerWrongPasswordsThanTheLimitDoNotLock)
{
    for (int i = 0; i < ADMIN_MAXIMUM_FAILED_ATTEMPTS - 1; ++i) say(*guest, L"/admin wrong", *boss);
    EXPECT_EQ(say(*guest, L"/admin 80417", *boss), notices{L"guest Admin"});
}

TEST_F(server_admin, KickEndsTheClientsConnection)
{
    const int32_t guest_id = guest->id();
    EXPECT_EQ(say(*boss, L"/kick " + std::to_wstring(guest_id), *boss), notices{L"boss - Kicked guest"});
    EXPECT_TRUE(guest->pump_until([&] { return guest->disconnected(); }));
    EXPECT_EQ(last_notice(*guest), L"boss - Kicked guest"); // heard before the connection ended
    boss->pump(20);
    EXPECT_EQ(engine().get_client_by_id(guest_id), nullptr);
    EXPECT_EQ(engine().clients.size(), 1u);
    EXPECT_TRUE(engine().banned_hosts.empty());

    // A kick is no ban: the same address joins again.
    auto back = joined("guest");
    EXPECT_NE(back->id(), 0);
}

TEST_F(server_admin, BanRefusesTheAddressAndOutlivesARestart)
{
    EXPECT_EQ(say(*boss, L"/ban " + std::to_wstring(guest->id()), *boss), notices{L"boss - Banned guest"});
    EXPECT_TRUE(guest->pump_until([&] { return guest->disconnected(); }));
    EXPECT_EQ(last_notice(*guest), L"boss - Banned guest");
    EXPECT_EQ(file_text(SERVER_BANS_FILE), "127.0.0.1\n");

    // Loopback is one address: a new connection from it is refused before identification.
    auto again = std::make_unique<test_client>(*server);
    EXPECT_TRUE(again->pump_until([&] { return again->disconnected(); }));
    EXPECT_EQ(again->count<request_identification_message>(), 0u);
    EXPECT_EQ(engine().clients.size(), 1u);

    // Banning the same address twice keeps one line.
    auto still_here = engine().get_client_by_id(boss->id());
    ASSERT_NE(still_here, nullptr);
    say(*boss, L"/ban " + std::to_wstring(boss->id()), *boss);
    EXPECT_EQ(file_text(SERVER_BANS_FILE), "127.0.0.1\n");

    // A restarted server reads the list.
    boss.reset();
    guest.reset();
    again.reset();
    server.reset();
    server.emplace();
    auto after_restart = std::make_unique<test_client>(*server);
    EXPECT_TRUE(after_restart->pump_until([&] { return after_restart->disconnected(); }));
    EXPECT_EQ(after_restart->count<request_identification_message>(), 0u);
}

TEST(server_bans, ListRoundTripsThroughTheFile)
{
    scoped_work_dir work_dir;
    EXPECT_TRUE(load_bans("bans.txt").empty()); // no file: nobody banned
    std::ofstream("bans.txt") << "10.0.0.1\n\nnot an address\n192.168.1.20\r\n10.0.0.1\n";
    std::vector<uint32_t> hosts = load_bans("bans.txt");
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(dotted_address(hosts[0]), "10.0.0.1");
    EXPECT_EQ(dotted_address(hosts[1]), "192.168.1.20");
    ASSERT_TRUE(save_bans("bans.txt", hosts));
    EXPECT_EQ(load_bans("bans.txt"), hosts);
    EXPECT_FALSE(std::ifstream("bans.txt.tmp").good()); // renamed into place
    EXPECT_FALSE(save_bans("no/such/dir/bans.txt", hosts));
}

TEST(server_bans, LongListKeepsFirstOccurrencesInOrder)
{
    scoped_work_dir work_dir;
    std::vector<uint32_t> written;
    {
        std::ofstream file("bans.txt");
        for (uint32_t i = 1; i <= 5000; ++i) {
            const std::string address = "10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256);
            file << address << "\n";
            if (i % 3 == 0) file << "10.1.0.1\n"; // repeats of the first line are dropped
        }
    }
    const std::vector<uint32_t> hosts = load_bans("bans.txt");
    ASSERT_EQ(hosts.size(), 5000u);
    EXPECT_EQ(dotted_address(hosts.front()), "10.1.0.1");
    EXPECT_EQ(dotted_address(hosts.back()), "10.1.19.136");
    ASSERT_TRUE(save_bans("bans.txt", hosts));
    EXPECT_EQ(load_bans("bans.txt"), hosts);
}

// Anything but a regular file under the list's name is no list: start-up must not block on
// a FIFO, and the operator hears why nobody is banned.
TEST(server_bans, FileThatIsNoRegularFileIsReportedAsEmpty)
{
    scoped_work_dir work_dir;
    ASSERT_EQ(::mkfifo("bans.txt", 0644), 0);
    captured_console out;
    EXPECT_TRUE(load_bans("bans.txt").empty());
    EXPECT_EQ(out.take(), "Can't read 'bans.txt' (not a regular file), no address is banned\n");
}

// A stored list the server could not read was never loaded; a ban must not replace it.
TEST(server_bans, StoredFileThatCannotBeReadIsNeverReplaced)
{
    scoped_work_dir work_dir;
    const std::vector<uint32_t> hosts = {0x0100000a};
    ASSERT_EQ(::mkfifo("bans.txt", 0644), 0);
    EXPECT_FALSE(save_bans("bans.txt", hosts));
    EXPECT_EQ(std::filesystem::status("bans.txt").type(), std::filesystem::file_type::fifo);
    std::filesystem::remove("bans.txt");

    std::ofstream("bans.txt") << "10.0.0.2\n";
    std::filesystem::resize_file("bans.txt", 65 * 1024 * 1024); // over the size a list may have
    EXPECT_FALSE(save_bans("bans.txt", hosts));
    EXPECT_EQ(std::filesystem::file_size("bans.txt"), 65u * 1024 * 1024);
}

// The per-address table on its own, on hand-given times.
TEST(admin_lockout, CountsForgetsAndStaysBounded)
{
    admin_lockout lockout;
    const uint32_t host = 0x0100007F;
    for (int i = 0; i < ADMIN_MAXIMUM_FAILED_ATTEMPTS - 1; ++i) lockout.record_failure(host, 1000);
    EXPECT_FALSE(lockout.refused(host, 1000));
    // A count left alone for a lockout time is forgotten: the next wrong password is the first.
    lockout.record_failure(host, 1000 + ADMIN_LOCKOUT_MS);
    EXPECT_FALSE(lockout.refused(host, 1000 + ADMIN_LOCKOUT_MS));
    // A right password clears the count.
    lockout.record_success(host);
    EXPECT_EQ(lockout.size(), 0u);

    // Locked across the clock's wrap, free exactly a lockout time after the fifth failure.
    const int32_t near_wrap = INT32_MAX - 10;
    for (int i = 0; i < ADMIN_MAXIMUM_FAILED_ATTEMPTS; ++i) lockout.record_failure(host, near_wrap);
    const int32_t free_at = static_cast<int32_t>(static_cast<uint32_t>(near_wrap) + ADMIN_LOCKOUT_MS);
    EXPECT_TRUE(lockout.refused(host, free_at - 1));
    EXPECT_FALSE(lockout.refused(host, free_at));

    // A flood of addresses: the table never passes its bound, and a locked address keeps
    // its lock while unlocked entries can make room.
    for (int i = 0; i < ADMIN_MAXIMUM_FAILED_ATTEMPTS; ++i) lockout.record_failure(host, 0);
    for (uint32_t other = 1; other <= 3 * ADMIN_LOCKOUT_TABLE_SIZE; ++other) lockout.record_failure(other << 8, 10);
    EXPECT_EQ(lockout.size(), ADMIN_LOCKOUT_TABLE_SIZE);
    EXPECT_TRUE(lockout.refused(host, 20));
}
