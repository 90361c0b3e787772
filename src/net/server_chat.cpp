#include "app/game_instance.h"
#include "common/clock.h"
#include "common/metrics.h"
#include "engine/engine_instance.h"
#include "net/client.h"
#include "net/message_send.h"
#include "net/messages.h"
#include "net/server_limits.h"

namespace {

// A client over its chat rate loses the line; it alone is told, once per run of lost lines.
bool within_chat_rate(const engine_instance& engine, client& sender)
{
    if (!sender.peer) return true; // only what arrives over the network is limited
    if (sender.chat_rate.allow(engine.limits, process_clock::now())) return true;
    server_metrics_now().chat_lines_refused.add();
    if (sender.chat_rate.notice_due()) send_message(sender.peer, chat_to_client_message{0, 0, CHAT_RATE_NOTICE});
    return false;
}

} // namespace

void engine_instance::handle_send_chat(client* sender, const std::wstring& received)
{
    // Commands count against the rate and the cap too: a reply can repeat a word of the
    // line to everybody ("Unknown Command [...]"), and "/admin" guesses are chat lines.
    if (sender && !within_chat_rate(*this, *sender)) return;
    const std::wstring text = cut_to_utf8_bytes(received, static_cast<size_t>(limits.max_chat_bytes));
    if (sender && !text.empty() && text[0] == L'/') {
        handle_command(sender, text.substr(1));
        return;
    }
    if (game->network_type != 0) return;
    broadcast_message(*this,
                      chat_to_client_message{sender ? sender->id : 0, NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NORMAL, text});
    server_metrics_now().chat_lines_relayed.add();
}

void engine_instance::request_send_chat(const std::wstring& text)
{
    if (game->network_type == 0) server_send_notice(text);
}
