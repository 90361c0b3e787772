#include "objects/active_object.h"

#include <cmath>
#include <string>

#include "app/game_instance.h"
#include "common/console.h"
#include "common/metrics.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"
#include "net/listing_records.h"
#include "net/message_send.h"
#include "physics/body_state.h"
#include "physics/physics_instance.h"

namespace {

// The speed limit: each horizontal component beyond this is scaled down once per pass.
constexpr float ACTIVE_OBJECT_SPEED_LIMIT = 6000.0f;
constexpr float ACTIVE_OBJECT_SPEED_BRAKE = 0.996f;
constexpr float ACTIVE_OBJECT_ICE_FRICTION = 0.9985f;
// Extra downward force per unit of mass while the object flies free.
constexpr float ACTIVE_OBJECT_EXTRA_GRAVITY = 10590.0f;
constexpr float ACTIVE_OBJECT_LINEAR_DAMPING = 0.0002f;
constexpr float ACTIVE_OBJECT_ANGULAR_DAMPING = 0.002f;
// Cubes, spheres and cylinders sit harder on the ice and boards than the puck.
constexpr float ACTIVE_OBJECT_SHAPE_SOFTNESS = 0.02f;
// The puck: a twenty-sided prism of one box and five copies turned by 18 degrees each.
constexpr float PUCK_WIDTH_PER_RADIUS = 1.75f;
constexpr int PUCK_EXTRA_PIECES = 5;
constexpr float PUCK_PIECE_TURN = 0.31415927f;
constexpr float PUCK_LINEAR_DAMPING = 0.00001f;

active_object* create_active(engine_instance& engine, int32_t type, float x, float y, float z)
{
    auto* object = new active_object();
    object->id = next_id(engine.last_active_object_id, engine.active_objects);
    object->game = engine.game;
    object->type = type;
    object->x = x;
    object->y = y;
    object->z = z;
    return object;
}

active_object* listed(engine_instance& engine, active_object* object)
{
    object->initialize();
    engine.active_objects.push_back(object);
    return object;
}

} // namespace

active_object* engine_instance::create_active_cube(float x, float y, float z, float width, float height, float depth,
                                                   float mass)
{
    active_object* object = create_active(*this, ACTIVE_OBJECT_TYPE_CUBE, x, y, z);
    object->width = width;
    object->height = height;
    object->depth = depth;
    object->mass = mass;
    return listed(*this, object);
}

active_object* engine_instance::create_active_sphere(float x, float y, float z, float radius, float mass)
{
    active_object* object = create_active(*this, ACTIVE_OBJECT_TYPE_SPHERE, x, y, z);
    object->radius = radius;
    object->mass = mass;
    return listed(*this, object);
}

// The length is kept as a whole number, truncated toward zero; a value no int can hold
// (or not a number) is taken as 0 rather than left to undefined conversion.
static int32_t whole_length(float length)
{
    if (!(std::fabs(length) < 2147483520.0f)) return 0;
    return static_cast<int32_t>(length);
}

active_object* engine_instance::create_active_cylinder(float x, float y, float z, float radius, float length,
                                                       float mass)
{
    active_object* object = create_active(*this, ACTIVE_OBJECT_TYPE_CYLINDER, x, y, z);
    object->radius = radius;
    object->length = whole_length(length);
    object->mass = mass;
    return listed(*this, object);
}

active_object* engine_instance::create_active_puck(float x, float y, float z, float radius, float length, float mass)
{
    active_object* object = create_active(*this, ACTIVE_OBJECT_TYPE_PUCK, x, y, z);
    object->radius = radius;
    object->length = whole_length(length);
    object->mass = mass;
    return listed(*this, object);
}

