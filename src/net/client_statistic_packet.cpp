/*
 * Packs a client's id and statistic values into a statistic-update packet, printing the count
 * first.
 */
#include <string>

#include "common/console.h"
#include "net/client.h"
#include "net/listing_records.h"
#include "net/message_codec.h"

network_packet client::build_statistic_packet() const
{
    console_line(std::to_string(stats.size()) + " SIZE STATS SENT");
    return build_message(make_statistic_update_message(*this));
}
