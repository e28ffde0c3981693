// The engine's saved state: objects with their blocks and the ambient sound written and read back,
// ids already present and models that no longer load passed over in step, and damaged files
// (cut short, wrong tag, impossible counts and lengths) refused without harm.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mesh/EMeshMgr.h"
#include "mesh/ESkinMesh.h"
#include "mesh/ESkinMeshMgr.h"
#include "platform/os/Files.h"
#include "world/WorldFixture.h"

namespace {

constexpr const char* kEngineStateFile = "save\\state.bin";

class EEngineStateTest : public test::WorldTest {
protected:
    // A barn with action, death and sound blocks, and a lamp, with the ambient sound playing.
    void MakeFarm() {
        barn = AddMesh("barn", DV{3, 0, 4});
        ASSERT_NE(barn, nullptr);
        g_Engine.SetObjectOrientation(barn, EOrientation::EOrientationFromYawPitchRoll(0.5f, 0, 0));
        g_Engine.SetObjectScaling(barn, DV{2, 2, 2});
        strActionParams action;
        action.m_uEnabled = 1;
        std::snprintf(action.m_szDefaultSet, sizeof action.m_szDefaultSet, "door_open");
        g_Engine.SetActionParams(barn, &action);
        strDeathParams death;
        death.m_bEnabled = 1;
        death.m_fInitialHitPoints = 40;
        std::snprintf(death.m_szSetWhenDead, sizeof death.m_szSetWhenDead, "barn_down");
        g_Engine.SetDeathParams(barn, &death);
        barn->m_fHitPoints = 12.5f;
        g_Engine.SetSoundParams(barn, "sounds\\cows.wav", 80.0f, "day");
        lamp = AddLight("lamp", DV{1, 5, 1});
        ASSERT_NE(lamp, nullptr);
        g_Engine.SetLightRange(lamp, 45.0f);
        g_EngineObject.SetAmbientSound("sounds\\wind.wav", 0.7f);
    }

    void Save() {
        plat::CreateDirectory("save");  // as the game's start makes it
        FILE* f = plat::OpenFile(kEngineStateFile, "wb");
        ASSERT_NE(f, nullptr);
        // The result is checked with EXPECT rather than ASSERT, so a failed save still reaches
        // fclose instead of returning with the file open.
        EXPECT_TRUE(g_Engine.SaveState(f));
        std::fclose(f);
    }

    // Returns false both when the file cannot be opened and when LoadState refuses it; the cut and
    // damaged cases always write their file first, so their false can only come from LoadState.
    static bool Load(const char* path = kEngineStateFile) {
        FILE* f = plat::OpenFile(path, "rb");
        if (!f) return false;
        const bool loaded = g_Engine.LoadState(f);
        std::fclose(f);
        return loaded;
    }

    static void DeleteAll() {
        // Every slot is passed to DeleteObject, used or not, so whatever a refused load had made
        // is cleared along with the rest.
        for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
        g_EngineObject.StopAmbientSound();
    }

