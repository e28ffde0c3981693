// The world writer: a world written and loaded again is the same world (its objects, their blocks,
// the settings and the paths), and writing it again gives the same file; the objects that are no
// part of the world file stay out of it; a file that cannot be written is reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "mesh/ESkinMeshMgr.h"
#include "mesh/MeshParams.h"
#include "render/EPostProcess.h"
#include "world/PathFiles.h"
#include "world/WorldFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A world file as lines: five object blocks, each opened by its mesh, skinmesh or light line and
// ended by an empty line, then the world settings block. Several keywords carry an index before
// their values, for example "texture_paint_subset_used 2 5", "plotek_prefab 0 2 …" and
// "rigid_body_physics_disable_collision_with_list 3 fence", and the loader places the value at
// that index. The barn carries "action_voice_druvel", a second keyword of the voice field; the
// writer writes it under its first keyword.
const Lines kWorldLines = {
    "mesh prefabs\\box.x",
    "name barn",
    "xpos 10.5",
    "ypos 2",
    "zpos -3",
    "rotation_angles 10 45 0",
    "scaling_axis 2 1 1.5",
    "flags 13",
    "flag2 4096",
    "disappear_range 900",
    "ambient_light_idx 2",
    "fog_idx 1",
    "env_texture_idx 3",
    "sector_idx 4",
    "sound_for_mesh 300 sounds\\mill.wav",
    "sound_for_mes_ifset mill_on",
    "bush_sound 2.5 sounds\\bush.wav",
    "rigid_body_physics_general 1 12.5 1",
    "rigid_body_physics_disable_collision_with_list 3 fence",
    "rigid_body_physics_collision_sound 40 sounds\\bump.wav",
    "path_generation 1 50 20 1000 300",
    "land_mine 1",
    "is_it_tree 1",
    "plotek_use 1 0",
    "plotek_prefab 0 2 prefabs\\fence.x",
    "texture_paint_slot_used 1 1",
    "texture_paint_texture_name 1 textures\\grass.tga",
    "texture_paint_subset_used 2 5",
    "container_pesel 1 2 3",
    "link_by_socket 1 tractor hook",
    "action_general_opt 1 1",
    "action_dest_set gate_open",
    "action_moving 0 5 0 2 10",
    "action_render_params_show_sectors 7 3",
    "action_voice_druvel hello",
    "action_short_shake_params 1 2 3 4 5 6 7 8",
    "",
    "mesh prefabs\\box.x",
    "name mill",
    "invisible_in_game 1",
    "death_params_1 1 0 1 0 0 1 1 0 1 0 25",
    "death_params_SetWhenDead mill_down",
    "death_params_teleport_objects_here_list 4 crate",
    "object_light_control_params 1 0",
    "object_light_control2_light 3 lamp",
    "",
    "mesh prefabs\\box.x",
    "name cart",
    "bezier_moving_____start_node_name road",
    "bezier_moving_____params0 3 1 0.5 1.5 0 0 1",
    "bezier_moving_____params1 1 0",
    "set_fx smoke",
    "",
    std::string("skinmesh ") + test::kDemoDriverModel,
    "name driver",
    "xpos 4",
    "rotation_angles 0 90 0",
    "skinmesh_sound_range_and_filename 50 sounds\\hum.wav",
    "skinmesh_sound_ifset engine_on",
    "action_general_opt 1 0",
    "action_start_dialogue_actor1 farmer",
    "",
    "light",
    "name lamp",
    "ypos 8",
    "range 200",
    "power 3",
    "diffuse 1 0.5 0.25",
    "ignore_calculating_player_visibility 1",
    "light_linear_scatter 1",
    "blinking1 1 0.5 0.25 2 0 1 0",
    "action_general_opt 1 0",
    "action_switch_light 1",
    "",
    "world_general_properties",
    "background_color 4278190335",
    "global_ambient_light2 4286611584",
    "fog_in_game 1",
    "fog1 4282400832 900 100",
    "vertex_ambient_brightness 0.5",
    "vertex_ambient_color 0.25 0.5 0.75",
    "farz 4000",
    "sky_light_use 1",
    "sky_light_direction 30 120",
    "sky_light_color 4294967040",
    "sky_light_power 1.5",
    "skinmesh_skylight_coef 0.75",
    "bloom_params 0.25 0.75",
    "sky_mesh prefabs\\sky.x",
};

