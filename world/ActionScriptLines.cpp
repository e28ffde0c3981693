/*
 * Maps each keyword of an object's script lines to a reader and a writer for one of the engine's
 * per-object parameter blocks: action, death, light control and Bezier moving. A reader changes
 * the block from the line, and a writer turns the block's fields back into that line. Most rows
 * are built from templates that take only a field pointer and infer the block type from it.
 * ActionKeywords gathers the four tables and set_fx into one lookup. Apply finds a line's row,
 * fetches the object's block from g_Engine, lets the row change it and stores it back; the Write
 * functions walk a table in order.
 */
#include "world/ActionScriptLines.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "core/EConsole.h"
#include "world/EEngine.h"
#include "world/TextLineWriter.h"
#include "world/WorldLine.h"

// Each keyword fills the field named after it. The lines with several values fill these fields,
// word by word (words counted from 1 after the keyword):
//
//   action_general_opt              1 m_uEnabled (the on switch)  2 m_uOnTouch
//   action_general_2                1 m_uOnce  2 m_uGeneral2
//   action_general_3                1-3 m_uGeneral3[0..2]
//   action_moving                   1-3 m_vMove x, y, z  4 m_fMoveSpeed  5 m_fMoveLimit
//   action_rotation                 1-3 m_fTurnTargets[0..2]  4 m_fTurnSpeed
//   action_door                     1 m_uSwing  2 m_uSwingAwayFromPlayer  3 m_fSwingAngle
//                                   4 m_fSwingSpeed  5 m_fDoorValue
//   action_knob_general             1 m_uSecondSwing  2 m_fSwing2Speed  3 m_fSwing2Target
//   action_camera_position_mesh     1 m_uCameraPositioning  2 m_szCameraPositioning
//   action_camera_positioning       1 m_bCameraSetting  2-7 m_fCameraSetting[0..5]
//                                   8 m_bCameraSettingLast
//   action_respawn_params           1 m_fRespawnValue  2 m_iRespawnCount
//   action_shoot_general            1 m_bShoot  2-3 m_iShoot[0..1]
//   action_constant_shake_params    1-6 m_ConstantShake.m_Axes[0..2] amplitude, period
//   action_short_shake_params       1-6 m_ShortShake.m_Axes[0..2] amplitude, period
//                                   7 m_fRange  8 m_fDuration
//   action_constant_shake_screen / _range, action_short_shake_screen: m_bOn / m_fRange of their shake
//   action_render_params_states     1-8 m_bRenderStates[0..7]
//   action_render_params_show_sectors / _hide_sectors
//                                   1 entry (0-31)  2 m_iShowSectors / m_iHideSectors[entry]
//   action_player_move_and_view_fades         1 m_bFadeIn  2 m_fFadeIn  3 m_bFadeOut  4 m_fFadeOut
//   action_player_move_and_view_motion_blur   1 m_iMotionBlur  2 m_bMotionBlur
//   action_player_move_and_view_mouse_inertia 1 m_iMouseInertia  2 m_fMouseInertia  3 m_bMouseInertia
//   action_voice_hero0 = action_voice_druvel  m_szVoices[0];  action_voice_hero1 =
//   action_voice_moskat m_szVoices[1];  action_voice_other [2];  action_voice_enemy [3]
//
//   death_params_1    1 m_bEnabled (the on switch)  2 m_bExplosionDamage  3 m_bDeleteOnDeath
//                     4 m_bFallWithPhysics  5 m_bMortarExplosion  6 m_bDeathSound
//                     7-8 m_bAnimationAndHandOver[0..1]  9 m_bKillTarget  10 m_bRemoveJoints
//                     11 m_fInitialHitPoints
//   death_params_2    2, 4, 5 m_bParams2[0..2] (words 1 and 3 are not read)
//   death_params_4/5  m_bParams4 / m_bParams5;  death_params_6  1-2 m_bParams6  3-5 m_fParams6
//   death_params_pane_crash_params      1 m_OneHit.m_iOneHit  2-3 m_bPaneCrash  4-8 m_fPaneCrash
//   death_params_pane_crash_parameters2 1-2 m_OneHit.m_iPaneCrash
//   death_params_teleport_objects_here_list   1 entry (0-9)  2 m_szTeleportNames[entry]
//
// Light control: object_light_control_params / mesh_light_control_params 1 m_bEnabled (the on
// switch) 2 m_bSecond; ..._control2_light 1 number (0-31) 2 name; mesh_light_control_light0..6
// the name of light 0..6.

