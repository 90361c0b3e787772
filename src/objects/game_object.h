#pragma once
#include <cstdint>
#include <string>

#include "common/constants.h"
#include "scripting/script_handle.h"

class game_instance;
class graphics_object;
class physics_object;

// Anything else a mod places: a prop (cube, sphere, cylinder, plane, mesh), a trigger
// volume that calls a named script function when something touches it, or a light. On
// the server it is the record of its appearance (what clients are sent) and, for props
// with a mass of 0 or more and for every trigger, a physics object.
class game_object {
public:
    // Scripts reach this record through the anchor's shell (scripting/script_handle.h).
    script_anchor script;
    bool initialized = false;
    int32_t id = 0;
    uint8_t type = GAME_OBJECT_TYPE_NONE;
    game_instance* game = nullptr;
    graphics_object* _graphics_object = nullptr; // presentation only
    physics_object* _physics_object = nullptr;
    void* light = nullptr; // presentation only
    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    float length = 0.0f;
    float mass = -1.0f; // negative: a prop without physics
    float radius = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float rotation_x = 0.0f;
    float rotation_y = 0.0f;
    float rotation_z = 0.0f;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    float scale_z = 1.0f;
    bool shadows = true;
    bool flipped = false;
    bool fullbright = false;
    int32_t material_type = 0;
    float color_r = 255.0f;
    float color_g = 255.0f;
    float color_b = 255.0f;
    float color_a = 255.0f;
    uint8_t light_type = 0;
    float light_radius = 0.0f;
    bool light_cast_shadows = false;
    float shininess = -1.0f; // negative: not set
    std::string texture;
    std::string mesh_file;
    bool has_tool_trigger_callback = false;
    bool has_player_trigger_callback = false;
    bool has_active_object_trigger_callback = false;
    std::string tool_trigger_callback;
    std::string player_trigger_callback;
    std::string active_object_trigger_callback;

    // Builds the physics for the type and applies the stored place and appearance.
    void initialize();

    void set_position(float in_x, float in_y, float in_z);
    // Euler angles in radians.
    void set_rotation(float in_x, float in_y, float in_z);
    void scale(float in_x, float in_y, float in_z);
    // Channels on a 0 to 255 scale.
    void set_color(float r, float g, float b, float a);
    void load_texture(const std::string& input_texture, int input_material = -1);
    void set_shininess(float value);
    void flip();
    void add_shadows();
    void set_fullbright();
    void set_material_type(int input_material_type);
    void light_set_radius(float input_radius);
    void light_set_type(uint8_t input_type);
    // Scripts call it light_cast_shadows; the field of that name holds the value.
    void set_light_cast_shadows(bool input_enabled);

    // The script functions run when a stick, a skater's body or an active object touches
    // this trigger; the skaters and the active objects call them.
    void set_tool_trigger_callback(const std::string& input_callback);
    void set_player_trigger_callback(const std::string& input_callback);
    void set_active_object_trigger_callback(const std::string& input_callback);

    // Leaves the engine's list and frees the record. The physics object is not released
    // here: the mod's unloading releases the whole physics world first.
    void unload();

private:
    void build_physics();
};