// std::to_string prints six decimals, so {10.5, 2, -3} becomes "10.500000,2.000000,-3.000000":
// vectors compare equal only to that precision.
std::string V(const DV& v) { return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z); }

// What the world file says of an object, as one line.
std::string Describe(EObjectSlot& o) {
    // Stays "-" for an object without sound parameters, so a missing block and an empty file name
    // read differently.
    char sound[400] = "-";
    if (const strSoundParams* s = o.m_pSoundParams)
        std::snprintf(sound, sizeof sound, "%s@%g?%s", s->m_szFile, s->m_fDistance, s->m_szVariable);
    // The physics and path values are taken through the engine's getters, so the line shows what
    // the engine reports for the object rather than the raw block.
    RigidBodyPhysicsParams body;
    g_Engine.GetRigidBodyPhysicsParams(&o, &body);
    PathGenerationParams path;
    g_Engine.GetPathGenerationParams(&o, &path);
    char line[2048];
    // Only one element of each array is shown, always one the world lines fill, for example index
    // 3 of the collision list and index 1 of the paint texture names; a value written back under
    // the wrong index changes the line. Of the third flags word only the two invisibility bits are
    // kept, and the action, death and light-control blocks appear only as present or absent.
    std::snprintf(line, sizeof line,
                  "%d %s '%s' id=%u,%u,%u at=%s angles=%s scale=%s flags=%u,%u,%x view=%d idx=%d,%d,%d sector=%d "
                  "sound=%s bush=%s@%g fx=%s tie=%s:%s points=%d%d%d%d%d body=%u,%g,%s,%s path=%d,%g,%d "
                  "plotek=%s paint=%s,%d container=%u,%u,%u light=%g,%g,%s,%d%d blink=%s blocks=%d%d%d",
                  o.Type, o.m_szFileName, o.m_szName, o.pesel[0], o.pesel[1], o.pesel[2], V(o.m_vPosition).c_str(),
                  V(o.m_vRotationAngles).c_str(), V(o.m_vScale).c_str(), o.m_uFlags, o.m_uFlags2,
                  o.m_uFlags3 & (FLAG3_INVISIBLE_IN_GAME | FLAG3_INVISIBLE_IN_EDITOR), o.m_iViewDistance,
                  o.m_bAmbientLightIdx, o.m_bFogIdx, o.m_bEnvTextureIdx, o.m_iSector, sound, o.m_szBushSound,
                  o.m_fBushSoundVolume, o.FX ? o.FX : "-", o.CacheObjectToTieTo ? o.CacheObjectToTieTo : "-",
                  o.CacheSocketToTieTo ? o.CacheSocketToTieTo : "-", o.m_bLandMine, o.m_bGreenPoint, o.m_bRedPoint,
                  o.m_bTree, o.m_bItemDropped, body.m_uBodyKind, body.m_fMass, body.m_szDisableCollisionWith[3],
                  body.m_szCollisionSound, path.m_bEnabled, path.m_fValues[2], path.m_iCount,
                  o.m_pPlotek ? o.m_pPlotek->m_szLeft[2] : "-",
                  o.m_pTexturePaint ? o.m_pTexturePaint->m_szTextureName[1] : "-",
                  o.m_pTexturePaint ? o.m_pTexturePaint->m_bSubsetUsed[2][2] : -1, o.m_uContainerPesel[0],
                  o.m_uContainerPesel[1], o.m_uContainerPesel[2], o.m_fRadius, o.m_fLightValues[0],
                  V(o.m_vDiffuse).c_str(), o.m_bIgnorePlayerVisibility, o.m_bLightLinearScatter,
                  o.m_pLightBlinking ? std::to_string(o.m_pLightBlinking->m_fValues[2]).c_str() : "-",
                  o.m_pActionParams != nullptr, o.m_pDeathParams != nullptr, o.m_pLightControlParams != nullptr);
    // The char buffer is copied into the returned string.
    return line;
}

