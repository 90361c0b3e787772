// Writes the hand-made seed conversations of fuzz_client_messages into the directory
// given: messages as a client sends them (pad byte included), separated like the target
// expects. The fuzzer grows its corpus from these; rerun after a layout change.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "net/message_codec.h"
#include "net/messages.h"

namespace {

using bytes = std::vector<uint8_t>;

// Encodes a message exactly as the client's writer does, so each seed decodes as a real message
// before the fuzzer mutates it.
template <class M>
bytes sent(const M& message)
{
    bytes data = build_message(message).data;
    data.push_back(0); // the pad byte every message travels with
    return data;
}

// Chat and administrator commands share one message type; the command is just the wide text.
bytes chat(const std::wstring& text)
{
    return sent(chat_to_server_message{text});
}

// Puts "#MSG" between messages only, never before the first or after the last, matching what
// fuzz_client_messages splits on. For example, three 5-byte messages give 5+4+5+4+5 = 23 bytes.
void write(const std::string& dir, const std::string& name, const std::vector<bytes>& messages)
{
    bytes all;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (i > 0) all.insert(all.end(), {'#', 'M', 'S', 'G'});
        all.insert(all.end(), messages[i].begin(), messages[i].end());
    }
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
}

} // namespace

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2 before anything is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // 100023 is the build the server accepts; "conversation-old-build" uses 100022 so that the
    // refusal path is seeded too.
    const bytes identify = sent(supply_identification_message{100023, "fuzz", 1});
    // Team 1, position 1: fuzz_server's reload restarts ids so that this pair keeps naming a slot.
    const bytes enter = sent(request_enter_gameplay_message{1, 1});
    client_user_update_message steer;
    steer.leg_state = 1;
    steer.movement_state = 1;
    steer.turning_state = 2;
    steer.blade_angle = 0.5f;
    steer.stick_rotation = std::array<float, 2>{0.2f, -0.3f};
    steer.body_rotation = std::array<float, 2>{0.1f, 1.5f};
    // Fields left unset keep their defaults; only the float inputs carry NaN and infinities.
    client_user_update_message poisoned;
    poisoned.blade_angle = nan;
    poisoned.stick_rotation = std::array<float, 2>{nan, inf};
    poisoned.body_rotation = std::array<float, 2>{-inf, nan};
    // The values are close to the float limit, so the physics can overflow to infinity even though
    // every input is finite.
    client_user_update_message huge;
    huge.movement_state = 255;
    huge.blade_angle = 3e38f;
    huge.stick_rotation = std::array<float, 2>{-3e38f, 3e38f};
    huge.body_rotation = std::array<float, 2>{1e30f, -1e30f};

    write(dir, "conversation-identify", {identify});
    write(dir, "conversation-old-build", {sent(supply_identification_message{100022, "old", 0})});
    write(dir, "conversation-skate",
          {identify, enter, sent(steer), sent(steer), sent(steer), sent(request_leave_gameplay_message{})});
    // A steer on each side of the poisoned updates means the fuzz target's check after each
    // physics step runs with and without them.
    write(dir, "conversation-nan-input", {identify, enter, sent(steer), sent(poisoned), sent(poisoned), sent(steer)});
    write(dir, "conversation-huge-input", {identify, enter, sent(huge), sent(huge), sent(huge)});
    // Entering twice, switching team and re-entering after leaving cover the duplicate and
    // repeated entry requests.
    write(dir, "conversation-enter-twice",
          {identify, enter, enter, sent(request_enter_gameplay_message{2, 1}), sent(request_leave_gameplay_message{}),
           sent(request_enter_gameplay_message{2, 2})});
    write(dir, "conversation-chat", {identify, chat(L"hello"), chat(L"/unknown"), chat(L"/set tick_rate 0")});
    // Extreme int32 values, a path that climbs out of the mods directory and a zero tick rate
    // probe the limits of the administrator commands.
    write(dir, "conversation-admin",
          {identify, chat(L"/admin 80417"), chat(L"/set tick_rate 0"), chat(L"/load_mod ../x"),
           chat(L"/set clock -2147483648"), chat(L"/set period 2147483647"), chat(L"/faceoff"),
           chat(L"/collisions tool_player"), chat(L"/pause"), chat(L"/resume")});
    write(dir, "conversation-admin-skating",
          {identify, enter, chat(L"/admin 80417"), sent(steer), chat(L"/reset"), sent(steer),
           chat(L"/collisions active_object_player"), sent(huge), chat(L"/set clock 0")});
    write(
        dir, "conversation-admin-reload",
        {identify, enter, chat(L"/admin 80417"), chat(L"/load_mod default"), sent(steer), chat(L"/reload_mod"), enter});
    // Five wrong guesses come before the right one; fuzz_server forgets attempts between inputs,
    // so any lockout applies only within one input.
    write(dir, "conversation-admin-guess",
          {identify, chat(L"/admin 1"), chat(L"/admin 2"), chat(L"/admin 3"), chat(L"/admin 4"), chat(L"/admin 5"),
           chat(L"/admin 80417"), chat(L"/kick 1"), chat(L"/ban 1")});
    // Id 1 is this input's own peer, because fuzz_server restarts ids when no client is left, so
    // the kick is followed by messages from a dropped peer.
    write(dir, "conversation-admin-kick",
          {identify, enter, chat(L"/admin 80417"), chat(L"/kick 1"), sent(steer), chat(L"hello")});
    write(dir, "conversation-admin-ban", {identify, chat(L"/admin 80417"), chat(L"/ban 1"), enter, sent(steer)});
    // Every message here arrives before any identification.
    write(dir, "conversation-unidentified",
          {enter, sent(steer), chat(L"/admin 80417"), sent(request_leave_gameplay_message{})});
    return 0;
}