    bool Logged(const std::string& text) const {
        for (const std::string& line : ConsoleLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    EObjectSlot* barn = nullptr;
    EObjectSlot* lamp = nullptr;
};

TEST_F(EEngineStateTest, ObjectsWithTheirBlocksAndTheAmbientSoundComeBack) {
    MakeFarm();
    // The id is copied out before Save because DeleteAll empties the barn's slot and Load may fill
    // that slot with another object.
    const uint32_t barnId[3] = {barn->pesel[0], barn->pesel[1], barn->pesel[2]};
    const EOrientation turned = barn->m_Orientation;
    Save();
    DeleteAll();
    ASSERT_TRUE(Load());

    EObjectSlot* b = Find("barn");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::memcmp(b->pesel, barnId, sizeof barnId), 0);
    EXPECT_STREQ(b->m_szFileName, "m\\box.x");
    EXPECT_FLOAT_EQ(b->m_vPosition.x, 3);
    EXPECT_FLOAT_EQ(b->m_vPosition.z, 4);
    EXPECT_NEAR(b->m_Orientation.m_Front.x, turned.m_Front.x, 1e-6f);
    EXPECT_FLOAT_EQ(b->m_vScale.y, 2);
    ASSERT_NE(b->m_pActionParams, nullptr);
    EXPECT_STREQ(b->m_pActionParams->m_szDefaultSet, "door_open");
    ASSERT_NE(b->m_pDeathParams, nullptr);
    EXPECT_STREQ(b->m_pDeathParams->m_szSetWhenDead, "barn_down");
    EXPECT_FLOAT_EQ(b->m_fHitPoints, 12.5f);  // as it was, not the block's initial points
    ASSERT_NE(b->m_pSoundParams, nullptr);
    EXPECT_STREQ(b->m_pSoundParams->m_szFile, "sounds\\cows.wav");
    EXPECT_STREQ(b->m_pSoundParams->m_szVariable, "day");

    EObjectSlot* l = Find("lamp");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Type, OT_LIGHT);
    EXPECT_FLOAT_EQ(l->m_fRadius, 45.0f);
    EXPECT_FLOAT_EQ(l->m_vPosition.y, 5);
    EXPECT_STREQ(g_EngineObject.m_szPendingAmbient, "sounds\\wind.wav");
    EXPECT_FLOAT_EQ(g_EngineObject.m_fAmbientTarget, 0.7f);
}

TEST_F(EEngineStateTest, AnObjectWhoseIdIsPresentIsRefusedAndTheNextStillLoads) {
    MakeFarm();
    Save();
    // Only the lamp goes, so the barn's id is still present when the file is read. The barn record
    // is logged and refused, and the lamp record after it must still be found in step, giving the
    // names barn then lamp.
    g_Engine.DeleteObject(lamp);
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Logged("Juz jest obiekt PESEL! \"barn"));
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"barn", "lamp"}));
}

TEST_F(EEngineStateTest, AModelThatNoLongerLoadsIsLoggedAndPassedOver) {
    MakeFarm();
    Save();
    DeleteAll();
    // Releasing every mesh makes Load fetch the box model afresh. Removing both the model file and
    // the !opt folder leaves it no source, yet Load still returns true: the barn is logged and
    // passed over while the lamp and the ambient sound are read.
    g_MeshMgr.ReleaseAll();
    std::filesystem::remove(Path("m\\box.x"));
    std::filesystem::remove_all(Path("!opt"));
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Logged("Load: Nie powiodlo sie dodanie obiektu barn"));
    EXPECT_EQ(ObjectNames(), std::vector<std::string>{"lamp"});
    EXPECT_STREQ(g_EngineObject.m_szPendingAmbient, "sounds\\wind.wav");
}

// Every cut of the file is refused: no record, and no ambient section, is taken half.
TEST_F(EEngineStateTest, AFileCutShortAnywhereIsRefused) {
    MakeFarm();
    Save();
    const std::string whole = ReadFile(kEngineStateFile);
    DeleteAll();
    // Cuts fall every 13 bytes and always stay shorter than the file. For a 300-byte file they are
    // 0, 13, 26 … 299, which lands inside the header, inside records and inside the ambient
    // section.
    for (size_t size = 0; size < whole.size(); size += 13) {
        WriteFile("save\\cut.bin", whole.substr(0, size));
        EXPECT_FALSE(Load("save\\cut.bin")) << "cut at " << size;
        DeleteAll();
    }
}

struct DamagedField {
    const char* name;
    size_t offset;  // from the start of the file
    uint32_t value;
};

