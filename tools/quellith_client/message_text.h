#pragma once
#include <cstdint>
#include <string>

#include "net/message_decoder.h"

// The catalogue name of a message type ("CHAT_MESSAGE"), or "UNKNOWN_<n>".
std::string message_type_name(uint8_t type);

// 16-bit wire text as UTF-8 for a terminal; a unit that is not valid text (a lone
// surrogate) shows as U+FFFD.
std::string text_to_utf8(const std::wstring& text);

// What the operator typed (UTF-8) as 16-bit wire text; a byte that is not part of valid
// UTF-8 is taken as the character of the same value.
std::wstring utf8_to_text(const std::string& utf8);

// One received message on one readable line, without a line end: the type name, then the
// fields as name=value. Strings are quoted with control characters escaped, so a hostile
// name cannot break the line or the terminal.
std::string describe_message(const server_message& message);
