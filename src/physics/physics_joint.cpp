/*
 * Unloads a joint record, destroying its ODE joint only while the owner still lists it.
 */
#include "physics/physics_joint.h"

#include "engine/registry.h"
#include "physics/physics_instance.h"

void physics_joint::unload()
{
    if (owner && find_by_id(owner->joints, id) == this) {
        dJointDestroy(joint);
        erase_by_id(owner->joints, id);
    }
    delete this;
}