namespace {

// The longest light name a line may set, and also the precision that bounds each written light
// name, so reading and writing agree on one limit.
constexpr int kLightNameLimit = strLightControlParams::kNameLength;

// Left undefined: only the pointer-to-field specialization below exists, so a template argument
// that is not a field pointer fails to compile.
template <class T>
struct Member;
// Matches a pointer to field F of class B and exposes B, so a row template can learn its block
// type from the field alone.
template <class B, class F>
struct Member<F B::*> {
    using Block = B;
};
// BlockOf<&A::m_fFarZ> is strActionParams, so each Form below needs only the field pointer to know
// which block it reads and writes.
template <auto Field>
using BlockOf = typename Member<decltype(Field)>::Block;

// The keyword comes along so the text copies can name the line they came from.
template <class B>
using Read = void (*)(B& block, const WorldLine& line, const char* keyword);
// The writer gets the keyword to put first on each line it emits, so one writer function serves
// many rows.
template <class B>
using Write = void (*)(const B& block, TextLineWriter& out, const char* keyword);

// How a keyword's line changes its block, and how the block's fields are written as that line (as
// several lines for a list); no writer for a line the writer leaves to another keyword.
template <class B>
struct Form {
    Read<B> read;
    // Null marks a read-only row: WriteRows skips it, so its keyword never appears in written
    // output.
    Write<B> write;
};

// The one-argument forms: the rest of the line, the first word, a bool, an integer, a float.
template <auto Field>
void ReadRest(BlockOf<Field>& b, const WorldLine& line, const char* keyword) {
    // Everything after the keyword, spaces included, goes into the fixed-size text field through
    // CopyField.
    CopyField(b.*Field, line.Rest(), keyword);
}
template <auto Field>
void ReadWord(BlockOf<Field>& b, const WorldLine& line, const char* keyword) {
    // Only the first word is kept, so a value with a space in it is cut at that space.
    CopyField(b.*Field, line.Word(1), keyword);
}
template <auto Field>
void ReadBool(BlockOf<Field>& b, const WorldLine& line, const char*) {
    // Any true value is stored as 1, so the field written back with WriteInt rereads the same.
    b.*Field = line.Bool(1) ? 1 : 0;
}
template <auto Field>
void ReadInt(BlockOf<Field>& b, const WorldLine& line, const char*) {
    b.*Field = line.Int(1);
}
template <auto Field>
void ReadFloat(BlockOf<Field>& b, const WorldLine& line, const char*) {
    b.*Field = line.Float(1);
}

// A text field is written up to its end, terminated there or not.
template <size_t N>
void WriteText(TextLineWriter& out, const char* keyword, const char (&text)[N]) {
    // The precision N keeps the print inside the array, and printing stops earlier at a
    // terminator: a 32-byte field holding "door" writes "keyword door".
    out.Line("%s %.*s", keyword, static_cast<int>(N), text);
}
template <auto Field>
void WriteText(const BlockOf<Field>& b, TextLineWriter& out, const char* keyword) {
    WriteText(out, keyword, b.*Field);
}
template <auto Field>
void WriteInt(const BlockOf<Field>& b, TextLineWriter& out, const char* keyword) {
    // The cast lets uint8_t, bool and unsigned fields all share the %d format.
    out.Line("%s %d", keyword, static_cast<int>(b.*Field));
}
template <auto Field>
void WriteFloat(const BlockOf<Field>& b, TextLineWriter& out, const char* keyword) {
    // %f writes six decimals, so 0.5 goes out as 0.500000 and Float reads it back as 0.5.
    out.Line("%s %f", keyword, b.*Field);
}

// Rest and Word share the WriteText writer; they differ only in how much of the line their reader
// takes.
template <auto Field>
constexpr Form<BlockOf<Field>> Rest{ReadRest<Field>, WriteText<Field>};
template <auto Field>
constexpr Form<BlockOf<Field>> Word{ReadWord<Field>, WriteText<Field>};
// A Bool row is written through WriteInt, as 0 or 1.
template <auto Field>
constexpr Form<BlockOf<Field>> Bool{ReadBool<Field>, WriteInt<Field>};
template <auto Field>
constexpr Form<BlockOf<Field>> Int{ReadInt<Field>, WriteInt<Field>};
template <auto Field>
constexpr Form<BlockOf<Field>> Float{ReadFloat<Field>, WriteFloat<Field>};

// The rest of the line or the first word into one text of a table of texts.
template <auto Table, int Index>
constexpr Form<BlockOf<Table>> RestAt{
    [](BlockOf<Table>& b, const WorldLine& line, const char* k) { CopyField((b.*Table)[Index], line.Rest(), k); },
    [](const BlockOf<Table>& b, TextLineWriter& out, const char* k) { WriteText(out, k, (b.*Table)[Index]); }};
// The index is a template argument fixed per row, so no range check is needed at run time:
// action_voice_hero1 fills entry 1 of m_szVoices.
template <auto Table, int Index>
constexpr Form<BlockOf<Table>> WordAt{
    [](BlockOf<Table>& b, const WorldLine& line, const char* k) { CopyField((b.*Table)[Index], line.Word(1), k); },
    [](const BlockOf<Table>& b, TextLineWriter& out, const char* k) { WriteText(out, k, (b.*Table)[Index]); }};

// A second keyword for the field of another: read, never written.
template <class B>
constexpr Form<B> ReadOnly(Form<B> form) {
    // The alias keeps the reader and drops the writer: action_voice_druvel fills m_szVoices[0]
    // just as action_voice_hero0 does, but only the hero0 line is written.
    return {form.read, nullptr};
}

template <size_t N>
void Floats(float (&out)[N], const WorldLine& line, int firstWord) {
    // The count comes from the array's size and the words run from firstWord on:
    // action_camera_positioning passes 2 and a six-float table, so words 2 to 7 are read.
    for (size_t i = 0; i < N; ++i) out[i] = line.Float(firstWord + static_cast<int>(i));
}

// A shake's amplitude and period for pitch, yaw and roll, words 1 to 6.
void ShakeAxes(ShakeAxisParams (&axes)[3], const WorldLine& line) {
    // Amplitude and period alternate: axis k takes words 1+2k and 2+2k, so the third axis (k = 2)
    // reads words 5 and 6.
    for (int k = 0; k < 3; ++k) {
        axes[k].m_fAmplitude = line.Float(1 + 2 * k);
        axes[k].m_fPeriod = line.Float(2 + 2 * k);
    }
}

// A list line: word 1 is the entry, which must lie in the list.
bool Entry(const WorldLine& line, int entries, const char* keyword, int* entry) {
    *entry = line.Int(1);
    // An entry below 0, or at or past the list's length, is reported and the line dropped; *entry
    // still holds the bad value then, but callers use it only on true.
    if (*entry >= 0 && *entry < entries) return true;
    ReportIndexOutOfRange(keyword, *entry);
    return false;
}

using A = strActionParams;
using D = strDeathParams;

template <class B>
struct ActionRow {
    const char* keyword;
    Form<B> form;
};

using Out = TextLineWriter;

// A line of a sector table: word 1 the entry, word 2 the sector; written as one line per entry.
template <int32_t (A::*Sectors)[A::kSectors]>
constexpr Form<A> SectorList{[](A& b, const WorldLine& l, const char* k) {
                                 // The if-initializer keeps e to this line. For example,
                                 // "action_render_params_show_sectors 5 12" sets entry 5 to 12,
                                 // while an entry outside A::kSectors is reported by Entry and
                                 // changes nothing.
                                 if (int e; Entry(l, A::kSectors, k, &e)) (b.*Sectors)[e] = l.Int(2);
                             },
                             [](const A& b, Out& o, const char* k) {
                                 // Every entry is written, zeros included, one line each, so
                                 // reading those lines back sets each entry in turn.
                                 for (int e = 0; e < A::kSectors; ++e) o.Line("%s %d %d", k, e, (b.*Sectors)[e]);
                             }};

// The table's order is the order in which WriteRows writes the lines; the action_general_opt row
// carries m_uEnabled.
const ActionRow<A> kActionLines[] = {
    {"action_general_opt",
     {[](A& b, const WorldLine& l, const char*) {
          // The Bool results go into the unsigned m_u fields, which the writer prints with %u.
          b.m_uEnabled = l.Bool(1);
          b.m_uOnTouch = l.Bool(2);
      },
      [](const A& b, Out& o, const char* k) { o.Line("%s %u %u", k, b.m_uEnabled, b.m_uOnTouch); }}},
    {"action_general_2",
     {[](A& b, const WorldLine& l, const char*) {
          b.m_uOnce = l.Bool(1);
          b.m_uGeneral2 = l.Bool(2);
      },
      [](const A& b, Out& o, const char* k) { o.Line("%s %u %u", k, b.m_uOnce, b.m_uGeneral2); }}},
    {"action_general_3",
     {[](A& b, const WorldLine& l, const char*) {
          // Words 1 to 3 fill the three entries in order.
          for (int i = 0; i < 3; ++i) b.m_uGeneral3[i] = l.Bool(i + 1);
      },
      [](const A& b, Out& o, const char* k) {
          o.Line("%s %u %u %u", k, b.m_uGeneral3[0], b.m_uGeneral3[1], b.m_uGeneral3[2]);
      }}},
    {"action_moving",
     {[](A& b, const WorldLine& l, const char*) {
          b.m_vMove = DV{l.Float(1), l.Float(2), l.Float(3)};
          b.m_fMoveSpeed = l.Float(4);
          b.m_fMoveLimit = l.Float(5);
      },
      [](const A& b, Out& o, const char* k) {
          o.Line("%s %f %f %f %f %f", k, b.m_vMove.x, b.m_vMove.y, b.m_vMove.z, b.m_fMoveSpeed, b.m_fMoveLimit);
      }}},
    {"action_rotation",
     {[](A& b, const WorldLine& l, const char*) {
          // Floats reads as many words from word 1 as m_fTurnTargets holds, and the writer's
          // t[0..2] takes three; the speed sits at word 4 because the table has three entries.
          Floats(b.m_fTurnTargets, l, 1);
          b.m_fTurnSpeed = l.Float(4);
      },
      [](const A& b, Out& o, const char* k) {
          const float* t = b.m_fTurnTargets;
          o.Line("%s %f %f %f %f", k, t[0], t[1], t[2], b.m_fTurnSpeed);
      }}},
    {"action_door",
     {[](A& b, const WorldLine& l, const char*) {
          b.m_uSwing = l.Bool(1);
          b.m_uSwingAwayFromPlayer = l.Bool(2);
          b.m_fSwingAngle = l.Float(3);
          b.m_fSwingSpeed = l.Float(4);
          b.m_fDoorValue = l.Float(5);
      },
      [](const A& b, Out& o, const char* k) {
          o.Line("%s %u %u %f %f %f", k, b.m_uSwing, b.m_uSwingAwayFromPlayer, b.m_fSwingAngle, b.m_fSwingSpeed,
                 b.m_fDoorValue);
      }}},
    {"action_knob_general",
     {[](A& b, const WorldLine& l, const char*) {
          b.m_uSecondSwing = l.Bool(1);
          b.m_fSwing2Speed = l.Float(2);
          b.m_fSwing2Target = l.Float(3);
      },
      [](const A& b, Out& o, const char* k) {
          o.Line("%s %u %f %f", k, b.m_uSecondSwing, b.m_fSwing2Speed, b.m_fSwing2Target);
      }}},
    {"action_camera_position_mesh",
     {[](A& b, const WorldLine& l, const char* k) {
          b.m_uCameraPositioning = l.Bool(1);
          CopyField(b.m_szCameraPositioning, l.Word(2), k);
      },
      [](const A& b, Out& o, const char* k) {
          // The name is bounded by its field's size and goes out as word 2, where the reader's
          // Word(2) takes it back up to its first space.
          o.Line("%s %u %.*s", k, b.m_uCameraPositioning, static_cast<int>(sizeof b.m_szCameraPositioning),
                 b.m_szCameraPositioning);
      }}},
    {"action_camera_positioning",
     {[](A& b, const WorldLine& l, const char*) {
          b.m_bCameraSetting = l.Bool(1);
          Floats(b.m_fCameraSetting, l, 2);
          // Word 8 comes after the six floats read from words 2 to 7.
          b.m_bCameraSettingLast = l.Bool(8);
      },
      [](const A& b, Out& o, const char* k) {
          const float* c = b.m_fCameraSetting;
          o.Line("%s %d %f %f %f %f %f %f %d", k, b.m_bCameraSetting, c[0], c[1], c[2], c[3], c[4], c[5],
                 b.m_bCameraSettingLast);
      }}},
    // Three more values follow in the written line; nothing reads them.
    {"action_respawn_params",
     {[](A& b, const WorldLine& l, const char*) {
          b.m_fRespawnValue = l.Float(1);
          // The count is read as a float and truncated toward zero, so a word of 3.7 stores 3,
          // which the writer then prints with %d.
          b.m_iRespawnCount = static_cast<int32_t>(l.Float(2));
      },
      [](const A& b, Out& o, const char* k) {
          // The three trailing zeros are double literals so that they match %f through the
          // variadic call.
          o.Line("%s %f %d %f %f %f", k, b.m_fRespawnValue, b.m_iRespawnCount, 0.0, 0.0, 0.0);
      }}},
    {"action_shoot_general",
     {[](A& b, const WorldLine& l, const char*) {
          b.m_bShoot = l.Bool(1);
          b.m_iShoot[0] = l.Int(2);
          b.m_iShoot[1] = l.Int(3);
      },
      [](const A& b, Out& o, const char* k) { o.Line("%s %d %d %d", k, b.m_bShoot, b.m_iShoot[0], b.m_iShoot[1]); }}},
    {"action_constant_shake_params",
     {[](A& b, const WorldLine& l, const char*) { ShakeAxes(b.m_ConstantShake.m_Axes, l); },
      [](const A& b, Out& o, const char* k) {
          const ShakeAxisParams* a = b.m_ConstantShake.m_Axes;
          o.Line("%s %f %f %f %f %f %f", k, a[0].m_fAmplitude, a[0].m_fPeriod, a[1].m_fAmplitude, a[1].m_fPeriod,
                 a[2].m_fAmplitude, a[2].m_fPeriod);
      }}},
    {"action_short_shake_params",
     {[](A& b, const WorldLine& l, const char*) {
          // The six axis words come first, so the range and duration take words 7 and 8.
          ShakeAxes(b.m_ShortShake.m_Axes, l);
          b.m_ShortShake.m_fRange = l.Float(7);
          b.m_ShortShake.m_fDuration = l.Float(8);
      },
      [](const A& b, Out& o, const char* k) {
          const ShortShakeParams& s = b.m_ShortShake;
          const ShakeAxisParams* a = s.m_Axes;
          o.Line("%s %f %f %f %f %f %f %f %f", k, a[0].m_fAmplitude, a[0].m_fPeriod, a[1].m_fAmplitude,
                 a[1].m_fPeriod, a[2].m_fAmplitude, a[2].m_fPeriod, s.m_fRange, s.m_fDuration);
      }}},
    {"action_render_params_states",
     {[](A& b, const WorldLine& l, const char*) {
          // Eight flags from words 1 to 8, written back in the same order.
          for (int i = 0; i < 8; ++i) b.m_bRenderStates[i] = l.Bool(i + 1);
      },
      [](const A& b, Out& o, const char* k) {
          const uint8_t* s = b.m_bRenderStates;
          o.Line("%s %d %d %d %d %d %d %d %d", k, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
      }}},
    {"action_render_params_show_sectors", SectorList<&A::m_iShowSectors>},
    {"action_render_params_hide_sectors", SectorList<&A::m_iHideSectors>},
    {"action_player_move_and_view_fades",
     {[](A& b, const WorldLine& l, const char*) {
          b.m_bFadeIn = l.Bool(1);
          b.m_fFadeIn = l.Float(2);
          b.m_bFadeOut = l.Bool(3);
          b.m_fFadeOut = l.Float(4);
      },
      [](const A& b, Out& o, const char* k) {
          o.Line("%s %d %f %d %f", k, b.m_bFadeIn, b.m_fFadeIn, b.m_bFadeOut, b.m_fFadeOut);
      }}},
    {"action_player_move_and_view_motion_blur",
     {[](A& b, const WorldLine& l, const char*) {
          b.m_iMotionBlur = l.Int(1);
          b.m_bMotionBlur = l.Bool(2);
      },
      [](const A& b, Out& o, const char* k) { o.Line("%s %d %d", k, b.m_iMotionBlur, b.m_bMotionBlur); }}},
    {"action_player_move_and_view_mouse_inertia",
     {[](A& b, const WorldLine& l, const char*) {
          b.m_iMouseInertia = l.Int(1);
          b.m_fMouseInertia = l.Float(2);
          b.m_bMouseInertia = l.Bool(3);
      },
      [](const A& b, Out& o, const char* k) {
          o.Line("%s %d %f %d", k, b.m_iMouseInertia, b.m_fMouseInertia, b.m_bMouseInertia);
      }}},

    // rest(32)
    {"action_ifset", Rest<&A::m_szActionIf>},
    {"action_default_set", Rest<&A::m_szDefaultSet>},
    {"action_default_unset", Rest<&A::m_szDefaultUnset>},
    {"action_dest_set", Rest<&A::m_szDestSet>},
    {"action_dest_unset", Rest<&A::m_szDestUnset>},
    {"action_give_action_to___mesh", Rest<&A::m_szHandOver>},
    {"action_target_name", Rest<&A::m_szTargetName>},
    {"action_set_if_pickedup", Rest<&A::m_szSetIfPickedUp>},
    {"action_set_if_ontarget", Rest<&A::m_szSetIfOnTarget>},
    {"action_respawn_character_name", Rest<&A::m_szRespawnCharacter>},
    {"action_respawn_character_phase0", RestAt<&A::m_szRespawnPhases, 0>},
    {"action_respawn_character_phase1", RestAt<&A::m_szRespawnPhases, 1>},
    {"action_respawn_character_do_not_respawn_if", Rest<&A::m_szRespawnUnless>},
    {"action_respawn_character_action_after_last_respawn", Rest<&A::m_szRespawnLastAction>},
    {"action_kill_object", Rest<&A::m_szKillObject>},
    {"action_push_object", Rest<&A::m_szKickObject>},
    {"action_set_phase_for", Rest<&A::m_szSetPhaseFor>},
    {"action_phase_name", Rest<&A::m_szPhaseName>},
    {"action_allow_passing_blockers", Rest<&A::m_szPassBlockersOn>},
    {"action_forbid_passing_blockers", Rest<&A::m_szPassBlockersOff>},
    {"action_action_if_not_set", Rest<&A::m_szActionIfNot>},
    {"action_activate_ai_action", Rest<&A::m_szActivateAIAction>},
    // rest(63), rest(64), rest(128), rest(255), rest(256)
    {"action_teleport_character_here", Rest<&A::m_szTeleportCharacterHere>},
    {"action_respawn_on_alert_action", Rest<&A::m_szRespawnOnAlertAction>},
    {"action_respawn_enemy_type", Rest<&A::m_szRespawnEnemyType>},
    {"action_respawn_force_weapon", Rest<&A::m_szRespawnForceWeapon>},
    {"action_play_music", Rest<&A::m_szMusic>},
    {"action_start_world", Rest<&A::m_szStartWorld>},
    {"action_run_script", Rest<&A::m_szRunScript>},
    {"action_console_print", Rest<&A::m_szConsolePrint>},
    {"action_respawn_force_skinmesh", Rest<&A::m_szRespawnForceSkinMesh>},
    {"action_sounds_activate", Rest<&A::m_szSoundActivate>},
    {"action_sounds_deactivate", Rest<&A::m_szSoundDeactivate>},
    // word(31)
    {"action_knob_object", Word<&A::m_szKnobObject>},
    {"action_knob_socket", Word<&A::m_szKnobSocket>},
    {"action_default_set_fx", Word<&A::m_szDefaultSetFX>},
    {"action_default_unset_fx", Word<&A::m_szDefaultUnsetFX>},
    {"action_default_set_animation", Word<&A::m_szDefaultAnimation>},
    {"action_destination_set_animation", Word<&A::m_szDestinationAnimation>},
    {"action_shoot_target", Word<&A::m_szShootTarget>},
    {"action_shoot_weapon", Word<&A::m_szShootWeapon>},
    // word(63)
    {"action_set_anim_for_object_name", Word<&A::m_szAnimForObject>},
    {"action_set_anim_for_animation_name", Word<&A::m_szAnimForAnimation>},
    {"action_start_moving_on_different_bezier", Word<&A::m_szBezierStart>},
    {"action_make_object_move_on_bezier_object_name", Word<&A::m_szBezierForObject>},
    {"action_make_object_move_on_bezier_bezier_name", Word<&A::m_szBezierForNode>},
    {"action_remove_joints_for", Word<&A::m_szRemoveJointsFor>},
    {"action_direction_pointer_to", Word<&A::m_szDirectionPointerTo>},
    {"action_voice_hero0", WordAt<&A::m_szVoices, 0>},
    {"action_voice_druvel", ReadOnly(WordAt<&A::m_szVoices, 0>)},
    {"action_voice_hero1", WordAt<&A::m_szVoices, 1>},
    {"action_voice_moskat", ReadOnly(WordAt<&A::m_szVoices, 1>)},
    {"action_voice_other", WordAt<&A::m_szVoices, 2>},
    {"action_voice_enemy", WordAt<&A::m_szVoices, 3>},
    {"action_kill_character", Word<&A::m_szKillCharacter>},
    {"action_teleport_object_here", Word<&A::m_szTeleportObjectHere>},
    {"action_switch_green_point_for", Word<&A::m_szGreenPointFor>},
    {"action_switch_red_point_for", Word<&A::m_szRedPointFor>},
    {"action_spread_attachments_for_object", Word<&A::m_szSpreadAttachmentsFor>},
    {"action_character_name_runs_to", Word<&A::m_szCharacterRunsTo>},
    {"action_character_runs_to_target", Word<&A::m_szCharacterRunTarget>},
    {"action_character_uses_bezier", Word<&A::m_szCharacterBezier>},
    {"action_character_set_phase_on_target", Word<&A::m_szCharacterPhaseOnTarget>},
    {"action_character_runs_to_animation_name", Word<&A::m_szCharacterRunAnimation>},
    {"action_move_camera_to_object_name", Word<&A::m_szCameraMoveTo>},
    {"action_camera_look_from_object", Word<&A::m_szCameraLookFrom>},
    {"action_camera_look_from_socket", Word<&A::m_szCameraLookFromSocket>},
    {"action_start_hero_dialogue", Word<&A::m_szHeroDialogue>},
    {"action_start_dialogue0", Word<&A::m_szDialogue0>},
    {"action_start_dialogue_actor0", WordAt<&A::m_szDialogueActors, 0>},
    {"action_start_dialogue_actor1", WordAt<&A::m_szDialogueActors, 1>},
    {"action_start_dialogue_actor2", WordAt<&A::m_szDialogueActors, 2>},
    {"action_add_new_objective", Word<&A::m_szNewObjective>},
    {"action_add_new_hint", Word<&A::m_szNewHint>},
    {"action_player_move_and_view_bezier_to_walk_on", Word<&A::m_szViewBezierWalk>},
    {"action_player_move_and_view_object_to_look_at", Word<&A::m_szViewLookAt>},
    {"action_player_move_and_view_add_object_to_bw_postprocess", Word<&A::m_szBwObject>},
    {"action_player_move_and_view_add_character_to_bw_postprocess", Word<&A::m_szBwCharacter>},
    {"action_after_pickup", Word<&A::m_szAfterPickup>},
    {"action_radio_radio", Word<&A::m_szRadio>},
    {"action_countdown_action_on_finish", Word<&A::m_szCountdownAction>},
    // word(254)
    {"action_sound_ambient_sound", Word<&A::m_szAmbientSound>},
    // bool
    {"action_switch_moving_on_action", Bool<&A::m_bSwitchMovingOnAction>},
    {"action_can_be_held_up", Bool<&A::m_bCanBeHeldUp>},
    {"action_respawn_obe_after_death", Bool<&A::m_bRespawnObeAfterDeath>},
    {"action_respawn_forbid_obe_after_death", Bool<&A::m_bRespawnForbidObeAfterDeath>},
    {"action_respawn_forbid_models_other_than_first", Bool<&A::m_bRespawnFirstModelOnly>},
    {"action_respawn_can_throw_grenades", Bool<&A::m_bRespawnCanThrowGrenades>},
    {"action_respawn_shoots_only_above", Bool<&A::m_bRespawnShootsOnlyAbove>},
    {"action_respawn_ragdoll_physics_on_death", Bool<&A::m_bRespawnRagdollOnDeath>},
    {"action_respawn_forbid_hat", Bool<&A::m_bRespawnForbidHat>},
    {"action_teleport_player_here", Bool<&A::m_bTeleportPlayerHere>},
    {"action_switch_light", Bool<&A::m_uLightToggle>},
    {"action_emit_bullet_hit_effects", Bool<&A::m_bEmitBulletHitEffects>},
    {"action_2door_enemy_can_open_this_door", Bool<&A::m_bDoorEnemyCanOpen>},
    {"action_partner_can_use", Bool<&A::m_bPartnerCanUse>},
    {"action_ladder", Bool<&A::m_bLadder>},
    {"action_blackout", Bool<&A::m_bBlackout>},
    {"action_control_blackout", Bool<&A::m_bControlBlackout>},
    {"action_switch_blinking", Bool<&A::m_uBlinkingToggle>},
    {"action_camera1_positioning_motion_blur", Bool<&A::m_bCameraPositioningMotionBlur>},
    {"action_teleport_with_my_rotation", Bool<&A::m_uTeleportWithRotation>},
    {"action_set_default_animation_loop", Bool<&A::m_bDefaultAnimationLoop>},
    {"action_set_destination_animation_loop", Bool<&A::m_bDestinationAnimationLoop>},
    {"action_teleport_multi_partner_here", Bool<&A::m_bTeleportMultiPartnerHere>},
    {"action_make_object_move_on_bezier_loop", Bool<&A::m_uBezierForLoop>},
    {"action_action_if_aimed_and_shot_with_rocket", Bool<&A::m_bIfAimedAndShotWithRocket>},
    {"action_hide_icon_if_action_invalid", Bool<&A::m_bHideIconIfInvalid>},
    {"action_multi_check_point", Bool<&A::m_bMultiCheckPoint>},
    {"action_action_on_look", Bool<&A::m_bActionOnLook>},
    {"action_shake_screen", Bool<&A::m_bShakeScreen>},
    {"action_constant_shake_screen",
     {[](A& b, const WorldLine& l, const char*) { b.m_ConstantShake.m_bOn = l.Bool(1); },
      [](const A& b, Out& o, const char* k) { o.Line("%s %d", k, b.m_ConstantShake.m_bOn); }}},
    {"action_short_shake_screen",
     {[](A& b, const WorldLine& l, const char*) { b.m_ShortShake.m_bOn = l.Bool(1); },
      [](const A& b, Out& o, const char* k) { o.Line("%s %d", k, b.m_ShortShake.m_bOn); }}},
    {"action_render_params_use_render_params", Bool<&A::m_bUseRenderParams>},
    {"action_default_set_fx_tie_to_me", Bool<&A::m_bDefaultSetFXTieToMe>},
    {"action_default_unset_fx_tie_to_me", Bool<&A::m_bDefaultUnsetFXTieToMe>},
    {"action_switch_to_peaceful_mode", Bool<&A::m_bPeacefulMode>},
    {"action_switch_to_combat_mode", Bool<&A::m_bCombatMode>},
    {"action_character_allow_sprint", Bool<&A::m_bAllowSprint>},
    {"action_character_forbid_sprint", Bool<&A::m_bForbidSprint>},
    {"action_character_high_jump_on", Bool<&A::m_bHighJumpOn>},
    {"action_character_high_jump_off", Bool<&A::m_bHighJumpOff>},
    {"action_character_allow_jumping", Bool<&A::m_bAllowJumping>},
    {"action_character_forbid_jumping", Bool<&A::m_bForbidJumping>},
    {"action_crouching_teleport_player_here", Bool<&A::m_bCrouchingTeleportPlayerHere>},
    {"action_loop_anim_for", Bool<&A::m_bLoopAnimFor>},
    {"action_camera_look_from_character_not_object", Bool<&A::m_bCameraLookFromCharacter>},
    {"action_player_move_and_view_turn_on_movement_radius", Bool<&A::m_bMovementRadiusOn>},
    {"action_player_move_and_view_turn_off_movement_radius", Bool<&A::m_bMovementRadiusOff>},
    {"action_player_move_and_view_turn_on_panoramic_screen", Bool<&A::m_bPanoramicOn>},
    {"action_player_move_and_view_turn_off_panoramic_screen", Bool<&A::m_bPanoramicOff>},
    {"action_player_move_and_view_turn_on_bezier_walk", Bool<&A::m_bBezierWalkOn>},
    {"action_player_move_and_view_turn_on_bezier2_walk_use_running_mode", Bool<&A::m_bBezierWalkRunning>},
    {"action_player_move_and_view_turn_off_bezier_walk", Bool<&A::m_bBezierWalkOff>},
    {"action_player_move_and_view_turn_on_look_at", Bool<&A::m_bLookAtOn>},
    {"action_player_move_and_view_turn_off_look_at", Bool<&A::m_bLookAtOff>},
    {"action_player_move_and_view_turn_on_bw_postprocess", Bool<&A::m_bBwPostprocessOn>},
    {"action_player_move_and_view_turn_off_bw_postprocess", Bool<&A::m_bBwPostprocessOff>},
    {"action_player_move_and_view_turn_on_monochromatic", Bool<&A::m_bMonochromaticOn>},
    {"action_player_move_and_view_turn_off_monochromatic", Bool<&A::m_bMonochromaticOff>},
    {"action_checkpoint_checkpoint", Bool<&A::m_bCheckpoint>},
    {"action_full_ammo", Bool<&A::m_bFullAmmo>},
    {"action_end_game", Bool<&A::m_bEndGame>},
    {"action_countdown_turn_on", Bool<&A::m_bCountdownOn>},
    {"action_countdown_turn_off", Bool<&A::m_bCountdownOff>},
    {"action_add_cockroaches", Bool<&A::m_bAddCockroaches>},
    // n
    {"action_respawn_num_enemies", Int<&A::m_iRespawnEnemies>},
    {"action_respawn_agression_mode", Int<&A::m_iRespawnAggression>},
    {"action_render_params_delete_sector", Int<&A::m_iSectorToDelete>},
    {"action_num_cockroaches", Int<&A::m_iCockroaches>},
    // f
    {"action_give_action_to___delay", Float<&A::m_fHandOverPause>},
    {"action_sounds_range", Float<&A::m_fSoundRange>},
    {"action_take_health_away", Float<&A::m_fTakeHealthAway>},
    {"action_push_obj_force", Float<&A::m_fKickForce>},
    {"action_kill_delay", Float<&A::m_fKillDelay>},
    {"action_rotation_acceleration", Float<&A::m_fTurnAcceleration>},
    {"action_constant_shake_range",
     {[](A& b, const WorldLine& l, const char*) { b.m_ConstantShake.m_fRange = l.Float(1); },
      [](const A& b, Out& o, const char* k) { o.Line("%s %f", k, b.m_ConstantShake.m_fRange); }}},
    {"action_render_params_farz", Float<&A::m_fFarZ>},
    {"action_spread_attachments_force", Float<&A::m_fSpreadAttachmentsForce>},
    {"action_move_camera_to_object_time", Float<&A::m_fCameraMoveTime>},
    {"action_global_time_speed", Float<&A::m_fGlobalTimeSpeed>},
    {"action_camera_look_from_time", Float<&A::m_fCameraLookFromTime>},
    {"action_sound_volume_ambient_sound", Float<&A::m_fAmbientVolume>},
    {"action_next_run_after", Float<&A::m_fMinimumInterval>},
    {"action_player_move_and_view_movement_radius", Float<&A::m_fMovementRadius>},
    {"action_player_move_and_view_look_at_angle_degrees", Float<&A::m_fLookAtAngle>},
    {"action_fov_multiplier", Float<&A::m_fFOVMultiplier>},
    {"action_countdown_time_in_seconds", Float<&A::m_fCountdownTime>},
    // The vehicle lines.
    {"action_vehicles_vehicle_target_me", Bool<&A::m_bVehicleTarget>},
    {"action_vehicles_vehicle_object_name_target_me", Rest<&A::m_szVehicleTarget>},
    {"action_vehicles_vehicle_stop_targetting", Bool<&A::m_bVehicleStopTargetting>},
    {"action_vehicles_vehicle_object_name_stop_targetting", Rest<&A::m_szVehicleStopTargetting>},
};

// WriteDeathLines writes these lines in the table's order; death_params_1 carries m_bEnabled in
// word 1.
const ActionRow<D> kDeathLines[] = {
    {"death_params_1",
     {[](D& b, const WorldLine& l, const char*) {
          b.m_bEnabled = l.Bool(1);
          b.m_bExplosionDamage = l.Bool(2);
          b.m_bDeleteOnDeath = l.Bool(3);
          b.m_bFallWithPhysics = l.Bool(4);
          b.m_bMortarExplosion = l.Bool(5);
          b.m_bDeathSound = l.Bool(6);
          b.m_bAnimationAndHandOver[0] = l.Bool(7);
          b.m_bAnimationAndHandOver[1] = l.Bool(8);
          b.m_bKillTarget = l.Bool(9);
          b.m_bRemoveJoints = l.Bool(10);
          // The eleventh word is the only float on the line; the ten words before it are flags.
          b.m_fInitialHitPoints = l.Float(11);
      },
      [](const D& b, Out& o, const char* k) {
          o.Line("%s %d %d %d %d %d %d %d %d %d %d %f", k, b.m_bEnabled, b.m_bExplosionDamage, b.m_bDeleteOnDeath,
                 b.m_bFallWithPhysics, b.m_bMortarExplosion, b.m_bDeathSound, b.m_bAnimationAndHandOver[0],
                 b.m_bAnimationAndHandOver[1], b.m_bKillTarget, b.m_bRemoveJoints, b.m_fInitialHitPoints);
      }}},
    // Words 1 and 3 are kept for the line's form; nothing reads them.
    {"death_params_2",
     {[](D& b, const WorldLine& l, const char*) {
          // Words 2, 4 and 5 fill the three flags. The writer puts zeros in words 1 and 3, so a
          // written line reads back to the same flags.
          b.m_bParams2[0] = l.Bool(2);
          b.m_bParams2[1] = l.Bool(4);
          b.m_bParams2[2] = l.Bool(5);
      },
      [](const D& b, Out& o, const char* k) {
          o.Line("%s 0 %d 0 %d %d", k, b.m_bParams2[0], b.m_bParams2[1], b.m_bParams2[2]);
      }}},
    {"death_params_4", Bool<&D::m_bParams4>},
    {"death_params_5", Bool<&D::m_bParams5>},
    {"death_params_6",
     {[](D& b, const WorldLine& l, const char*) {
          b.m_bParams6[0] = l.Bool(1);
          b.m_bParams6[1] = l.Bool(2);
          // Floats fills m_fParams6 from word 3 on, after the two flags in words 1 and 2.
          Floats(b.m_fParams6, l, 3);
      },
      [](const D& b, Out& o, const char* k) {
          const float* f = b.m_fParams6;
          o.Line("%s %d %d %f %f %f", k, b.m_bParams6[0], b.m_bParams6[1], f[0], f[1], f[2]);
      }}},
    {"death_params_AddSpeed",
     {[](D& b, const WorldLine& l, const char*) { b.m_vAddSpeed = DV{l.Float(1), l.Float(2), l.Float(3)}; },
      [](const D& b, Out& o, const char* k) {
          o.Line("%s %f %f %f", k, b.m_vAddSpeed.x, b.m_vAddSpeed.y, b.m_vAddSpeed.z);
      }}},
    {"death_params_pane_crash_params",
     {[](D& b, const WorldLine& l, const char*) {
          // Word 1 is an integer and words 2 and 3 are flags; m_fPaneCrash follows from word 4,
          // and the writer's five values f[0..4] put that table at words 4 to 8.
          b.m_OneHit.m_iOneHit = l.Int(1);
          b.m_OneHit.m_bPaneCrash[0] = l.Bool(2);
          b.m_OneHit.m_bPaneCrash[1] = l.Bool(3);
          Floats(b.m_OneHit.m_fPaneCrash, l, 4);
      },
      [](const D& b, Out& o, const char* k) {
          const strOneHit& h = b.m_OneHit;
          const float* f = h.m_fPaneCrash;
          o.Line("%s %d %d %d %f %f %f %f %f", k, h.m_iOneHit, h.m_bPaneCrash[0], h.m_bPaneCrash[1], f[0], f[1], f[2],
                 f[3], f[4]);
      }}},
    {"death_params_pane_crash_parameters2",
     {[](D& b, const WorldLine& l, const char*) {
          b.m_OneHit.m_iPaneCrash[0] = l.Int(1);
          b.m_OneHit.m_iPaneCrash[1] = l.Int(2);
      },
      [](const D& b, Out& o, const char* k) {
          o.Line("%s %d %d", k, b.m_OneHit.m_iPaneCrash[0], b.m_OneHit.m_iPaneCrash[1]);
      }}},
    {"death_params_physics_hit_teleported_objects_hit_force",
     {[](D& b, const WorldLine& l, const char*) { b.m_vTeleportForce = DV{l.Float(1), l.Float(2), l.Float(3)}; },
      [](const D& b, Out& o, const char* k) {
          o.Line("%s %f %f %f", k, b.m_vTeleportForce.x, b.m_vTeleportForce.y, b.m_vTeleportForce.z);
      }}},
    {"death_params_teleport_objects_here_list",
     {[](D& b, const WorldLine& l, const char* k) {
          // The names hold 63 characters less their terminator, though each entry has 64 bytes.
          if (int e; Entry(l, D::kTeleportNames, k, &e)) CopyField(b.m_szTeleportNames[e], 63, l.Word(2), k);
      },
      [](const D& b, Out& o, const char* k) {
          // Each of the D::kTeleportNames entries gets its own numbered line, empty ones included;
          // the write is bounded by the entry's full size, while a read keeps at most 63
          // characters.
          for (int e = 0; e < D::kTeleportNames; ++e)
              o.Line("%s %d %.*s", k, e, static_cast<int>(sizeof b.m_szTeleportNames[e]), b.m_szTeleportNames[e]);
      }}},
    // The line carries no value: the switch of death_params_1 says it.
    {"death_params_remove_joints_when_dead", {[](D&, const WorldLine&, const char*) {}, nullptr}},
    // rest(32), rest(31), rest(255), rest(256)
    {"death_params_ActivateObjectName", Rest<&D::m_szActivateObjectName>},
    {"death_params_DeadAnimName", Rest<&D::m_szDeadAnimName>},
    {"death_params_DestroyObjectName", Rest<&D::m_szDestroyObjectName>},
    {"death_params_HitAnimName", Rest<&D::m_szHitAnimName>},
    {"death_params_SetWhenDead", Rest<&D::m_szSetWhenDead>},
    {"death_params_SetWhenHit", Rest<&D::m_szSetWhenHit>},
    {"death_params_UnsetWhenDead", Rest<&D::m_szUnsetWhenDead>},
    {"death_params_UnsetWhenHit", Rest<&D::m_szUnsetWhenHit>},
    {"death_params_HandleDeathIf", Rest<&D::m_szHandleDeathIf>},
    {"death_params_created_mesh_name", Rest<&D::m_szCreatedMeshName>},
    {"death_params_FX_On_Hit", Rest<&D::m_szFXOnHit>},
    {"death_params_FX_On_Death", Rest<&D::m_szFXOnDeath>},
    {"death_params_FX_On_GroundHit", Rest<&D::m_szFXOnGroundHit>},
    {"death_params_FX_In_HighestPoint", Rest<&D::m_szFXInHighestPoint>},
    {"death_params_console_print", Rest<&D::m_szConsolePrint>},
    {"death_params_SoundName", Rest<&D::m_szSoundName>},
    {"death_params_CreateMeshOnDeath", Rest<&D::m_szCreateMeshOnDeath>},
    {"death_params_CreateMeshOnGroundHit", Rest<&D::m_szCreateMeshOnGroundHit>},
    // word(31), word(63), word(254)
    {"death_params_activate_object_on_hit", Word<&D::m_szActivateObjectOnHit>},
    {"death_params_kill_other_object_if_hp_less_than_object", Word<&D::m_szKillIfHPLessThanObject>},
    {"death_params_move_to_object_before_death_object", Word<&D::m_szMoveBeforeDeathObject>},
    {"death_params_sound_name_when_hit", Word<&D::m_szSoundNameWhenHit>},
    // bool
    {"death_params_created_mesh_disappears", Bool<&D::m_bCreatedMeshDisappears>},
    {"death_params_shake_screen", Bool<&D::m_bShakeScreen>},
    {"death_params_sound_when_hit", Bool<&D::m_bSoundWhenHit>},
    {"death_params_teleport_objects_here_use", Bool<&D::m_bTeleportObjectsHere>},
    {"death_params_teleport_objects_here_copy", Bool<&D::m_bTeleportCopy>},
    {"death_params_pane_crash_on", Bool<&D::m_bPaneCrashOn>},
    {"death_params_physics_hit_teleported_objects_on", Bool<&D::m_bTeleportPhysics>},
    // f
    {"death_params_DestroyOtherPause", Float<&D::m_fDestroyOtherPause>},
    {"death_params_ExplosionPowerCoef", Float<&D::m_fExplosionPowerCoef>},
    {"death_params_time_to_disappear_created_mesh", Float<&D::m_fTimeToDisappearCreatedMesh>},
    {"death_params_kill_if_player_closer_than", Float<&D::m_fKillIfPlayerCloserThan>},
    {"death_params_kill_other_object_if_hp_less_than_hp", Float<&D::m_fKillIfHPLessThanHP>},
    {"death_params_move_to_object_before_death_speed", Float<&D::m_fMoveBeforeDeathSpeed>},
};

using LightParams = strLightControlParams;

// Who reads a light-control line: objects of every kind but lights, or meshes only.
enum class LightReader { Objects, Meshes };

struct LightRow {
    const char* keyword;
    // Decides by object type whether Apply lets the line change the block; see the reads test
    // there.
    LightReader reader;
    Form<LightParams> form;
};

// A light's number and name: a number outside the table drops the line with its message.
template <const char* Message>
void NumberedLight(LightParams& b, const WorldLine& l, const char* k) {
    // Word 1 is the light's number, so "object_light_control2_light 3 lamp" names light 3. A
    // number below 0, or at or past kLights, prints the row's message and leaves the names as they
    // were.
    const int32_t n = l.Int(1);
    if (n < 0 || n >= LightParams::kLights) {
        g_Console.Print(Message);
        return;
    }
    // The copy is capped at kLightNameLimit, the same limit WriteLightNames uses as its precision.
    CopyField(b.m_szLights[n], kLightNameLimit, l.Word(2), k);
}

// Printed for an object line with a bad light number; the mesh line prints its own message.
constexpr char kObjectLightError[] = "ERROR: blad w pliku *.w, zly numer swiatla na obiekt...";
constexpr char kMeshLightError[] = "ERROR: blad w pliku *.w, zly numer swiatla na mesha...";

void LightSwitches(LightParams& b, const WorldLine& l, const char*) {
    // Shared by the object and the mesh params rows, so either keyword sets the same two flags.
    b.m_bEnabled = l.Bool(1);
    b.m_bSecond = l.Bool(2);
}

void WriteLightSwitches(const LightParams& b, Out& o, const char* k) {
    // Written under object_light_control_params, the only params row that has a writer.
    o.Line("%s %d %d", k, b.m_bEnabled, b.m_bSecond);
}

void WriteLightNames(const LightParams& b, Out& o, const char* k) {
    // One line per light, all LightParams::kLights of them, under object_light_control2_light, the
    // only row with this writer; NumberedLight reads each line back by its number.
    for (int n = 0; n < LightParams::kLights; ++n) o.Line("%s %d %.*s", k, n, kLightNameLimit, b.m_szLights[n]);
}

template <int N>
void LegacyLight(LightParams& b, const WorldLine& l, const char* k) {
    // The keyword fixes the light's number, and the whole rest of the line is the name, unlike the
    // numbered line's single word. These rows are read only, so their lights are written back as
    // numbered lines.
    CopyField(b.m_szLights[N], kLightNameLimit, l.Rest(), k);
}

// The writer uses the object lines; the mesh lines are read only.
const LightRow kLightLines[] = {
    {"object_light_control_params", LightReader::Objects, {LightSwitches, WriteLightSwitches}},
    {"object_light_control2_light", LightReader::Objects, {NumberedLight<kObjectLightError>, WriteLightNames}},
    {"mesh_light_control_params", LightReader::Meshes, {LightSwitches, nullptr}},
    {"mesh_light_control2_light", LightReader::Meshes, {NumberedLight<kMeshLightError>, nullptr}},
    {"mesh_light_control_light0", LightReader::Meshes, {LegacyLight<0>, nullptr}},
    {"mesh_light_control_light1", LightReader::Meshes, {LegacyLight<1>, nullptr}},
    {"mesh_light_control_light2", LightReader::Meshes, {LegacyLight<2>, nullptr}},
    {"mesh_light_control_light3", LightReader::Meshes, {LegacyLight<3>, nullptr}},
    {"mesh_light_control_light4", LightReader::Meshes, {LegacyLight<4>, nullptr}},
    {"mesh_light_control_light5", LightReader::Meshes, {LegacyLight<5>, nullptr}},
    {"mesh_light_control_light6", LightReader::Meshes, {LegacyLight<6>, nullptr}},
};

using P = strBezierMovingParameters;

// WriteBezierMovingLines writes these lines in the table's order.
const ActionRow<P> kPathLines[] = {
    {"bezier_moving_____start_node_name", Rest<&P::m_szStartNode>},
    {"bezier_moving_____params0",
     {[](P& b, const WorldLine& l, const char*) {
          b.m_iLapLimit = l.Int(1);
          b.m_bEnabled = l.Bool(2);
          // The waits are read as floats and stored in double fields; the writer prints both with
          // %f.
          b.m_dFirstLapWait = l.Float(3);
          b.m_dLaterLapWait = l.Float(4);
          // These three count only when written as 1.
          b.m_bStartAtLoad = l.Int(5) == 1;
          b.m_bPassThroughBlockers = l.Int(6) == 1;
          b.m_bBlockerStop = l.Int(7) == 1;
      },
      [](const P& b, Out& o, const char* k) {
          o.Line("%s %d %d %f %f %d %d %d", k, b.m_iLapLimit, b.m_bEnabled, b.m_dFirstLapWait, b.m_dLaterLapWait,
                 b.m_bStartAtLoad, b.m_bPassThroughBlockers, b.m_bBlockerStop);
      }}},
    {"bezier_moving_____params1",
     {[](P& b, const WorldLine& l, const char*) {
          b.m_bKeepOwnOrientation = l.Bool(1);
          b.m_bPlaceOnPathAtLoad = l.Bool(2);
      },
      [](const P& b, Out& o, const char* k) {
          o.Line("%s %d %d", k, b.m_bKeepOwnOrientation, b.m_bPlaceOnPathAtLoad);
      }}},
};

// One keyword's line, whichever family it belongs to.
struct Line {
    // The family picks which table the row points into and which engine getter and setter Apply
    // uses. Effect has no row, because set_fx goes straight to the engine.
    enum Family { Action, Death, Light, Path, Effect } family;
    // Points at a row of the family's table; Apply casts it back to that table's row type, so the
    // family and the table must match.
    const void* row;
};

const std::unordered_map<std::string_view, Line>& ActionKeywords() {
    // Built once, on the first call. The string_view keys point at the rows' literal keywords,
    // which live for the whole program.
    static const auto keywords = [] {
        std::unordered_map<std::string_view, Line> map;
        // emplace keeps an existing key, so a keyword listed twice keeps its first row, in this
        // order: actions, deaths, lights, paths, then set_fx.
        for (const ActionRow<A>& row : kActionLines) map.emplace(row.keyword, Line{Line::Action, &row});
        for (const ActionRow<D>& row : kDeathLines) map.emplace(row.keyword, Line{Line::Death, &row});
        for (const LightRow& row : kLightLines) map.emplace(row.keyword, Line{Line::Light, &row});
        for (const ActionRow<P>& row : kPathLines) map.emplace(row.keyword, Line{Line::Path, &row});
        map.emplace("set_fx", Line{Line::Effect, nullptr});
        return map;
    }();
    return keywords;
}

// Read the block, change it, write it back.
template <class B>
void Change(EObjectSlot* object, const char* keyword, const Form<B>& form, const WorldLine& line,
            void (EEngine::*get)(EObjectSlot*, B*) const, void (EEngine::*set)(EObjectSlot*, const B*)) {
    // The block is fetched whole before the row changes it, so the fields the line does not name
    // keep the object's values when the block is set back.
    B block;
    (g_Engine.*get)(object, &block);
    // The row's reader changes only the fields its keyword covers; a dropped list line still sets
    // the block back unchanged.
    form.read(block, line, keyword);
    (g_Engine.*set)(object, &block);
}

// The lines of every row that has a writer, in the table's order.
template <class Rows, class B>
void WriteRows(const Rows& rows, const B& block, TextLineWriter& out) {
    // Rows with a null writer are skipped: the read-only voice aliases, the mesh light lines and
    // death_params_remove_joints_when_dead.
    for (const auto& row : rows)
        if (row.form.write) row.form.write(block, out, row.keyword);
}

}  // namespace

// Returns false only for a keyword that none of the tables knows, which leaves the line to other
// readers. Every known keyword counts as handled, whether or not it changed anything.
bool ActionScriptLines::Apply(EObjectSlot* object, bool inBlock, const WorldLine& line) {
    auto found = ActionKeywords().find(line.Keyword());
    if (found == ActionKeywords().end()) return false;
    // With no object, the line is consumed and nothing changes.
    if (!object) return true;
    const Line& l = found->second;
    switch (l.family) {
        case Line::Action:
            // Action and death lines change the block only inside a block; outside one they are
            // consumed and dropped. The path lines below apply either way.
            if (inBlock) {
                const ActionRow<A>& row = *static_cast<const ActionRow<A>*>(l.row);
                Change(object, row.keyword, row.form, line, &EEngine::GetActionParams, &EEngine::SetActionParams);
            }
            break;
        case Line::Death:
            if (inBlock) {
                const ActionRow<D>& row = *static_cast<const ActionRow<D>*>(l.row);
                Change(object, row.keyword, row.form, line, &EEngine::GetDeathParams, &EEngine::SetDeathParams);
            }
            break;
        case Line::Light: {
            const LightRow& row = *static_cast<const LightRow*>(l.row);
            // Mesh rows reach only meshes, and object rows reach every type but lights. So an
            // object_light_control_params line changes a mesh too, and no light line changes a
            // light.
            bool reads = row.reader == LightReader::Meshes ? object->Type == OT_MESH : object->Type != OT_LIGHT;
            if (inBlock && reads)
                Change(object, row.keyword, row.form, line, &EEngine::GetLightControlParams,
                       &EEngine::SetLightControlParams);
            break;
        }
        case Line::Path: {
            const ActionRow<P>& row = *static_cast<const ActionRow<P>*>(l.row);
            Change(object, row.keyword, row.form, line, &EEngine::GetBezierMovingParameters,
                   &EEngine::SetBezierMovingParameters);
            break;
        }
        case Line::Effect: {
            // A name too long for its field leaves the field empty: the object loses its effect.
            char name[255];
            // set_fx needs no block and ignores inBlock: the rest of the line, copied into the
            // 255-byte buffer, goes straight to the engine.
            CopyField(name, line.Rest(), "set_fx");
            g_Engine.SetFX(object, name);
            break;
        }
    }
    return true;
}

// Each family's table starts with its on-switch line, so that the lines after it are kept.
void ActionScriptLines::WriteActionLines(TextLineWriter& out, const EObjectSlot& object) {
    // An object without an action block writes nothing.
    if (object.m_pActionParams) WriteRows(kActionLines, *object.m_pActionParams, out);
}

void ActionScriptLines::WriteDeathLines(TextLineWriter& out, const EObjectSlot& object) {
    if (object.m_pDeathParams) WriteRows(kDeathLines, *object.m_pDeathParams, out);
}

void ActionScriptLines::WriteLightControlLines(TextLineWriter& out, const EObjectSlot& object) {
    // Lights are skipped, matching Apply's rule that no light line reads into a light.
    if (object.m_pLightControlParams && object.Type != OT_LIGHT)
        WriteRows(kLightLines, *object.m_pLightControlParams, out);
}

// As with the other families, an object without this block writes nothing.
void ActionScriptLines::WriteBezierMovingLines(TextLineWriter& out, const EObjectSlot& object) {
    if (object.m_pBezierParams) WriteRows(kPathLines, *object.m_pBezierParams, out);
}
