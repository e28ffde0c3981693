/*
 * Tests the loading, naming and computing of per-mesh inertia parameter files in the rigid body
 * parameters manager. They also cover how the simulation's Init, Shutdown and LoadGame use that
 * manager. The fixture installs hooks in place of the engine. Mesh creation builds a cube unless
 * the file name contains "missing", counting what it makes and remembering the file name. Object
 * facts report that remembered name, and delete removes the object and counts the deletion. Tests
 * write parameter text files, call LoadFile, Init or GetParameters, then read back the entries,
 * the counts and the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "CollisionTest.h"
#include "collision/ECollisionMgr.h"
#include "collision/ECollisionObject.h"
#include "collision/ERigidBodySimulation.h"
#include "collision/Matrix3d.h"
#include "collision/RigidBodyHooks.h"
#include "collision/RigidBodyParametersMgr.h"
#include "platform/os/Files.h"

namespace test {
namespace {

// Directory that holds the parameter files, as FileNameOf builds paths into it.
constexpr const char* kDir = "!opt\\rigid_body_physics_parameters\\";

// A whole parameter file of a two-vertex mesh; pieces of it make the damaged ones.
std::string ParameterFile(const std::string& name) {
    // Blank lines contain a single space. Two old vertices map to the single new one, and new
    // vertex 0 maps back to old vertex 1.
    return "mesh_filename " + name +
           "\n \n"
           "ibody_row 0 2.0 0.0 0.0\nibody_row 1 0.0 3.0 0.0\nibody_row 2 0.0 0.0 4.0\n \n"
           "ibodyinv_row 0 0.5 0.0 0.0\nibodyinv_row 1 0.0 0.333 0.0\nibodyinv_row 2 0.0 0.0 0.25\n \n"
           "num_old_vertices 2\nnum_new_vertices 1\n \n"
           "map_new_vertices_to_old 0 1\n \n"
           "map_old_vertices_to_new 0 0\nmap_old_vertices_to_new 1 0\n \n \n";
}

class RigidBodyParametersMgrTest : public CollisionTest {
protected:
    // Hooks are captureless lambdas, so they reach the running test through s_test, which is set
    // before they are installed.
    void SetUp() override {
        CollisionTest::SetUp();
        s_test = this;
        g_RigidBodyHooks.createMeshObject = [](const char* file, const char*, const DV&, const double*, const DV&,
                                               uint32_t, uint32_t) -> EObjectSlot* {
            if (std::string(file).find("missing") != std::string::npos) return nullptr;
            ++s_test->m_made;
            s_test->m_lastFile = file;
            // Each made mesh is a fresh cube added to the collision manager, returned by its
            // handle.
            return s_test->AddMesh(Cube(0.5f), pmath::Identity()).Handle();
        };
        g_RigidBodyHooks.objectFacts = [](EObjectSlot*, RigidBodyObjectFacts* out) {
            out->isMesh = true;
            out->meshFileName = s_test->m_lastFile.c_str();
            return true;
        };
        g_RigidBodyHooks.deleteObject = [](EObjectSlot* o) {
            g_CollisionMgr.RemoveObject(o);
            ++s_test->m_deleted;
        };
    }
    static inline RigidBodyParametersMgrTest* s_test = nullptr;
    int m_made = 0;
    int m_deleted = 0;
    std::string m_lastFile;
};

// Backslashes become underscores and forward slashes stay. Only a dot in the last path part counts
// as an extension, replaced by .txt. So "v1.2\\a" keeps its dotted directory and just gains .txt,
// and "a.b.x" loses only ".x".
TEST_F(RigidBodyParametersMgrTest, FileNamesDropOnlyTheFinalExtension) {
    const struct {
        const char* mesh;
        const char* file;
    } cases[] = {
        {"prefabs\\special\\box.x", "prefabs_special_box.txt"},
        {".\\models\\a.x", "._models_a.txt"},
        {"v1.2\\a.x", "v1.2_a.txt"},
        {"v1.2\\a", "v1.2_a.txt"},
        {"a.b.x", "a.b.txt"},
        {"dir/x y.x", "dir/x y.txt"},
    };
    for (const auto& c : cases) {
        char out[512];
        ASSERT_TRUE(RigidBodyParametersMgr::FileNameOf(c.mesh, out, sizeof out));
        EXPECT_EQ(std::string(out), std::string(kDir) + c.file) << c.mesh;
    }
}

TEST_F(RigidBodyParametersMgrTest, LoadsAWholeFileWithRowsClampedAndStrayMapLinesIgnored) {
    std::string text = ParameterFile("prefabs\\my box.x");
    // Row 7 is clamped to row 2 and row -1 to row 0, overwriting their earlier values. Old index 5
    // is past the two old vertices, and value 9 is past them too, so both map lines are ignored.
    text += "ibody_row 7 7.0 8.0 9.0\nibody_row -1 1.0 1.5 1.25\n";
    text += "map_old_vertices_to_new 5 0\nmap_new_vertices_to_old 0 9\n";
    WriteFile("p.txt", text);
    ASSERT_TRUE(g_RigidBodyParametersMgr.LoadFile("p.txt"));
    const RigidBodyParametersEntry& e = g_RigidBodyParametersMgr.m_Entries[0];
    EXPECT_STREQ(e.mesh_filename, "prefabs\\my box.x");
    EXPECT_DOUBLE_EQ(e.ibody[0], 1.0);
    EXPECT_DOUBLE_EQ(e.ibody[1], 1.5);
    EXPECT_DOUBLE_EQ(e.ibody[6], 7.0);
    EXPECT_DOUBLE_EQ(e.ibody[8], 9.0);
    EXPECT_DOUBLE_EQ(e.ibodyinv[4], 0.333);
    ASSERT_EQ(e.num_old_vertices, 2u);
    ASSERT_EQ(e.num_new_vertices, 1u);
    EXPECT_EQ(e.map_new_to_old[0], 1u);
    EXPECT_EQ(e.map_old_to_new[1], 0u);
    // The name with its blank is found whole.
    RigidBodyParametersEntry* found = nullptr;
    // The look-up matches names regardless of case, and it found the loaded entry without making a
    // mesh.
    EXPECT_TRUE(g_RigidBodyParametersMgr.GetParameters("PREFABS\\MY BOX.X", &found));
    EXPECT_EQ(found, &e);
    EXPECT_EQ(m_made, 0);
}

TEST_F(RigidBodyParametersMgrTest, RefusesFilesCutShortOrDamaged) {
    const std::string whole = ParameterFile("m.x");
    // Cut just before the second old-to-new map line, so one map entry is missing.
    const std::string cut = whole.substr(0, whole.find("map_old_vertices_to_new 1"));
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = whole;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut before the last map line", cut},
        {"no name", replace("mesh_filename m.x", "")},
        // No look-up could ever find an entry of no name: it would only fill a slot.
        {"an empty name", replace("mesh_filename m.x", "mesh_filename")},
        {"a name of blanks", replace("mesh_filename m.x", "mesh_filename   ")},
        {"a missing row", replace("ibody_row 1 0.0 3.0 0.0", "")},
        {"a value that does not read", replace("0.333", "zero")},
        {"a count past the vertex limit", replace("num_old_vertices 2", "num_old_vertices 70000")},
        {"a negative count", replace("num_new_vertices 1", "num_new_vertices -1")},
        {"a name longer than 255", replace("m.x", std::string(256, 'n'))},
        {"a line longer than the line buffer", whole + "x" + std::string(6000, 'y') + "\n"},
        {"an empty file", ""},
    };
    // Every case must fail, and none may leave an entry counted.
    for (const auto& c : cases) {
        WriteFile("p.txt", c.text);
        EXPECT_FALSE(g_RigidBodyParametersMgr.LoadFile("p.txt")) << c.what;
        EXPECT_EQ(g_RigidBodyParametersMgr.m_uCount, 0u) << c.what;
    }
}

// A second num_old_vertices line followed by three map lines replaces the earlier map of two,
// leaving three.
TEST_F(RigidBodyParametersMgrTest, ASecondCountLineReplacesTheMap) {
    WriteFile("p.txt", ParameterFile("m.x") + "num_old_vertices 3\nmap_old_vertices_to_new 0 0\n"
                                              "map_old_vertices_to_new 1 0\nmap_old_vertices_to_new 2 0\n");
    ASSERT_TRUE(g_RigidBodyParametersMgr.LoadFile("p.txt"));
    EXPECT_EQ(g_RigidBodyParametersMgr.m_Entries[0].num_old_vertices, 3u);
}

// With no file for the mesh, GetParameters makes the mesh once, deletes it once, computes its
// parameters and writes prefabs_cube.txt.
TEST_F(RigidBodyParametersMgrTest, AUnitCubeGetsItsTensorAndWeldedVertices) {
    g_RigidBodyParametersMgr.Init();
    RigidBodyParametersEntry* e = nullptr;
    ASSERT_TRUE(g_RigidBodyParametersMgr.GetParameters("prefabs\\cube.x", &e));
    EXPECT_EQ(m_made, 1);
    EXPECT_EQ(m_deleted, 1);
    EXPECT_TRUE(Exists(std::string(kDir) + "prefabs_cube.txt"));
    // A solid unit cube about its centre: 1/6 on the diagonal, nothing off it.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(e->ibody[i * 3 + j], i == j ? 1.0 / 6 : 0.0, 0.012) << i << j;
            EXPECT_DOUBLE_EQ(e->ibody[i * 3 + j], e->ibody[j * 3 + i]);
        }
    double product[9];
    // ibody times ibodyinv must give the identity within 1e-9.
    Multiply3(e->ibody, e->ibodyinv, product);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(product[i], i % 4 == 0 ? 1.0 : 0.0, 1e-9);
    // 36 corners of 12 split triangles weld into the cube's 8.
    EXPECT_EQ(e->num_old_vertices, 36u);
    ASSERT_EQ(e->num_new_vertices, 8u);
    for (uint32_t i = 0; i < 36; ++i) EXPECT_LT(e->map_old_to_new[i], 8u);
    // Each new vertex maps back to an old one that maps forward to it.
    for (uint32_t j = 0; j < 8; ++j) EXPECT_EQ(e->map_old_to_new[e->map_new_to_old[j]], j);
}

// The file v1_a.txt names mesh v1\a.y. A look-up of v1\a.x finds no match, so it makes the mesh,
// adds a second entry and rewrites the same file under the new name.
TEST_F(RigidBodyParametersMgrTest, AFileOfAnotherMeshIsRecomputedAndRewritten) {
    WriteFile(std::string(kDir) + "v1_a.txt", ParameterFile("v1\\a.y"));
    EXPECT_EQ(g_RigidBodyParametersMgr.Init(), 1u);
    RigidBodyParametersEntry* e = nullptr;
    ASSERT_TRUE(g_RigidBodyParametersMgr.GetParameters("v1\\a.x", &e));
    EXPECT_EQ(m_made, 1);
    EXPECT_STREQ(e->mesh_filename, "v1\\a.x");
    EXPECT_EQ(g_RigidBodyParametersMgr.m_uCount, 2u);
    EXPECT_EQ(ReadLines(std::string(kDir) + "v1_a.txt").at(0), "mesh_filename v1\\a.x");
}

// Mesh creation returns null for this name. Both look-ups fail, nothing is stored and the error
// names the mesh.
TEST_F(RigidBodyParametersMgrTest, AMeshThatCannotBeMadeFailsWithItsMessage) {
    EXPECT_FALSE(g_RigidBodyParametersMgr.GetParameters("missing.x", nullptr));
    double ibody[9];
    EXPECT_FALSE(g_RigidBodyParametersMgr.GetInertiaTensors("missing.x", ibody, nullptr));
    EXPECT_EQ(g_RigidBodyParametersMgr.m_uCount, 0u);
    EXPECT_TRUE(Logged("ERROR in ComputeAndSaveInertiaTensor(): mesh creation failed: missing.x"));
}

// Init on an empty setup makes the directory and loads nothing. With 201 good files and a broken
// one, it loads 200, logs the broken file and logs the exceeded table size.
TEST_F(RigidBodyParametersMgrTest, InitMakesTheDirectoryAndStopsAtTheTableSize) {
    EXPECT_EQ(g_RigidBodyParametersMgr.Init(), 0u);
    EXPECT_TRUE(plat::DirectoryExists("!opt\\rigid_body_physics_parameters"));
    for (int i = 0; i < 201; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%sm%03d.txt", kDir, i);
        WriteFile(name, ParameterFile("m" + std::to_string(i)));
    }
    WriteFile(std::string(kDir) + "a_broken.txt", "mesh_filename broken\n");
    EXPECT_EQ(g_RigidBodyParametersMgr.Init(), 200u);
    EXPECT_EQ(g_RigidBodyParametersMgr.m_uCount, 200u);
    EXPECT_TRUE(Logged("Problem with Inertia Tensor file: !opt\\rigid_body_physics_parameters\\a_broken.txt"));
    EXPECT_TRUE(Logged("ERROR in RigidBodyParametersMgr: Init(): MAX_FILES_WITH_PARAMETERS exceeded!"));
}

// Each simulation Init reloads the directory, picking up files added since. Shutdown empties the
// cache but leaves m_bInitialised set.
TEST_F(RigidBodyParametersMgrTest, WorldStartReloadsTheCacheAndWorldEndEmptiesIt) {
    WriteFile(std::string(kDir) + "m.txt", ParameterFile("m.x"));
    EXPECT_TRUE(g_RigidBodySimulation.Init());
    EXPECT_EQ(g_RigidBodyParametersMgr.m_uCount, 1u);
    WriteFile(std::string(kDir) + "n.txt", ParameterFile("n.x"));
    g_RigidBodySimulation.Init();
    EXPECT_EQ(g_RigidBodyParametersMgr.m_uCount, 2u);
    g_RigidBodySimulation.Shutdown();
    EXPECT_EQ(g_RigidBodyParametersMgr.m_uCount, 0u);
    EXPECT_TRUE(g_RigidBodySimulation.m_bInitialised);
}

// The stream holds a 0 flag, then a 1 flag followed by kSavedBodyBytes of body data, then 'E'. The
// handle names no body. The first LoadGame reads only the 0 flag, ending at offset 1 without
// error. The second finds saved data with nowhere to put it, logs that and skips exactly the saved
// bytes, so the next byte read is 'E'.
TEST_F(RigidBodyParametersMgrTest, LoadGameSkipsASavedBodyAndKeepsInStep) {
    int object = 0;
    EObjectSlot* o = reinterpret_cast<EObjectSlot*>(&object);
    std::string bytes(1, '\0');
    bytes += '\1';
    bytes += std::string(ERigidBodySimulation::kSavedBodyBytes, 'x');
    bytes += 'E';
    WriteFile("state.bin", bytes);
    FILE* f = plat::OpenFile("state.bin", "rb");
    ASSERT_TRUE(f);
    g_RigidBodySimulation.LoadGame(o, "crate", f);
    EXPECT_EQ(std::ftell(f), 1);
    EXPECT_FALSE(Logged("ERROR in ERigidBodySimulation::LoadGame()"));
    g_RigidBodySimulation.LoadGame(o, "crate", f);
    EXPECT_EQ(std::fgetc(f), 'E');
    std::fclose(f);
    EXPECT_TRUE(Logged("obiekt <crate> ma zapisana fizyke i musze ja odczytac, ale"));
    EXPECT_TRUE(Logged("nie mam dokad zapisac tych parametrow!"));
}

}  // namespace
}  // namespace test