class WorldWriter : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        namespace fs = std::filesystem;
        // The built game's models are copied in recursively, so the driver's skinned model in
        // kWorldLines can be found under the test directory.
        fs::copy(fs::path(FURROW_GAME_DIR) / "models", m_dir.path() / "models", fs::copy_options::recursive);
        g_SkinMeshMgr.Init();
        // The start-point marker model, used by the second test, is written as the one-triangle
        // model.
        WriteFile("prefabs\\gamestartpoint.x", test::kTriangleModel);
        // The paths file that goes with the test world; the road path in it is what the cart's
        // start node names and what the path-length check measures.
        WriteFile("worlds\\test.bzr", test::PathText(test::StraightRoad()));
    }

    // Every object of the world, in slot order.
    static Lines Objects() {
        Lines out;
        // Unused slots are skipped; keeping slot order makes the comparison fail if a reload puts
        // objects back in a different order.
        for (EObjectSlot& o : g_Engine.m_Objects)
            if (o.m_bUsed) out.push_back(Describe(o));
        return out;
    }

    // The world gone, as between two world starts.
    static void Forget() {
        // Every slot is passed to DeleteObject, used or not, before the world globals are reset.
        for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
        ResetWorld();
    }
};

TEST_F(WorldWriter, AWrittenWorldLoadsAsTheSameWorldAndWritesTheSameFile) {
    ASSERT_TRUE(LoadWorld(kWorldLines));
    ASSERT_EQ(ObjectNames(), (Lines{"barn", "mill", "cart", "driver", "lamp"}));
    // Taken before the save, so the reloaded world is compared against the world as loaded from
    // the lines.
    const Lines objects = Objects();
    ASSERT_TRUE(g_WorldMgr.SaveWorld("worlds\\saved.w"));
    const std::string written = ReadFile("worlds\\saved.w");

    // The old objects are cleared first, so whatever Objects() sees after the reload came from
    // saved.w alone.
    Forget();
    ASSERT_TRUE(g_WorldMgr.LoadWorld("worlds\\saved.w"));
    EXPECT_EQ(Objects(), objects);
    ASSERT_TRUE(g_WorldMgr.SaveWorld("worlds\\again.w"));
    // The second write must match the first byte for byte, so nothing is lost, added or reordered
    // by a full write, load and write round.
    EXPECT_EQ(ReadFile("worlds\\again.w"), written);

    // The blocks came back with what the file gave them.
    const strActionParams& a = *Find("barn")->m_pActionParams;
    EXPECT_EQ(a.m_uOnTouch, 1u);
    EXPECT_STREQ(a.m_szDestSet, "gate_open");
    // From "action_moving 0 5 0 2 10": the first three numbers are the move vector and the last,
    // 10, is the move limit.
    EXPECT_EQ(a.m_vMove, (DV{0, 5, 0}));
    EXPECT_EQ(a.m_fMoveLimit, 10.0f);
    // "action_render_params_show_sectors 7 3" puts 3 at index 7.
    EXPECT_EQ(a.m_iShowSectors[7], 3);
    EXPECT_STREQ(a.m_szVoices[0], "hello");
    // Of "action_short_shake_params 1 2 3 4 5 6 7 8", the sixth number lands in axis 2's period
    // and the eighth in the duration.
    EXPECT_EQ(a.m_ShortShake.m_Axes[2].m_fPeriod, 6.0f);
    EXPECT_EQ(a.m_ShortShake.m_fDuration, 8.0f);
    EXPECT_STREQ(Find("driver")->m_pActionParams->m_szDialogueActors[1], "farmer");
    EXPECT_EQ(Find("lamp")->m_pActionParams->m_uLightToggle, 1u);
    const strDeathParams& d = *Find("mill")->m_pDeathParams;
    EXPECT_EQ(d.m_bDeleteOnDeath, 1);
    EXPECT_EQ(d.m_bAnimationAndHandOver[0], 1);
    // The last of the eleven numbers on "death_params_1" is the initial hit points, 25.
    EXPECT_EQ(d.m_fInitialHitPoints, 25.0f);
    EXPECT_STREQ(d.m_szSetWhenDead, "mill_down");
    EXPECT_STREQ(d.m_szTeleportNames[4], "crate");
    EXPECT_STREQ(Find("mill")->m_pLightControlParams->m_szLights[3], "lamp");
    // The barn has no death lines, so it gets no death block.
    EXPECT_EQ(Find("barn")->m_pDeathParams, nullptr);
    const strBezierMovingParameters& path = *Find("cart")->m_pBezierParams;
    EXPECT_STREQ(path.m_szStartNode, "road");
    // From "params0 3 1 0.5 1.5 0 0 1": the lap limit is the first number, 3, and the later-lap
    // wait the fourth, 1.5.
    EXPECT_EQ(path.m_iLapLimit, 3);
    EXPECT_EQ(path.m_dLaterLapWait, 1.5);
    EXPECT_EQ(path.m_bStartAtLoad, 0);
    EXPECT_EQ(path.m_bBlockerStop, 1);
    EXPECT_EQ(path.m_bKeepOwnOrientation, 1);
    EXPECT_EQ(path.m_bPlaceOnPathAtLoad, 0);

    // The settings and the paths.
    EXPECT_EQ(g_Engine.m_uBackgroundColour, 4278190335u);
    // The digit in "global_ambient_light2" and "fog1" picks the array entry, here 2 and 1; for the
    // fog, the second number of the line, 900, is the far distance.
    EXPECT_EQ(g_Sky.m_uAmbientColour[2], 4286611584u);
    EXPECT_EQ(g_Sky.m_bFog, 1);
    EXPECT_EQ(g_Sky.m_uFogColour[1], 4282400832u);
    EXPECT_EQ(g_Sky.m_fFogFar[1], 900.0f);
    EXPECT_EQ(g_Sky.m_vVertexAmbientColour, (DV{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(g_Camera.m_fFarZ, 4000.0f);
    EXPECT_EQ(g_WorldMgr.m_fSkyLightPitch, 30.0f);
    EXPECT_EQ(g_WorldMgr.m_fSkyLightRotation, 120.0f);
    EXPECT_EQ(g_Sky.m_uSkyLightColour, 4294967040u);
    EXPECT_EQ(g_Sky.m_fSkinMeshSkyLightCoef, 0.75f);
    EXPECT_EQ(g_PostProcess.m_fBloomCone, 0.25f);
    EXPECT_EQ(g_PostProcess.m_fBloomPower, 0.75f);
    EXPECT_STREQ(g_WorldMgr.m_szSkyMesh, "prefabs\\sky.x");
    // Measured on the path reloaded with saved.w, within 1e-3 of the road's 300.
    EXPECT_NEAR(g_BezierMgr.GetPathLength("road"), 300.0, 1e-3);

    // Second keywords of a field and the lines the loader ignores are not written; every line ends
    // with CR LF.
    EXPECT_NE(written.find("\r\naction_voice_hero0 hello\r\n"), std::string::npos);
    EXPECT_EQ(written.find("druvel"), std::string::npos);
    EXPECT_EQ(written.find("mesh_light_control"), std::string::npos);
    EXPECT_EQ(written.find("\r\nfog "), std::string::npos);
    // The first 20 characters are an empty CR LF line followed by "editor_undo_pesel" and a space
    // (2 + 17 + 1).
    EXPECT_EQ(written.substr(0, 20), "\r\neditor_undo_pesel ");
    // The last 26 characters are the sky mesh line and then one empty CR LF line (22 + 4).
    EXPECT_EQ(written.substr(written.size() - 26), "sky_mesh prefabs\\sky.x\r\n\r\n");
    size_t bareFeeds = 0;
    // A line feed counts as bare when no carriage return comes before it; one at index 0 always
    // counts.
    for (size_t i = 0; i < written.size(); ++i) bareFeeds += written[i] == '\n' && (i == 0 || written[i - 1] != '\r');
    EXPECT_EQ(bareFeeds, 0u);
}

TEST_F(WorldWriter, ObjectsThatAreNoPartOfTheWorldFileAreLeftOut) {
    ASSERT_TRUE(LoadWorld(Lines{"mesh prefabs\\box.x", "name kept", "mesh prefabs\\box.x", "name helper",
                                "mesh prefabs\\gamestartpoint.x", "name start", "xpos 5", "zpos 7",
                                "rotation_angles 0 90 0", "world_general_properties"}));
    // Only the helper is marked as not saved; "kept" stays as loaded.
    g_Engine.SetObjectFlags3(Find("helper"), FLAG3_NOT_SAVED, FLAG3_NOT_SAVED);
    EObjectSlot* made = AddMesh("made by code");
    ASSERT_NE(made, nullptr);
    // The object made by code is not marked as spawned, so its absence from the file does not come
    // from that field.
    EXPECT_EQ(made->m_bSpawned, 0);
    ASSERT_TRUE(g_WorldMgr.SaveWorld("worlds\\saved.w"));
    const std::string written = ReadFile("worlds\\saved.w");
    EXPECT_EQ(written.find("helper"), std::string::npos);
    EXPECT_EQ(written.find("made by code"), std::string::npos);
    // The start point is a setting: its marker keeps only its id line.
    EXPECT_EQ(written.find("gamestartpoint"), std::string::npos);
    // The start point's position and angles are written as settings, with six decimals each: xpos
    // 5 and zpos 7 become "5.000000 0.000000 7.000000".
    EXPECT_NE(written.find("\r\ngame_start_point_pos 5.000000 0.000000 7.000000\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\ngame_start_point_rot_angles 0.000000 90.000000 0.000000\r\n"), std::string::npos);

    Forget();
    ASSERT_TRUE(g_WorldMgr.LoadWorld("worlds\\saved.w"));
    // After the reload only "kept" is named: neither the left-out objects nor the start point come
    // back as named objects.
    EXPECT_EQ(ObjectNames(), Lines{"kept"});
}

TEST_F(WorldWriter, AWorldFileThatCannotBeWrittenIsReported) {
    ASSERT_TRUE(LoadWorld(kWorldLines));
    const size_t before = ConsoleLines().size();
    // The directory does not exist, so the save fails; the console shows both the .w and the .bzr
    // file were attempted, the second name being the first with its extension changed.
    EXPECT_FALSE(g_WorldMgr.SaveWorld("missing\\saved.w"));
    // A null name returns false and adds no console line: the two expected lines both come from
    // the call above.
    EXPECT_FALSE(g_WorldMgr.SaveWorld(nullptr));
    const Lines lines = ConsoleLines();
    EXPECT_EQ(Lines(lines.begin() + static_cast<long>(before), lines.end()),
              (Lines{"The file missing\\saved.w could not be written: No such file or directory",
                     "The file missing\\saved.bzr could not be written: No such file or directory"}));
    // The failed save does not create the missing directory.
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
    // The world is as it was.
    EXPECT_EQ(ObjectNames(), (Lines{"barn", "mill", "cart", "driver", "lamp"}));
}

}  // namespace
