// Writes seeds of the fuzz targets into DIR/<Reader>/: binary files, made by the game's own writers
// where it has them, and text with lines longer than any reader's line buffer, so the committed
// corpus stays small text files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "NullDeviceModel.h"
#include "SavedStateModel.h"
#include "app/D3DMain.h"
#include "core/BinaryStream.h"
#include "core/CCommandMgr.h"
#include "core/DV.h"
#include "core/ESettings.h"
#include "game/CProfileMgr.h"
#include "mesh/EMeshMgr.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/input/EffectFile.h"
#include "platform/xfile/MeshLoader.h"
#include "platform/xfile/XFileWriter.h"
#include "support/TextureFiles.h"
#include "tools/CharacterModels.h"
#include "tools/RagDollModel.h"
#include "tools/SoundSynth.h"
#include "vehicles/EPlantMgr.h"
#include "world/EEngine.h"
#include "world/ECamera.h"
#include "world/EEngineObject.h"
#include "world/GameAI.h"

namespace fs = std::filesystem;

namespace {

fs::path g_out;

void Seed(const std::string& reader, const std::string& name, const std::string& bytes) {
    fs::create_directories(g_out / reader);
    test::WriteWholeFile(g_out / reader / name, bytes);
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
std::string Bytes(const std::vector<char>& v) { return std::string(v.begin(), v.end()); }

// A game file as the game wrote it, whole and cut short. A writer that wrote nothing fails the
// build: its reader would be fuzzed from empty seeds only.
void SeedWrittenFile(const std::string& reader, const char* gamePath) {
    std::vector<char> bytes;
    if (!plat::ReadFileBytes(gamePath, bytes) || bytes.empty()) {
        std::fprintf(stderr, "make_fuzz_seeds: the game wrote nothing to %s for %s\n", gamePath, reader.c_str());
        std::exit(1);
    }
    Seed(reader, "written", Bytes(bytes));
    Seed(reader, "short", Bytes(bytes).substr(0, bytes.size() / 2));
}

void DdsSeeds() {
    std::vector<uint8_t> dxt1(8 * 3, 0x55);  // 4x4, 2x2 and 1x1 levels of one block each
    std::vector<uint8_t> dxt5(16, 0xA5);
    std::vector<uint8_t> argbCube(6 * 2 * 2 * 4, 0x7F);
    const std::string files[] = {Bytes(test::DdsFile(4, 4, gfx::FMT_DXT1, 3, false, dxt1)),
                                 Bytes(test::DdsFile(4, 4, gfx::FMT_DXT5, 1, false, dxt5)),
                                 Bytes(test::DdsFile(2, 2, 0, 1, true, argbCube))};
    for (size_t i = 0; i < std::size(files); ++i) {
        Seed("DdsReader", "dds" + std::to_string(i), files[i]);
        Seed("Image", "dds" + std::to_string(i), '\2' + files[i]);
    }
    Seed("Image", "tga", '\0' + test::TgaFile(2, 2, 0x80FF8000u));
    Seed("Image", "bmp", '\1' + test::BmpFile(3, 2, 0x804020));
}

void SoundSeeds() {
    std::vector<float> ramp(40);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 40.0f;
    for (const char* reader : {"CSoundWave", "CSoundCache"}) {
        Seed(reader, "mono16", synth::Wave(1, 22050, 16, synth::Pcm16(ramp)));
        Seed(reader, "stereo8", synth::Wave(2, 11025, 8, std::string(20, '\x80')));
    }
    Seed("OGG_Stream", "mono", synth::OggVorbis(1, 8000, synth::Sine(1, 8000, 440.0f, 0.05f)));
}

void EffectFileSeeds() {
    plat::EffectDesc constant;
    constant.name = "bump";
    constant.duration = 200000;
    constant.axes = {0};
    constant.directions = {9000};
    constant.hasEnvelope = true;
    constant.envelope = {5000, 1000, 0, 2000};
    constant.magnitude = 8000;
    plat::EffectDesc spring;
    spring.name = "centre";
    spring.type = plat::EffectType::Spring;
    spring.axes = {0, 4};
    spring.directions = {0, 0};
    spring.conditions = {{0, 5000, 5000, 10000, 10000, 100}, {}};
    for (const char* reader : {"EffectFile", "ControllerEffects"})
        Seed(reader, "two", Bytes(plat::WriteEffectFile({constant, spring})));
}

// The demo game's own effects.
void EffectSeeds() {
    for (const auto& entry : fs::directory_iterator(fs::path(FURROW_SOURCE_DIR) / "data" / "fx")) {
        std::string file = test::ReadWholeFile(entry.path());
        for (const char* reader : {"Effect", "EEffectMgr"}) Seed(reader, entry.path().stem().string(), file);
    }
}

// Longer than the longest line buffer of the text readers (600 characters).
std::string LongText(char c) { return std::string(1100, c); }

// For each text reader, its own kind of line made too long, between lines it reads as usual.
void LongLineSeeds() {
    const std::string a = LongText('a');
    const std::pair<const char*, std::string> seeds[] = {
        {"EConsole", "Windowed 1\nscreenwidth " + a + "\n" + a + "\nDebug 1\n"},
        {"ERenderer", "texture grass.tga\nspecular " + a + "\ntexture " + a + "\nwater\n"},
        {"TextureSubstitutes", "texture grass.tga\nsubstitute " + a + "\ntexture " + a + "\nsubstitute b.tga\n"},
        {"ETextMgr", ">GameName " + a + "\n>" + a + " x\n>Short text\n"},
        {"WorldScan", "mesh " + a + "\n" + a + "\nmesh barn.x\n"},
        {"FileCacheManager", "\x10" + a + "\nshort\n" + a},
        {"Effect", "@param float4 g_" + a + "\n@technique " + a + "\n@pass\n"},
        {"EEffectMgr", "@param float4 g_" + a + "\n@technique " + a + "\n@pass\n"},
        {"ScriptInput", "1 keydown " + a + "\n2 keydown Up\n# " + a + "\n"},
        {"InputScript", "1 keydown " + a + "\n2 keydown Up\n# " + a + "\n"},
        {"ScriptLine", "\x03texture " + a + "\n" + a + " b c d\n"},
    };
    for (const auto& [reader, text] : seeds) Seed(reader, "long-lines", text);
}

void GameFileSeeds() {
    g_CommandMgr.BuildKeyNames();
    g_CommandMgr.SaveKeys();
    SeedWrittenFile("CCommandMgr", "save\\keys.cfg");
    g_ProfileMgr.ResetProfile(0);
    g_ProfileMgr.m_Profiles[0].m_bUsed = 1;
    g_ProfileMgr.SaveProfile(0);
    SeedWrittenFile("CProfileMgr", "save\\0.prf");
    // A whole file whose version word is not this game's: it is set aside, not read.
    std::vector<char> profile;
    plat::ReadFileBytes("save\\0.prf", profile);
    profile[0] ^= 0x40;
    Seed("CProfileMgr", "other-version", Bytes(profile));
    g_D3DMain.SaveVideoConfig();
    SeedWrittenFile("D3DMain", "save\\video.cfg");

    FILE* f = plat::OpenFile("stream.bin", "wb");
    FileWriteString(f, "a short one");
    FileWriteString(f, "");
    FileWriteInt(f, -7);
    FileWriteBool(f, true);
    FileWriteDV(f, DV{1.0f, 2.0f, 3.0f});
    std::fclose(f);
    SeedWrittenFile("BinaryStream", "stream.bin");
}

// The binary form of the committed text seeds, as the mesh cache writes it (float and double
// precision), whole and cut short.
void XFileSeeds() {
    for (const char* name : {"cube.x", "frames.x"}) {
        const std::string text = test::ReadWholeFile(fs::path(FURROW_FIXTURES_DIR) / "fuzz" / "XFile" / name);
        std::vector<xfile::ExtendedMaterial> materials;
        std::shared_ptr<xfile::Mesh> mesh;
        if (gfx::Failed(xfile::LoadMeshFromXInMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                                     xfile::MESH_SYSTEMMEM, nullptr, materials, mesh)))
            continue;
        xfile::SaveMeshToX("seed.x", *mesh, nullptr, materials.data(), static_cast<uint32_t>(materials.size()),
                           xfile::FILEFORMAT_BINARY);
        SeedWrittenFile("XFile", "seed.x");
        std::vector<char> bytes;
        plat::ReadFileBytes("seed.x", bytes);
        std::string binary = Bytes(bytes);
        fs::rename(g_out / "XFile" / "written", g_out / "XFile" / (std::string(name) + ".bin"));
        fs::rename(g_out / "XFile" / "short", g_out / "XFile" / (std::string(name) + ".short.bin"));
        // The same tokens with their float lists widened to doubles.
        std::string wide = binary.substr(0, 12) + "0064";
        for (size_t at = 16; at + 2 <= binary.size();) {
            uint16_t token;
            std::memcpy(&token, binary.data() + at, 2);
            size_t length = 2;
            uint32_t count = 0;
            if (token == 1 || token == 2 || token == 6 || token == 7) std::memcpy(&count, binary.data() + at + 2, 4);
            if (token == 1) length = 6 + count;
            if (token == 2) length = 10 + count;
            if (token == 6) length = 6 + 4 * size_t{count};
            if (token == 7) {
                wide += binary.substr(at, 6);
                for (uint32_t i = 0; i < count; ++i) {
                    float f;
                    std::memcpy(&f, binary.data() + at + 6 + 4 * i, 4);
                    const double d = f;
                    wide.append(reinterpret_cast<const char*>(&d), 8);
                }
                at += 6 + 4 * size_t{count};
                continue;
            }
            wide += binary.substr(at, length);
            at += length;
        }
        Seed("XFile", std::string(name) + ".64.bin", wide);
    }
}

// The demo characters as the character tool writes them: the driver's and the hen's models (for
// the hierarchy's reader and for a model made for an instance) and a clip, whole and cut short.
void SkinnedSeeds() {
    const characters::Model driver = characters::Driver();
    const std::string text = driver.XText();
    Seed("SkinMeshHierarchy", "driver.x", text);
    Seed("SkinMeshHierarchy", "driver.short.x", text.substr(0, text.size() / 2));
    Seed("SkinMeshHierarchy", "hen.x", characters::Hen().XText());
    Seed("ESkinMeshModel", "hen.x", characters::Hen().XText());
    Seed("ESkinMeshModel", "driver.x", text);
    const strSkinMeshAnimation idle = characters::DriverIdle(driver);
    Save_Animation_To_Bin_File(&idle, "idle.bin");
    SeedWrittenFile("ESkinMeshAnimation", "idle.bin");
}

// An input of several files: its parts joined by NUL, as fuzz::InputFiles cuts them.
std::string Joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : std::string(1, '\0')) + part;
    return out;
}

