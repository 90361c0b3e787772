/*
 * Creates the props, trigger volumes and lights a mod places, and keeps each one's appearance
 * record in step with its physics object. Each engine_instance::create_game_* call makes a record
 * with an id from the engine's counter and stores the shape's sizes. Then initialize builds the
 * physics through build_physics and replays the stored place and look, and only after that does
 * the record join engine.game_objects. Afterwards the setters change the stored fields, and
 * set_position and set_rotation also move the physics object. unload takes the record out of the
 * engine's list and deletes it.
 */
#include "objects/game_object.h"

#include "app/game_instance.h"
#include "common/console.h"
#include "engine/engine_instance.h"
#include "engine/registry.h"
#include "physics/physics_instance.h"

// A flat plane prop is a slab this thick in the physics world.
static constexpr float GAME_PLANE_THICKNESS = 1.0f;

// Fills in only what every kind shares: an id from next_id over the engine's counter and list, the
// type and the owning game. Mass stays at its default of -1 unless the caller sets it.
static game_object* new_game_object(engine_instance& engine, uint8_t type)
{
    auto* object = new game_object();
    object->id = next_id(engine.last_game_object_id, engine.game_objects);
    object->type = type;
    object->game = engine.game;
    return object;
}

// Runs initialize before pushing the record onto engine.game_objects. The record is listed and
// returned even when initialize rejected its type and built nothing.
static game_object* listed(engine_instance& engine, game_object* object)
{
    object->initialize();
    engine.game_objects.push_back(object);
    return object;
}

game_object* engine_instance::create_game_mesh(const std::string& file, float width, float height, float depth,
                                               float mass)
{
    // A mesh keeps its requested size in scale_x to scale_z, and build_physics gives a solid mesh
    // a box of exactly those sizes: 2, 3, 4 gives a 2 by 3 by 4 cube.
    game_object* object = new_game_object(*this, GAME_OBJECT_TYPE_MESH);
    object->mesh_file = file;
    object->scale_x = width;
    object->scale_y = height;
    object->scale_z = depth;
    object->mass = mass;
    return listed(*this, object);
}

game_object* engine_instance::create_game_cube(float width, float height, float depth, float mass)
{
    game_object* object = new_game_object(*this, GAME_OBJECT_TYPE_CUBE);
    object->width = width;
    object->height = height;
    object->depth = depth;
    object->mass = mass;
    return listed(*this, object);
}

game_object* engine_instance::create_game_plane(float width, float height, float mass)
{
    // The plane's height becomes the slab's depth, so width 100 and height 50 build a box 100
    // wide, GAME_PLANE_THICKNESS tall and 50 deep, lying flat.
    game_object* object = new_game_object(*this, GAME_OBJECT_TYPE_PLANE);
    object->width = width;
    object->height = height;
    object->mass = mass;
    return listed(*this, object);
}

game_object* engine_instance::create_game_sphere(float radius, float mass)
{
    game_object* object = new_game_object(*this, GAME_OBJECT_TYPE_SPHERE);
    object->radius = radius;
    object->mass = mass;
    return listed(*this, object);
}

game_object* engine_instance::create_game_cylinder(float radius, float length, float mass)
{
    game_object* object = new_game_object(*this, GAME_OBJECT_TYPE_CYLINDER);
    object->radius = radius;
    object->length = length;
    object->mass = mass;
    return listed(*this, object);
}

game_object* engine_instance::create_game_cube_trigger(float x, float y, float z, float width, float height,
                                                       float depth)
{
    game_object* object = new_game_object(*this, GAME_OBJECT_TYPE_CUBE_TRIGGER);
    object->x = x;
    object->y = y;
    object->z = z;
    object->width = width;
    object->height = height;
    object->depth = depth;
    return listed(*this, object);
}

game_object* engine_instance::create_game_sphere_trigger(float x, float y, float z, float radius)
{
    game_object* object = new_game_object(*this, GAME_OBJECT_TYPE_SPHERE_TRIGGER);
    object->x = x;
    object->y = y;
    object->z = z;
    object->radius = radius;
    return listed(*this, object);
}

game_object* engine_instance::create_game_cylinder_trigger(float x, float y, float z, float radius, float length)
{
    game_object* object = new_game_object(*this, GAME_OBJECT_TYPE_CYLINDER_TRIGGER);
    object->x = x;
    object->y = y;
    object->z = z;
    object->radius = radius;
    object->length = length;
    return listed(*this, object);
}

game_object* engine_instance::create_game_light(uint8_t light_type, float radius)
{
    game_object* object = new_game_object(*this, GAME_OBJECT_TYPE_LIGHT);
    object->light_type = light_type;
    object->light_radius = radius;
    return listed(*this, object);
}

