#include "world/WorldNumbers.h"

#include <array>
#include <cfloat>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/FaultTable.h"
#include "core/FieldRange.h"
#include "mesh/MeshParams.h"
#include "world/EObjectSlot.h"
#include "world/ObjectBlocks.h"
#include "world/WorldLine.h"

namespace {

// What a value outside its range refuses: the object the line places, or the line itself.
enum class Refusal : uint8_t { None, Object, Line };

// A number of a world line: its range, and what the object or the world has without the line (the
// value kept, or for a NaN where the value is clamped).
struct WorldNumber {
    const char* field;
    uint32_t at;
    double least, most;
    Beyond beyond;
    double fallback;
    Refusal refusal = Refusal::None;
};

// A 32-bit word of flags, ids, a colour or a mask: "-1" is every bit.
constexpr double kWordLeast = -2147483648.0, kWordMost = 4294967295.0;
constexpr double kWorldIntLeast = std::numeric_limits<int32_t>::min(), kWorldIntMost = std::numeric_limits<int32_t>::max();
// A number nothing in the game reads (kept for the editor's writer): any a float holds.
constexpr double kAnyFloat = FLT_MAX;
// A distance seen or heard: across the world, corner to corner (2 x 100 km x the root of 3).
constexpr double kFarthest = 400000;
// A scale: a model a thousandth of its size (the demo's smallest is a hundredth), up to ten
// thousand times it (the demo's ground is 262 times its model). Nothing of no size, and no mirror:
// the collision boxes and the lighting take a model the right way out.
constexpr double kSmallestScale = 0.001, kLargestScale = 10000;
// A loose body's mass in kg: the simulation divides by it; the demo's heaviest bale weighs 400.
constexpr double kLightestBody = 0.1, kHeaviestBody = 100000;

using B = Beyond;
constexpr Refusal kObject = Refusal::Object, kLine = Refusal::Line;

constexpr WorldNumber kNumbers[] = {
    // The object's place: a position outside the world places nothing.
    {"xpos", 1, -kWorldExtent, kWorldExtent, B::Refused, 0, kObject},
    {"ypos", 1, -kWorldExtent, kWorldExtent, B::Refused, 0, kObject},
    {"zpos", 1, -kWorldExtent, kWorldExtent, B::Refused, 0, kObject},
    {"rotation_angles", 1, -kWorldTurns, kWorldTurns, B::Kept, 0},
    {"rotation_angles", 2, -kWorldTurns, kWorldTurns, B::Kept, 0},
    {"rotation_angles", 3, -kWorldTurns, kWorldTurns, B::Kept, 0},
    {"scaling_axis", 1, kSmallestScale, kLargestScale, B::Kept, 1},
    {"scaling_axis", 2, kSmallestScale, kLargestScale, B::Kept, 1},
    {"scaling_axis", 3, kSmallestScale, kLargestScale, B::Kept, 1},
    {"flags", 1, kWordLeast, kWordMost, B::Kept, kDefaultObjectFlags},
    {"flag2", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"editor_undo_pesel", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"editor_undo_pesel", 2, kWordLeast, kWordMost, B::Kept, 0},
    {"editor_undo_pesel", 3, kWordLeast, kWordMost, B::Kept, 0},
    {"pesel", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"pesel", 2, kWordLeast, kWordMost, B::Kept, 0},
    {"pesel", 3, kWordLeast, kWordMost, B::Kept, 0},
    {"container_pesel", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"container_pesel", 2, kWordLeast, kWordMost, B::Kept, 0},
    {"container_pesel", 3, kWordLeast, kWordMost, B::Kept, 0},
    // The light and fog sets are four: a set beyond them is the last.
    {"ambient_light_idx", 1, 0, 3, B::Kept, 3},
    {"fog_idx", 1, 0, 3, B::Kept, 3},
    {"sector_idx", 1, 0, 255, B::Kept, 0},
    {"env_texture_idx", 1, 0, 255, B::Kept, 0},
    // At or below 1 the object never disappears.
    {"disappear_range", 1, kWorldIntLeast, kWorldIntMost, B::Kept, 0},
    // A light's blinking times: only its switch is read.
    {"blinking1", 2, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"blinking1", 3, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"blinking1", 4, -kAnyFloat, kAnyFloat, B::Kept, 2},
    {"blinking1", 5, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"blinking1", 6, -kAnyFloat, kAnyFloat, B::Kept, 1},
    {"blinking1", 7, -kAnyFloat, kAnyFloat, B::Kept, 0},

    // The object's sounds: the world's sound lines only release (an object's own sound is made by
    // nothing), and a bush rustles at most at 6.
    {"sound_for_mesh", 1, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"skinmesh_sound_range_and_filename", 1, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"bush_sound", 1, 0, 6, B::Clamped, 0},

    // Entries of the object's lists: an entry outside its list is no entry.
    {"plotek_prefab", 1, 0, 1, B::Refused, 0, kLine},
    {"plotek_prefab", 2, 0, strPlotek::kPrefabs - 1, B::Refused, 0, kLine},
    {"texture_paint_slot_used", 1, 0, strTexturePaint::kSlots - 1, B::Refused, 0, kLine},
    {"texture_paint_texture_name", 1, 0, strTexturePaint::kSlots - 1, B::Refused, 0, kLine},
    {"texture_paint_texture_additional_color", 1, 0, strTexturePaint::kSlots - 1, B::Refused, 0, kLine},
    {"texture_paint_subset_used", 1, 0, strTexturePaint::kRows - 1, B::Refused, 0, kLine},
    {"rigid_body_physics_disable_collision_with_list", 1, 0,
     sizeof RigidBodyPhysicsParams::m_szDisableCollisionWith / sizeof RigidBodyPhysicsParams::m_szDisableCollisionWith[0] - 1,
     B::Refused, 0, kLine},

    // The texture paint: kept for the editor's writer, read by nothing in the game.
    {"texture_paint_texture_density", 1, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"texture_paint_texture_density", 2, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"texture_paint_texture_density", 3, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"texture_paint_texture_sharpness", 1, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"texture_paint_texture_sharpness", 2, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"texture_paint_texture_sharpness", 3, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"texture_paint_texture_brightness", 1, -kAnyFloat, kAnyFloat, B::Kept, 1},
    {"texture_paint_texture_brightness", 2, -kAnyFloat, kAnyFloat, B::Kept, 1},
    {"texture_paint_texture_brightness", 3, -kAnyFloat, kAnyFloat, B::Kept, 1},
    {"texture_paint_texture_add_color_saturation", 1, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"texture_paint_texture_add_color_saturation", 2, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"texture_paint_texture_add_color_saturation", 3, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"texture_paint_texture_additional_color", 2, -kAnyFloat, kAnyFloat, B::Kept, 1},
    {"texture_paint_texture_additional_color", 3, -kAnyFloat, kAnyFloat, B::Kept, 1},
    {"texture_paint_texture_additional_color", 4, -kAnyFloat, kAnyFloat, B::Kept, 1},
    {"texture_paint_subset_used", 2, kWordLeast, kWordMost, B::Kept, 0},

    // A loose body: its kind (none, box, cylinder, sphere, hull), mass, friction, the reach of its
    // joint and of its sounds, and the silence between them.
    {"rigid_body_physics_general", 1, 0, 4, B::Kept, 0},
    {"rigid_body_physics_general", 2, kLightestBody, kHeaviestBody, B::Clamped, 8},
    {"rigid_body_physics_friction_coef", 1, 0, 10, B::Clamped, 1},
    {"rigid_body_physics_joint_general", 2, 0, kWorldExtent, B::Clamped, 0},
    {"rigid_body_physics_sound_params", 2, 0, kFarthest, B::Clamped, 1},
    {"rigid_body_physics_silence_between_sounds", 1, 0, 3600, B::Clamped, 0},
    {"rigid_body_physics_collision_sound", 1, 0, kFarthest, B::Clamped, 0},
    // The path generation: kept for the editor's writer, read by nothing in the game.
    {"path_generation", 2, -kAnyFloat, kAnyFloat, B::Kept, 96},
    {"path_generation", 3, -kAnyFloat, kAnyFloat, B::Kept, 32},
    {"path_generation", 4, -kAnyFloat, kAnyFloat, B::Kept, 1536},
    {"path_generation", 5, kWorldIntLeast, kWorldIntMost, B::Kept, 2000},

    // A light: its reach, its power and its colour (ten times white at the brightest).
    {"range", 1, 0, 10000, B::Clamped, kDefaultLightRange},
    {"power", 1, 0, 100, B::Clamped, 2},
    {"diffuse", 1, 0, 10, B::Clamped, 1},
    {"diffuse", 2, 0, 10, B::Clamped, 1},
    {"diffuse", 3, 0, 10, B::Clamped, 1},

    // The world's settings: fog, sky, light and the far plane; colours are words.
    {"fog", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"fog", 2, 0, kFarthest, B::Clamped, 0},
    {"fog", 3, 0, kFarthest, B::Clamped, 0},
    {"fog0", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"fog0", 2, 0, kFarthest, B::Clamped, 0},
    {"fog0", 3, 0, kFarthest, B::Clamped, 0},
    {"fog1", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"fog1", 2, 0, kFarthest, B::Clamped, 0},
    {"fog1", 3, 0, kFarthest, B::Clamped, 0},
    {"fog2", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"fog2", 2, 0, kFarthest, B::Clamped, 0},
    {"fog2", 3, 0, kFarthest, B::Clamped, 0},
    {"fog3", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"fog3", 2, 0, kFarthest, B::Clamped, 0},
    {"fog3", 3, 0, kFarthest, B::Clamped, 0},
    // The far plane lies beyond the near plane's 0.1 m, and the machines' near view of 40 m.
    {"farz", 1, 40, kFarthest, B::Clamped, 1000},
    {"global_ambient_light", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"global_ambient_light0", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"global_ambient_light1", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"global_ambient_light2", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"global_ambient_light3", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"background_color", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"sky_light_color", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"sky_light_direction", 1, -kWorldTurns, kWorldTurns, B::Kept, 0},
    {"sky_light_direction", 2, -kWorldTurns, kWorldTurns, B::Kept, 0},
    // The sky light's power, and the bloom's cone and power: the demo's are 1.2, 0.5 and 1.
    {"sky_light_power", 1, 0, 10, B::Clamped, 1},
    {"bloom_params", 1, 0, 100, B::Clamped, 5},
    {"bloom_params", 2, 0, 100, B::Clamped, 0.3},
    // Kept for the editor's writer, read by nothing in the game: the vertex ambient light, the
    // skinned meshes' light coefficients and the sky light's projector.
    {"vertex_ambient_brightness", 1, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"vertex_ambient_contrast", 1, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"vertex_ambient_color", 1, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"vertex_ambient_color", 2, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"vertex_ambient_color", 3, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"vertex_ambient_inside_brightness", 1, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"vertex_ambient_inside_contrast", 1, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"vertex_ambient_inside_color", 1, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"vertex_ambient_inside_color", 2, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"vertex_ambient_inside_color", 3, -kAnyFloat, kAnyFloat, B::Kept, 0},
    {"skinmesh_skylight_coef", 1, -kAnyFloat, kAnyFloat, B::Kept, 1},
    {"skinmesh_ambient_coef", 1, -kAnyFloat, kAnyFloat, B::Kept, 1},
    {"sky_light_projector", 1, kWordLeast, kWordMost, B::Kept, 0},
    {"sky_light_projector", 2, kWorldIntLeast, kWorldIntMost, B::Kept, 0},
    {"sky_light_projector", 3, kWorldIntLeast, kWorldIntMost, B::Kept, 0},
    {"sky_light_projector", 4, -kAnyFloat, kAnyFloat, B::Kept, 0},
};

constexpr std::array<FieldRange, std::size(kNumbers)> RangesOf() {
    std::array<FieldRange, std::size(kNumbers)> ranges{};
    for (size_t i = 0; i < ranges.size(); ++i) {
        const WorldNumber& n = kNumbers[i];
        ranges[i] = FieldRange{n.field, n.at, n.least, n.most, n.beyond};
    }
    return ranges;
}

constexpr std::array<FieldRange, std::size(kNumbers)> kWorldFields = RangesOf();
constexpr FileFields kWorldFormat{"world file", kWorldFields};
const DeclaredFields kWorldFileListed{kWorldFormat};

// The numbers each keyword declares, by their place in the table.
const std::unordered_map<std::string_view, std::vector<size_t>>& NumbersByKeyword() {
    static const std::unordered_map<std::string_view, std::vector<size_t>> byKeyword = [] {
        std::unordered_map<std::string_view, std::vector<size_t>> map;
        for (size_t i = 0; i < std::size(kNumbers); ++i) map[kNumbers[i].field].push_back(i);
        return map;
    }();
    return byKeyword;
}

std::string Outcome(const WorldNumber& number, const FieldRange& range, double value, bool placing) {
    if (number.refusal == Refusal::Object && placing) return "the object is left out";
    if (number.refusal != Refusal::None) return "the line is ignored";
    return TakenInstead(range, value, number.fallback);
}

}  // namespace