// The demo's font lists; the demo ragdoll's death folder; a hen's clip descriptions, sockets,
// collision and physics elements; two blood-drop lists.
void SeveralFileSeeds() {
    const fs::path fonts = fs::path(FURROW_SOURCE_DIR) / "data" / "misc" / "fonts";
    Seed("CTTFonts", "demo", Joined({test::ReadWholeFile(fonts / "names.txt"), test::ReadWholeFile(fonts / "faces.txt")}));
    Seed("ECharacterRagDoll", "demo",
         Joined({ragdoll::Particles(), ragdoll::DistanceConstraints(), ragdoll::SelfCollisionConstraints()}));
    Seed("ESkinMeshBase", "hen",
         Joined({"walk 0 180 0 1.0\nidle 10 20 30 0.5\n", "beak_tip Bone_beak 1 2 3 0 90 0\n",
                 "sphere head\nhit_zone_name glowa\nnode_name Bone_head\nradius 0.2\n"
                 "cylinder neck\nhit_zone_name szyja\nstart_node_name Bone_neck\nfinish_node_name Bone_head\n"
                 "thickness 0.1\nmesh body\ntie_node_name Bone_body\nprefab_filename prefabs\\box.x\n"
                 "translation 0 1 2\nrotation 0 90 0\n",
                 "Bone_head 2 0.3 glowa\nBone_body 1 0.5 tulow\n"}));
    Seed("EFXMgrBloodDrops", "lists",
         Joined({"// drops\nblood1.tga\n\n  blood2.tga  \n", "// on the ground\nstain.tga\n"}));
}

