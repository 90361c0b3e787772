#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <ode/ode.h>
#include <vector3d.h>

#include "physics/physics_islands.h"
#include "physics/physics_joint.h"
#include "physics/physics_material.h"
#include "physics/physics_object.h"

class game_instance;

// The full stepper's work grows with the cube of each island's constraint rows: here
// about 17 million row-cubes per millisecond. One skater on the ice is about 63 rows, so
// an island of up to three skaters stays on the full stepper, and so does any spread-out
// match (32 skaters apart are about 8 million row-cubes, half a millisecond).
inline constexpr int32_t PHYSICS_FULL_STEP_MAX_ROWS = 200;
inline constexpr double PHYSICS_FULL_STEP_MAX_ROW_CUBES = 34e6; // about 2 ms

// How a step whose islands are too costly for the full stepper is taken.
// - split (kept): every skater (every group of bodies held together by lasting joints) stays
//   whole and is solved exactly by the full stepper. Inside an oversized island each contact
//   between two groups becomes two one-sided contacts, one on each body, whose surface moves
//   with the pair's common velocity at the contact point (the two velocities weighted by the
//   masses of the two groups), each body taking its mass share of the penetration to correct:
//   along the normal, momentum is kept as in an inelastic touch. Islands within the limits
//   are left whole. (Joining groups through their contacts up to the row limit, see
//   scrum_join_rows, keeps more contacts exact but costs too much in a 10-skater scrum.)
// - split_other_motion: as split, but each one-sided contact moves with the other body's
//   own velocity and corrects the whole penetration (measured, not kept: a light puck stops
//   a heavy skater's blade, and two skaters swap speeds instead of sharing them).
// - iterative: the whole step by the iterative stepper (measured, not kept: it cannot hold
//   a stick chain of 1e-5 links on a body of 70 together).
enum class scrum_stepping { split, split_other_motion, iterative };

// A contact between two bodies made in this step, kept with its joint so that an
// oversized island can replace it by one-sided contacts before the step.
struct body_contact {
    dJointID joint;
    dContact contact;
    dBodyID first;
    dBodyID second;
};

// The rigid-body world over ODE: the world, twelve collision spaces, the contact joint
// group, and the objects, materials and joints it hands out. Stepped once per engine tick.
class physics_instance {
public:
    physics_instance() = default;
    ~physics_instance();
    physics_instance(const physics_instance&) = delete;
    physics_instance& operator=(const physics_instance&) = delete;

    bool initialized = false;
    int32_t last_material_id = 0;
    int32_t last_object_id = 0;
    int32_t last_joint_id = 0;
    float gravity_x = 0.0f;
    float gravity_y = -45.0f;
    float gravity_z = 0.0f;
    bool show_shapes = true; // visuals for new shapes; presentation only
    std::vector<physics_object*> objects;
    std::vector<physics_joint*> joints;
    std::vector<physics_material*> materials;
    game_instance* game = nullptr;
    dWorldID world = nullptr;
    dJointGroupID contact_group = nullptr;

    // The spaces, in creation order. Scripts see all but default, nets, goals and triggers.
    dSpaceID space_default = nullptr;
    dSpaceID space_ground = nullptr;
    dSpaceID space_boundary = nullptr;
    dSpaceID space_ground_stick = nullptr;
    dSpaceID space_environment = nullptr;
    dSpaceID space_players = nullptr;
    dSpaceID space_player_tools = nullptr;
    dSpaceID space_active_objects = nullptr;
    dSpaceID space_generic_objects = nullptr;
    dSpaceID space_nets = nullptr;
    dSpaceID space_goals = nullptr;
    dSpaceID space_triggers = nullptr;

    physics_material* default_material = nullptr;

    // Stepper choice. Every step is a full step unless, with this step's contacts, its
    // largest island has more constraint rows than full_step_max_rows or all islands
    // together would cost the full stepper more than full_step_max_row_cubes. Such a step
    // (a scrum of skaters joined by contacts) is taken by the iterative stepper, whose
    // cost grows only linearly with the rows.
    int32_t full_step_max_rows = PHYSICS_FULL_STEP_MAX_ROWS;
    double full_step_max_row_cubes = PHYSICS_FULL_STEP_MAX_ROW_CUBES;
    physics_islands islands;      // this step's islands, measured before stepping
    bool last_step_quick = false; // whether the last step was iterative
    int64_t quick_steps = 0;      // iterative steps taken so far
    scrum_stepping scrum = scrum_stepping::split;
    // Groups in an oversized island are joined through their contacts up to this many rows
    // (0: every contact between two groups there is split).
    int32_t scrum_join_rows = 0;
    // This step's contacts between two bodies, in the order made; keeps its capacity.
    std::vector<body_contact> body_contacts;
    bool last_step_split = false; // whether the last step split contacts
    int64_t split_steps = 0;      // steps that split contacts so far
    int64_t split_contacts = 0;   // contacts split so far

    // --- Life cycle (physics_instance.cpp) ---
    void initialize();
    void deinitialize();
    // One fixed step: this step's contacts, then the world step.
    void process();
    void set_gravity(float x, float y, float z);
    // Unload every physics object (mod unloading).
    void unload_objects();

    // --- Records (physics_shapes.cpp) ---
    physics_material* create_material();
    physics_object* create_plane(int nx, int ny, int nz, float d);
    physics_object* create_cube(float x, float y, float z, float width, float height, float depth, float mass);
    physics_object* create_sphere(float x, float y, float z, float radius, float mass);
    // Collision axis along the local z, mass axis along x with half the length.
    physics_object* create_cylinder(float x, float y, float z, float radius, float length, float mass);
    // Ball joint anchored at a's body position plus (dx, dy, dz).
    physics_joint* create_ball(float dx, float dy, float dz, physics_object* a, physics_object* b);
    // Angular motor in Euler mode; the caller sets axes and stops.
    physics_joint* create_amotor(physics_object* a, physics_object* b);

    // --- Contacts (physics_contacts.cpp) ---
    // The collision passes of one step; run by process only.
    void collisions_tick();

    // --- Scrums (physics_scrum.cpp) ---
    // Replaces the contacts that make this step's islands too costly by one-sided ones,
    // joining groups through their contacts while the joined rows stay within join_rows;
    // returns how many contacts it replaced. Needs islands measured with this step's contacts.
    int32_t split_oversized_islands(int32_t join_rows);

    // --- Rotation (rotation.cpp) ---
    // ODE quaternion (w, x, y, z) to Euler angles in degrees, as sent to clients.
    static void QuaternionToEuler(const dReal* quaternion, irr::core::vector3df& euler);

private:
    // Every space we created, so teardown destroys them even if a script reassigned a handle.
    std::array<dSpaceID, 12> created_spaces{};
    // Groups of bodies held together by lasting joints, measured when splitting.
    physics_islands articulations;

    bool client_mode() const;
    physics_object* create_object(int32_t type, float mass);
    void attach_body(physics_object* object, float x, float y, float z, const dMass& distribution);
    physics_joint* create_joint(int32_t type, dJointID joint, physics_object* a, physics_object* b);
    void collide_within(dSpaceID space);
    void collide_across(dSpaceID first, dSpaceID second);
};