WorldNumbers TakeWorldNumbers(WorldLine& line, std::string_view source, size_t lineNumber, bool placing,
                              FaultTable& faults) {
    const auto found = NumbersByKeyword().find(line.Keyword());
    if (found == NumbersByKeyword().end()) return WorldNumbers::Taken;
    WorldNumbers taken = WorldNumbers::Taken;
    bool noted = false;
    for (const size_t i : found->second) {
        const WorldNumber& number = kNumbers[i];
        const FieldRange& range = kWorldFields[i];
        const int at = static_cast<int>(range.at);
        // A missing word reads as 0, as the line's readers read it.
        const std::string_view word = line.Word(at);
        const double value = word.empty() ? 0.0 : std::strtod(word.data(), nullptr);
        if (range.Holds(value)) continue;
        if (!noted) faults.Note(range.field, SaidOutside(source, lineNumber, range, value, Outcome(number, range, value, placing)));
        noted = true;
        if (number.refusal == Refusal::Object) taken = WorldNumbers::ObjectRefused;
        else if (number.refusal == Refusal::Line) taken = taken == WorldNumbers::Taken ? WorldNumbers::LineRefused : taken;
        else line.TakeNumber(at, range.beyond == Beyond::Clamped ? range.Within(value, number.fallback) : number.fallback);
    }
    return taken;
}
