#include "objects/player.h"

// The bot driver's turn inside a skater's pass, between standing upright and skating:
// it sets the skater's inputs the way a client's control message would. The bot code
// gives this its body.
void player::perform_bot() {}