// The name prefixes and a skinned instance's state with its ragdoll, as the game writes them.
void SavedStateSeeds() {
    g_Engine.SaveNamePrefixes();
    SeedWrittenFile("EEngineNamePrefixes", "save\\NamePrefixes.cfg");
    FILE* f = plat::OpenFile("state.bin", "wb");
    fuzz::SavedStateModel().SaveState(f);
    std::fclose(f);
    SeedWrittenFile("ESkinMeshState", "state.bin");
}

// The engine's state of a mesh with an action block, a light and the skinned driver with the
// ambient sound; the level logic's state of a played level.
void EngineStateSeeds() {
    fuzz::SavedStateModel();
    fuzz::PrepareNullDeviceModel();
    const DV origin{};
    EObjectSlot* barn = g_Engine.CreateObject(OT_MESH, "m.x", kDefaultObjectFlags, 0, &origin, nullptr);
    std::snprintf(barn->m_szName, sizeof barn->m_szName, "barn");
    strActionParams action;
    action.m_uEnabled = 1;
    std::snprintf(action.m_szDefaultSet, sizeof action.m_szDefaultSet, "door_open");
    g_Engine.SetActionParams(barn, &action);
    ObjectCreateParams light;
    light.m_bKind = OT_LIGHT;
    std::snprintf(g_Engine.AddObject(&light)->m_szName, EObjectSlot::kNameSize, "lamp");
    EObjectSlot* driver = g_Engine.CreateObject(OT_SKINMESH, "models\\man\\man.x", kDefaultObjectFlags, 0, &origin, nullptr);
    if (driver) std::snprintf(driver->m_szName, sizeof driver->m_szName, "driver");
    g_EngineObject.SetAmbientSound("sounds\\wind.wav", 0.5f);
    FILE* f = plat::OpenFile("engine.bin", "wb");
    g_Engine.SaveState(f);
    std::fclose(f);
    SeedWrittenFile("EEngineState", "engine.bin");
    for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);

    g_GameAI.ReadScriptText("bool gate\ncounter clock\nint score\nlevel farm\naction_once open_gate\nset gate\n"
                            "action_once close_gate\nif evening\nunset gate\n");
    std::snprintf(g_Engine.m_szStartingWorld, sizeof g_Engine.m_szStartingWorld, "farm");
    g_GameAI.SelectWorldScript();
    g_GameAI.SetVariable("gate", nullptr);
    g_GameAI.SetVariable("found_key", nullptr);
    f = plat::OpenFile("ai.bin", "wb");
    g_GameAI.SaveState(f);
    std::fclose(f);
    SeedWrittenFile("GameAIState", "ai.bin");
}