void game_object::build_physics()
{
    physics_instance* physics = game->physics;
    // A mass of 0 or more makes a prop solid. The default -1 leaves _physics_object null, so the
    // setters then change only the stored fields. The trigger cases skip this test.
    const bool solid = mass >= 0;
    switch (type) {
    case GAME_OBJECT_TYPE_MESH:
        if (solid) _physics_object = physics->create_cube(x, y, z, scale_x, scale_y, scale_z, mass);
        break;
    case GAME_OBJECT_TYPE_SPHERE:
        if (solid) _physics_object = physics->create_sphere(x, y, z, radius, mass);
        break;
    case GAME_OBJECT_TYPE_CYLINDER:
        if (solid) _physics_object = physics->create_cylinder(x, y, z, radius, length, mass);
        break;
    case GAME_OBJECT_TYPE_CUBE:
        if (solid) _physics_object = physics->create_cube(x, y, z, width, height, depth, mass);
        break;
    case GAME_OBJECT_TYPE_PLANE:
        if (solid) _physics_object = physics->create_cube(x, y, z, width, GAME_PLANE_THICKNESS, height, mass);
        break;
    case GAME_OBJECT_TYPE_CUBE_TRIGGER:
        _physics_object = physics->create_cube(x, y, z, width, height, depth, mass);
        break;
    case GAME_OBJECT_TYPE_SPHERE_TRIGGER:
        _physics_object = physics->create_sphere(x, y, z, radius, mass);
        break;
    case GAME_OBJECT_TYPE_CYLINDER_TRIGGER:
        _physics_object = physics->create_cylinder(x, y, z, radius, length, mass);
        break;
    default:
        break; // a light has graphics only
    }
    // Every type value from CUBE_TRIGGER to CYLINDER_TRIGGER counts as a trigger, so those three
    // constants must stay consecutive with no other type between them. A trigger moves into
    // space_triggers and carries this object's id as its collision_group_id.
    if (type >= GAME_OBJECT_TYPE_CUBE_TRIGGER && type <= GAME_OBJECT_TYPE_CYLINDER_TRIGGER) {
        _physics_object->set_space(physics->space_triggers);
        _physics_object->collision_group = COLLISION_GROUP_TRIGGER;
        _physics_object->collision_group_id = id;
    }
}

void game_object::initialize()
{
    // A second call returns at once, so the physics is never built twice. An unknown type logs and
    // returns before initialized is set.
    if (initialized) return;
    switch (type) {
    case GAME_OBJECT_TYPE_MESH:
    case GAME_OBJECT_TYPE_SPHERE:
    case GAME_OBJECT_TYPE_CYLINDER:
    case GAME_OBJECT_TYPE_CUBE:
    case GAME_OBJECT_TYPE_PLANE:
    case GAME_OBJECT_TYPE_CUBE_TRIGGER:
    case GAME_OBJECT_TYPE_SPHERE_TRIGGER:
    case GAME_OBJECT_TYPE_CYLINDER_TRIGGER:
    case GAME_OBJECT_TYPE_LIGHT:
        break;
    default:
        console_line("UNKNOWN TYPE");
        return;
    }
    // The graphics (and a mesh's file search) belong to the client.
    build_physics();
    initialized = true;

    // Replays the stored transform through the setters. An all-zero position or rotation is
    // skipped, which leaves the shape where and how build_physics created it.
    if (x != 0 || y != 0 || z != 0) set_position(x, y, z);
    if (rotation_x != 0 || rotation_y != 0 || rotation_z != 0) set_rotation(rotation_x, rotation_y, rotation_z);
    if (scale_x != 0 || scale_y != 0 || scale_z != 0) scale(scale_x, scale_y, scale_z);
    if (material_type != 0) set_material_type(material_type);
    if (shininess >= 0) set_shininess(shininess);
    // No physics step here. Stepping the whole world for every prop made creation cost
    // grow with every prop already built (each step collides all props in the default
    // space and steps every body: about 5 ms per prop at 750 props), so a large arena
    // could not be built in _initialize() at all; and a prop made during play advanced
    // the pucks and skaters by an extra step. The next processing pass moves new props.
}

void game_object::set_position(float in_x, float in_y, float in_z)
{
    x = in_x;
    y = in_y;
    z = in_z;
    // Without a physics object, as for a massless prop or a light, only the fields change.
    if (_physics_object) _physics_object->set_position(in_x, in_y, in_z);
}

void game_object::set_rotation(float in_x, float in_y, float in_z)
{
    rotation_x = in_x;
    rotation_y = in_y;
    rotation_z = in_z;
    if (_physics_object) _physics_object->set_rotation(in_x, in_y, in_z);
}

// Only the stored scale changes; an existing physics shape keeps the size it was built with.
void game_object::scale(float in_x, float in_y, float in_z)
{
    scale_x = in_x;
    scale_y = in_y;
    scale_z = in_z;
}

void game_object::set_color(float r, float g, float b, float a)
{
    color_r = r;
    color_g = g;
    color_b = b;
    color_a = a;
}

void game_object::load_texture(const std::string& input_texture, int input_material)
{
    // Clients look the file up in the mod's textures, then the shared ones.
    texture = input_texture;
}

void game_object::set_shininess(float value)
{
    shininess = value;
}
void game_object::flip()
{
    flipped = true;
}
void game_object::add_shadows()
{
    shadows = true;
}
void game_object::set_fullbright()
{
    fullbright = true;
}
void game_object::set_material_type(int input_material_type)
{
    material_type = input_material_type;
}
void game_object::light_set_radius(float input_radius)
{
    light_radius = input_radius;
}
// A client changes its light only for the kinds it knows; the value is stored as given.
void game_object::light_set_type(uint8_t input_type)
{
    light_type = input_type;
}
void game_object::set_light_cast_shadows(bool input_enabled)
{
    light_cast_shadows = input_enabled;
}

// The flag turns on whatever the name is, an empty one included, and nothing in this code turns it
// off again.
void game_object::set_tool_trigger_callback(const std::string& input_callback)
{
    has_tool_trigger_callback = true;
    tool_trigger_callback = input_callback;
}

void game_object::set_player_trigger_callback(const std::string& input_callback)
{
    has_player_trigger_callback = true;
    player_trigger_callback = input_callback;
}

void game_object::set_active_object_trigger_callback(const std::string& input_callback)
{
    has_active_object_trigger_callback = true;
    active_object_trigger_callback = input_callback;
}

void game_object::unload()
{
    // Without a game or an engine, the record is freed without touching any list. Either way the
    // caller's pointer dangles once this returns.
    if (game && game->engine) erase_by_id(game->engine->game_objects, id);
    delete this;
}
