/*
 * Sends a server line to every client as chat, turning a byte string into wide text first.
 */
#include "app/game_instance.h"
#include "engine/engine_instance.h"
#include "net/message_send.h"
#include "net/messages.h"

void engine_instance::server_send_notice(const std::wstring& text)
{
    // Nothing is sent without a game or when its network type is not 0.
    if (game == nullptr || game->network_type != 0) return;
    broadcast_message(*this, chat_to_client_message{0, 0, text});
}

void engine_instance::server_send_notice(const std::string& text)
{
    // Byte by byte, as mods and replies have always been widened.
    std::wstring wide;
    wide.reserve(text.size());
    // Each byte becomes the character of the same value, so byte 0xE9 becomes U+00E9, and a
    // multi-byte UTF-8 sequence becomes several characters.
    for (char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    server_send_notice(wide);
}