// The placement cache of a crop kind with `plants` plants on a grid that holds them and a block
// of two tufts, as the game writes it.
std::string GrassCache(uint32_t plants) {
    g_PlantMgr.Release();
    g_PlantMgr.m_dwGrass = 1;
    GrassKind& k = g_PlantMgr.m_Grass[0];
    std::snprintf(k.m_szName, sizeof k.m_szName, "zboze.tga");
    std::snprintf(k.m_szMeshes[0], sizeof k.m_szMeshes[0], "pole01");
    k.m_dwMeshes = 1;
    k.m_bCrop = k.m_bHasPlants = 1;
    k.m_Szer = k.m_Wys = 1;
    while (k.m_Szer * k.m_Wys < plants) ++k.m_Szer, ++k.m_Wys;
    k.WTabeli = k.m_Szer * k.m_Wys;
    k.dwGrassesDefined = plants;
    k.pPlants = std::make_unique<Plant[]>(plants);
    for (uint32_t i = 0; i < plants; ++i)
        k.pPlants[i] = Plant{DV{float(i % k.m_Szer), 0, float(i / k.m_Szer)}, DV{0, 1, 0}, 1, {}, {0x04, 0x84}, {0, 0, 200}};
    TerrainGrass& t = g_PlantMgr.m_TGrass;
    t.m_dwTextures = 1;
    std::snprintf(t.m_szTextures[0], sizeof t.m_szTextures[0], "grass.tga");
    t.m_fMaxX = t.m_fMaxZ = 150;
    t.m_fCell = 1.4f;
    t.dwSzer = t.dwWys = 108;
    t.dwTPlants = 2;
    t.pTPlants = std::make_unique<TPlant[]>(2);
    const std::string bytes = Bytes(g_PlantMgr.CacheBytes());
    g_PlantMgr.Release();
    return bytes;
}

