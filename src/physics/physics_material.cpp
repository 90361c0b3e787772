#include "physics/physics_material.h"

#include "engine/registry.h"
#include "physics/physics_instance.h"

void physics_material::unload()
{
    // Contacts read materials only while they are generated, so nothing in ODE refers to it.
    if (owner) erase_by_id(owner->materials, id);
    delete this;
}
