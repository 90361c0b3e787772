#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "net/client.h"
#include "net/message_send.h"
#include "net/messages.h"

void engine_instance::handle_send_chat(client* sender, const std::wstring& text)
{
    if (sender && !text.empty() && text[0] == L'/') {
        handle_command(sender, text.substr(1));
        return;
    }
    if (game->network_type != 0) return;
    broadcast_message(*this, chat_to_client_message{sender ? sender->id : 0, NETWORK_MESSAGE_CHAT_MESSAGE_TYPE_NORMAL, text});
}

void engine_instance::request_send_chat(const std::wstring& text)
{
    if (game->network_type == 0) server_send_notice(text);
}
