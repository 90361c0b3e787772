#include "engine/engine_instance.h"

// Goal crediting arrives with the match rules.
void engine_instance::trigger_goal(active_object* object, net* goal_net) {}