// A small cache for the reader of bytes, whole and cut short; for the reader of the file, one of
// 400 plants, larger than the chunk it reads at a time (64 KiB), whole and cut in its second chunk.
void GrassCacheSeeds() {
    const std::string small = GrassCache(3);
    Seed("GrassCache", "written", small);
    Seed("GrassCache", "short", small.substr(0, small.size() / 2));
    const std::string large = GrassCache(400);
    Seed("GrassCacheFile", "written", large);
    Seed("GrassCacheFile", "short", large.substr(0, 65536 + 1000));
}

// The optimised copies the mesh manager writes of a one-triangle model and of a cube of two
// materials, and the camera's state with a flight to an object and a shake from it.
void CopyAndCameraSeeds() {
    fuzz::PrepareNullDeviceModel();
    const DV origin{};
    EObjectSlot* post = g_Engine.CreateObject(OT_MESH, "m.x", kDefaultObjectFlags, 0, &origin, nullptr);
    std::snprintf(post->m_szName, sizeof post->m_szName, "kamera");
    g_Camera.MoveToObject("kamera", 2.0f);
    ConstantShakeParams shake;
    shake.m_bOn = 1;
    shake.m_fRange = 50.0f;
    g_Camera.SetConstantShakeParams(&shake, post);
    FILE* f = plat::OpenFile("camera.bin", "wb");
    g_Camera.SaveState(f);
    std::fclose(f);
    SeedWrittenFile("ECameraState", "camera.bin");
    g_Engine.DeleteObject(post);
    g_MeshMgr.ReleaseAll();

    test::WriteWholeFile(fuzz::StartDirectory() / "cube.x",
                         test::ReadWholeFile(fs::path(FURROW_FIXTURES_DIR) / "fuzz" / "XFile" / "cube.x"));
    g_Settings.m_bUseOPT = 1;
    for (const char* model : {"m.x", "cube.x"}) {
        g_MeshMgr.GetMesh(model);
        std::vector<char> bytes;
        plat::ReadFileBytes(EMeshMgr::OptPath(model), bytes);
        Seed("EMeshMgrOpt", model, Bytes(bytes));
    }
    g_MeshMgr.ReleaseAll();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 1;
    }
    g_out = argv[1];
    fuzz::StartDirectory();
    DdsSeeds();
    SoundSeeds();
    EffectFileSeeds();
    EffectSeeds();
    LongLineSeeds();
    GameFileSeeds();
    XFileSeeds();
    SkinnedSeeds();
    GrassCacheSeeds();
    SeveralFileSeeds();
    SavedStateSeeds();
    EngineStateSeeds();
    CopyAndCameraSeeds();
    return 0;
}