void active_object::initialize()
{
    switch (type) {
    case ACTIVE_OBJECT_TYPE_CUBE:
        initialize_cube();
        break;
    case ACTIVE_OBJECT_TYPE_SPHERE:
        initialize_sphere();
        break;
    case ACTIVE_OBJECT_TYPE_CYLINDER:
        initialize_cylinder();
        break;
    case ACTIVE_OBJECT_TYPE_PUCK:
        initialize_puck();
        break;
    default:
        break;
    }
    // The physics world took non-finite numbers as 0; the record says where the object is.
    if (_physics_object && _physics_object->type != physics_object_type_plane) {
        const dReal* position = dGeomGetPosition(_physics_object->geom);
        x = static_cast<float>(position[0]);
        y = static_cast<float>(position[1]);
        z = static_cast<float>(position[2]);
    }

    engine_instance* engine = game ? game->engine : nullptr;
    if (engine && game->network_type == 0 && !engine->network_clients.empty())
        broadcast_message(*engine, make_active_object_listing(*this));
}

void active_object::finish_shape(physics_object* main, float softness)
{
    physics_instance* physics = game->physics;
    _physics_object = main;
    main->set_space(physics->space_active_objects);
    main->collision_group = COLLISION_GROUP_ACTIVE_OBJECT;
    main->collision_group_id = id;
    main->contact_softness = softness;
    // A client draws its own interpolated copy instead of the raw physics pose.
    if (game->network_type == 1) main->sync_graphics = false;
    initialized = true;
}

void active_object::initialize_cube()
{
    finish_shape(game->physics->create_cube(x, y, z, width, height, depth, mass), ACTIVE_OBJECT_SHAPE_SOFTNESS);
}

void active_object::initialize_sphere()
{
    finish_shape(game->physics->create_sphere(x, y, z, radius, mass), ACTIVE_OBJECT_SHAPE_SOFTNESS);
}

void active_object::initialize_cylinder()
{
    finish_shape(game->physics->create_cylinder(x, y, z, radius, static_cast<float>(length), mass),
                 ACTIVE_OBJECT_SHAPE_SOFTNESS);
}

void active_object::initialize_puck()
{
    physics_instance* physics = game->physics;
    const float side = PUCK_WIDTH_PER_RADIUS * radius;
    const auto thickness = static_cast<float>(length);
    physics_object* main = physics->create_cube(x, y, z, side, thickness, side, mass);
    finish_shape(main, main->contact_softness);
    if (main->body) {
        dBodySetLinearDamping(main->body, PUCK_LINEAR_DAMPING);
        dBodySetAngularDamping(main->body, 0);
    }

    for (int i = 1; i <= PUCK_EXTRA_PIECES; ++i) {
        // The copy's own body only gives it a mass distribution we do not want: the
        // prism weighs what the main box weighs.
        physics_object* piece = physics->create_cube(x, y, z, side, thickness, side, mass / 20.0f);
        if (piece->body) {
            dBodyDestroy(piece->body);
            piece->body = nullptr;
        }
        const float turn = static_cast<float>(i) * PUCK_PIECE_TURN;
        if (main->body) {
            dGeomSetBody(piece->geom, main->body);
            dGeomSetOffsetPosition(piece->geom, 0, 0, 0);
            dMatrix3 rotation;
            dRFromEulerAngles(rotation, 0, turn, 0);
            dGeomSetOffsetRotation(piece->geom, rotation);
        } else {
            piece->set_rotation(0, turn, 0);
        }
        piece->collision_group = COLLISION_GROUP_ACTIVE_OBJECT;
        piece->collision_group_id = id;
        piece->set_space(physics->space_active_objects);
        extra_pieces.push_back(piece);
    }
}

