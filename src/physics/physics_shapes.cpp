/*
 * Builds materials, physics objects and joints for a physics instance, each numbered by next_id
 * from its own counter and list. Each shape constructor first hands its arguments to
 * physics_usable_shape, then gets a record from create_object with type, mass and the default
 * material. It makes an ODE geometry in space_default and, when the mass is positive, attaches a
 * body through attach_body. listed then adds the object to objects and stores it as the geometry's
 * user data. Joints go through create_joint, which attaches the ODE joint to the objects' bodies
 * and lists the record.
 */
#include "physics/physics_instance.h"

#include "common/console.h"
#include "common/id_counter.h"
#include "physics/physics_arguments.h"

// Creation of materials, shapes and joints. Every record gets the next id of its own kind.

physics_material* physics_instance::create_material()
{
    auto* material = new physics_material();
    material->id = next_id(last_material_id, materials);
    material->owner = this;
    // Materials are listed at once; physics_material::unload erases them by id from this list.
    materials.push_back(material);
    return material;
}

physics_object* physics_instance::create_object(int32_t type, float mass)
{
    // The object is not yet in objects and has no geometry, so callers must set geom and pass it
    // through listed; otherwise unload finds no listing and only frees the record.
    auto* object = new physics_object();
    object->id = next_id(last_object_id, objects);
    object->type = type;
    object->mass = mass;
    // Every new object starts with the instance's default material, which set_material replaces
    // only with a non-null one.
    object->material = default_material;
    object->owner = this;
    return object;
}

// Gives a positive mass a body at the geometry's place; anything else stays static.
void physics_instance::attach_body(physics_object* object, float x, float y, float z, const dMass& distribution)
{
    // Called only after geom exists, since dGeomSetBody ties the geometry to the new body's pose.
    object->body = dBodyCreate(world);
    dBodySetPosition(object->body, x, y, z);
    dGeomSetBody(object->geom, object->body);
    dBodySetMass(object->body, &distribution);
    // Auto-disable is off, so ODE never puts the body to sleep while it rests.
    dBodySetAutoDisableFlag(object->body, 0);
}

static physics_object* listed(std::vector<physics_object*>& objects, physics_object* object)
{
    objects.push_back(object);
    // The geometry's user data points back at the record, so anything holding the geom can reach
    // its physics_object through dGeomGetData.
    dGeomSetData(object->geom, object);
    return object;
}

physics_object* physics_instance::create_plane(int nx, int ny, int nz, float d)
{
    // Only d is checked because the normal's components are ints and so always finite.
    if (!physics_all_finite({d})) {
        auto call = physics_call_text("create_plane",
                                      {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz), d});
        console_line("Physics: " + call + ": values that are not numbers are taken as 0");
        d = 0;
    }
    physics_object* object = create_object(physics_object_type_plane, 0.0f);
    // A plane gets no position and no body, because ODE planes are not placeable; set_position
    // returns early on planes for the same reason.
    object->geom = dCreatePlane(space_default, nx, ny, nz, d);
    return listed(objects, object);
}

physics_object* physics_instance::create_cube(float x, float y, float z, float width, float height, float depth,
                                              float mass)
{
    // The shape arguments are handed over by pointer, so the values read below are whatever
    // physics_usable_shape leaves in them.
    physics_usable_shape("create_cube", {&x, &y, &z, &width, &height, &depth, &mass}, {&width, &height, &depth}, mass);
    physics_object* object = create_object(physics_object_type_box, mass);
    object->geom = dCreateBox(space_default, width, height, depth);
    dGeomSetPosition(object->geom, x, y, z);
    // A mass of zero or below, or a NaN that fails the comparison, leaves a static geometry whose
    // body stays null.
    if (mass > 0) {
        dMass distribution;
        dMassSetBoxTotal(&distribution, mass, width, height, depth);
        // The body is placed at the geometry's own x, y, z, so attaching it does not move the
        // shape.
        attach_body(object, x, y, z, distribution);
    }
    return listed(objects, object);
}

physics_object* physics_instance::create_sphere(float x, float y, float z, float radius, float mass)
{
    physics_usable_shape("create_sphere", {&x, &y, &z, &radius, &mass}, {&radius}, mass);
    physics_object* object = create_object(physics_object_type_sphere, mass);
    object->geom = dCreateSphere(space_default, radius);
    dGeomSetPosition(object->geom, x, y, z);
    if (mass > 0) {
        dMass distribution;
        dMassSetSphereTotal(&distribution, mass, radius);
        attach_body(object, x, y, z, distribution);
    }
    return listed(objects, object);
}

physics_object* physics_instance::create_cylinder(float x, float y, float z, float radius, float length, float mass)
{
    physics_usable_shape("create_cylinder", {&x, &y, &z, &radius, &length, &mass}, {&radius, &length}, mass);
    physics_object* object = create_object(physics_object_type_cylinder, mass);
    object->geom = dCreateCylinder(space_default, radius, length);
    dGeomSetPosition(object->geom, x, y, z);
    if (mass > 0) {
        // The puck's mass axis is its body's x axis with half its length, while the
        // geometry's axis is z: the inertia of every cylinder in the game is set up so.
        dMass distribution;
        // Direction 1 is ODE's x axis. For example, a length of 2 gives the mass a length of 1
        // along x, while the geometry spans 2 along z.
        dMassSetCylinderTotal(&distribution, mass, 1, radius, length / 2);
        attach_body(object, x, y, z, distribution);
    }
    return listed(objects, object);
}

physics_joint* physics_instance::create_joint(int32_t type, dJointID joint, physics_object* a, physics_object* b)
{
    auto* record = new physics_joint();
    record->id = next_id(last_joint_id, joints);
    record->type = type;
    record->owner = this;
    record->joint = joint;
    // A missing body stands for the static world.
    dJointAttach(joint, a ? a->body : nullptr, b ? b->body : nullptr);
    // Listing the record lets physics_joint::unload destroy the ODE joint; an unlisted record
    // would only be freed.
    joints.push_back(record);
    return record;
}

physics_joint* physics_instance::create_ball(float dx, float dy, float dz, physics_object* a, physics_object* b)
{
    // The ODE joint goes into no joint group, so it lasts until unload destroys it.
    physics_joint* record = create_joint(physics_joint_type_ball, dJointCreateBall(world, nullptr), a, b);
    dVector3 origin = {0, 0, 0};
    // The anchor is an offset from a's body position, or from the world origin when a is null or
    // static. For example, a body at (1, 2, 3) with offset (0, 0.5, 0) anchors at (1, 2.5, 3).
    if (a && a->body) {
        const dReal* position = dBodyGetPosition(a->body);
        origin[0] = position[0];
        origin[1] = position[1];
        origin[2] = position[2];
    }
    // Set after create_joint has attached the bodies, because ODE stores the anchor relative to
    // the bodies attached at this moment.
    dJointSetBallAnchor(record->joint, origin[0] + dx, origin[1] + dy, origin[2] + dz);
    return record;
}

physics_joint* physics_instance::create_amotor(physics_object* a, physics_object* b)
{
    physics_joint* record = create_joint(physics_joint_type_amotor, dJointCreateAMotor(world, nullptr), a, b);
    // Euler mode has ODE derive part of the motor's axes from the bodies; no axes or parameters
    // are set here.
    dJointSetAMotorMode(record->joint, dAMotorEuler);
    return record;
}