// The header: tag (8 bytes), version, world time, object count; then the first record's length.
TEST_F(EEngineStateTest, DamagedHeadersCountsAndLengthsAreRefused) {
    MakeFarm();
    Save();
    const std::string whole = ReadFile(kEngineStateFile);
    DeleteAll();
    // The offsets follow the header's layout: the 8-byte tag at 0, version at 8, a 4-byte world
    // time at 12, the object count at 16 and the first record's length at 20.
    const DamagedField cases[] = {
        {"tag", 0, 0x21212121},
        {"version", 8, 99},
        {"billions of objects", 16, 0xFFFFFFFFu},
        {"more objects than slots", 16, 5101},
        {"a record of four gigabytes", 20, 0xFFFFFFFFu},
        {"a record shorter than its fields", 20, 10},
    };
    for (const DamagedField& c : cases) {
        std::string bytes = whole;
        // Four bytes of the value are laid over the field in host byte order; the rest of the file
        // stays as saved.
        std::memcpy(bytes.data() + c.offset, &c.value, sizeof c.value);
        WriteFile("save\\damaged.bin", bytes);
        EXPECT_FALSE(Load("save\\damaged.bin")) << c.name;
        DeleteAll();
    }
}

// Texts of a block that the file does not end are cut at their field's end.
TEST_F(EEngineStateTest, BlockTextsWithoutTheirEndAreCutInsideTheirFields) {
    barn = AddMesh("barn");
    strActionParams action;
    action.m_uEnabled = 1;
    // The memset leaves no terminator in the field, so the text runs to the field's end. After the
    // load, a field of N bytes must hold a text of length N − 1, its last byte made zero.
    std::memset(action.m_szDefaultSet, 'x', sizeof action.m_szDefaultSet);
    std::memset(action.m_szVehicleStopTargetting, 'y', sizeof action.m_szVehicleStopTargetting);
    g_Engine.SetActionParams(barn, &action);
    Save();
    DeleteAll();
    ASSERT_TRUE(Load());
    const strActionParams* loaded = Find("barn")->m_pActionParams;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::strlen(loaded->m_szDefaultSet), sizeof loaded->m_szDefaultSet - 1);
    EXPECT_EQ(std::strlen(loaded->m_szVehicleStopTargetting), sizeof loaded->m_szVehicleStopTargetting - 1);
}

// A skinned driver keeps its clip and pose, and the record after his stays in step.
class EEngineSkinStateTest : public EEngineStateTest {
protected:
    void SetUp() override {
        EEngineStateTest::SetUp();
        namespace fs = std::filesystem;
        // The models are copied before the skin mesh manager's Init, so the demo driver's model
        // can be found when the object is made.
        fs::copy(fs::path(FURROW_GAME_DIR) / "models", m_dir.path() / "models", fs::copy_options::recursive);
        g_SkinMeshMgr.Init();
    }
};

TEST_F(EEngineSkinStateTest, ASkinnedObjectKeepsItsClipAndTheNextRecordStaysInStep) {
    const DV seat{1.0f, 1.27f, 0.4f};
    EObjectSlot* driver =
        g_Engine.CreateObject(OT_SKINMESH, test::kDemoDriverModel, kDefaultObjectFlags, 0, &seat, nullptr);
    ASSERT_NE(driver, nullptr);
    // A name is given so Find can locate the driver after the load.
    std::snprintf(driver->m_szName, sizeof driver->m_szName, "driver");
    g_Engine.SetObjectAnimation(driver, "drive", true, 0);
    // The clip name is copied into a string because DeleteAll empties the slot that holds it.
    const std::string clip = driver->SkinMesh()->m_AnimPlayingParams[0].szName;
    // The lamp is saved after the driver, so finding it after the load shows the skinned record's
    // length was read right.
    lamp = AddLight("lamp", DV{1, 5, 1});
    Save();
    DeleteAll();
    ASSERT_TRUE(Load());
    EObjectSlot* back = Find("driver");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->SkinMesh(), nullptr);
    EXPECT_EQ(back->SkinMesh()->m_AnimPlayingParams[0].szName, clip);
    EXPECT_FLOAT_EQ(back->m_vPosition.y, 1.27f);
    EXPECT_NE(Find("lamp"), nullptr);
}

}  // namespace