void active_object::perform()
{
    // A bare record (no shape) has nothing to react with.
    if (!_physics_object || !game || !game->engine) return;
    active_object_pass_scope scope(*game->engine);

    perform_collisions();
    if (removed) return;

    const dReal* position = dGeomGetPosition(_physics_object->geom);
    x = static_cast<float>(position[0]);
    y = static_cast<float>(position[1]);
    z = static_cast<float>(position[2]);

    dBodyID body = _physics_object->body;
    if (!body) return; // static geometry: no velocity, damping or force
    dBodySetLinearDamping(body, ACTIVE_OBJECT_LINEAR_DAMPING);
    dBodySetAngularDamping(body, ACTIVE_OBJECT_ANGULAR_DAMPING);

    // Each test reads the velocity again, so one very fast object may be braked twice.
    auto brake_if = [body](auto beyond) {
        const dReal* v = dBodyGetLinearVel(body);
        if (beyond(v))
            dBodySetLinearVel(body, ACTIVE_OBJECT_SPEED_BRAKE * v[0], v[1], ACTIVE_OBJECT_SPEED_BRAKE * v[2]);
    };
    brake_if([](const dReal* v) { return v[0] > ACTIVE_OBJECT_SPEED_LIMIT; });
    brake_if([](const dReal* v) { return v[0] < -ACTIVE_OBJECT_SPEED_LIMIT; });
    brake_if([](const dReal* v) { return v[2] > ACTIVE_OBJECT_SPEED_LIMIT; });
    brake_if([](const dReal* v) { return v[2] < -ACTIVE_OBJECT_SPEED_LIMIT; });

    if (on_ground) {
        const dReal* v = dBodyGetLinearVel(body);
        dBodySetLinearVel(body, ACTIVE_OBJECT_ICE_FRICTION * v[0], v[1], ACTIVE_OBJECT_ICE_FRICTION * v[2]);
    } else if (!on_stick) {
        dBodyAddForce(body, 0, -ACTIVE_OBJECT_EXTRA_GRAVITY * mass, 0);
    }
}

void active_object::release_physics()
{
    for (physics_object* piece : extra_pieces) piece->unload();
    extra_pieces.clear();
    if (_physics_object) _physics_object->unload();
    _physics_object = nullptr;
}

void active_object::unload()
{
    // Already unloaded during a pass: it waits for the pass to end and is freed there.
    if (removed) return;
    engine_instance* engine = game ? game->engine : nullptr;

    if (engine && game->network_type == 0 && !engine->network_clients.empty())
        send_to_each_client(*engine, active_object_remove_message{id});

    bool listed_here = engine && find_by_id(engine->active_objects, id) == this;
    if (listed_here) erase_by_id(engine->active_objects, id);

    if (engine && engine->active_object_pass_depth > 0) {
        removed = true;
        script.detach(); // gone for scripts now, though freed only when the pass ends
        engine->retired_active_objects.push_back(this);
        // Out of the world until it is freed: the callback that removed it may step the
        // world (start_play lets new skaters settle), and a removed puck must not take part.
        if (_physics_object) {
            dGeomDisable(_physics_object->geom);
            if (_physics_object->body) dBodyDisable(_physics_object->body);
        }
        for (physics_object* piece : extra_pieces) dGeomDisable(piece->geom);
        return;
    }
    release_physics();
    delete this;
}

void engine_instance::clear_active_objects()
{
    unload_all(active_objects);
}

active_object_pass_scope::active_object_pass_scope(engine_instance& engine) : engine(engine)
{
    ++engine.active_object_pass_depth;
}

active_object_pass_scope::~active_object_pass_scope()
{
    if (--engine.active_object_pass_depth > 0) return;
    // Freeing may not open a scope again, so the list is taken whole first.
    std::vector<active_object*> retired;
    retired.swap(engine.retired_active_objects);
    for (active_object* object : retired) {
        object->release_physics();
        delete object;
    }
}

void engine_instance::guard_active_objects()
{
    for (active_object* object : active_objects) {
        if (!object->_physics_object || !object->_physics_object->body) continue;
        dBodyID body = object->_physics_object->body;
        if (body_state_is_finite(body)) continue;
        // x, y, z hold the position after the last step that passed this guard.
        put_body_at_rest(body, object->x, object->y, object->z);
        server_metrics_now().objects_put_back.add();
        console_line("Active object " + std::to_string(object->id) +
                     " had a state that was no longer finite and was put back at rest at (" +
                     std::to_string(object->x) + ", " + std::to_string(object->y) + ", " + std::to_string(object->z) +
                     ")");
    }
}
