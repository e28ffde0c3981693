// A damaged file that many objects of a world name: its reader reads it once in the world's load,
// whatever the number of objects that name it, and says its fault once, with one more line giving
// how many more times it was named. Judged by the processor time of the world's load: with many
// objects naming the file it costs about what it costs with one. A world started again reads the
// file again, so a file mended between two worlds loads.
#include <gtest/gtest.h>

#include <time.h>

#include <string>
#include <vector>

#include "audio/CSoundMgr.h"
#include "platform/sound/NullSound.h"
#include "world/EEngineObject.h"
#include "mesh/EMesh.h"
#include "support/TextureFiles.h"
#include "world/WorldFixture.h"

namespace {

using Lines = std::vector<std::string>;
using Files = std::vector<std::pair<std::string, std::string>>;

// A text model whose vertex list runs on to the end of the file: the reader meets the cut only
// after it has read every number, some 1.5 MB.
std::string ModelCutShort() {
    std::string model = "xof 0303txt 0032\nFrame cut {\n Mesh {\n  60000;\n";
    for (int i = 0; i < 60000; ++i) model += std::to_string(i % 300) + ".125;0.5;" + std::to_string(i / 300) + ".75;,\n";
    return model;
}

// A model whose one triangle is painted with the texture.
std::string PaintedModel(const char* texture) {
    return std::string("xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;, 1;0;0;, 0;0;1;;\n 1;\n 3;0,1,2;;\n"
                       " MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"") +
           texture + "\"; } } }\n}\n";
}

// A TGA picture of 2048 x 2048 whose pixels stop after a quarter of them.
std::string PictureCutShort() {
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = tga[14] = 0;
    tga[13] = tga[15] = 8;
    tga[16] = 32;
    return tga + std::string(2048 * 512 * 4, '\x7f');
}

// A wave file of 4 MB of samples and no format chunk: read to its end before it is refused.
std::string WaveWithoutFormat() {
    const uint32_t data = 4 << 20;
    std::string wave = "RIFF";
    const uint32_t riff = data + 12;
    wave.append(reinterpret_cast<const char*>(&riff), 4);
    wave += "WAVEdata";
    wave.append(reinterpret_cast<const char*>(&data), 4);
    return wave + std::string(data, '\0');
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct DamagedFile {
    const char* what;
    const char* file;
    // The world lines of one object naming the damaged file.
    Lines object;
    // The damaged file and what else the object needs: game paths and contents.
    Files (*files)();
    // The file mended, and whether the object's loaded it.
    std::string (*mended)();
    bool (*loaded)();
};

bool MadeCut() { return g_Engine.FindObject("cut", false) != nullptr; }

bool PaintedDrawn() {
    const EObjectSlot* painted = g_Engine.FindObject("painted", false);
    const strtexture* texture = painted ? g_Renderer.GetTexture(painted->Mesh()->m_uTextureIds[0]) : nullptr;
    return texture && texture->DeviceTexture();
}

void PrintTo(const DamagedFile& d, std::ostream* os) { *os << d.what; }

class DamagedFiles : public test::WorldTest, public ::testing::WithParamInterface<DamagedFile> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_Engine.Init(nullptr);
    }

    // The lines of the log and the error report that name the file.
    int LinesNaming(const char* file) const {
        int n = 0;
        for (const char* report : {"!console.txt", "!error.txt"})
            for (const std::string& line : ReadLines(report)) n += line.find(file) != std::string::npos;
        return n;
    }

    // The world of `copies` objects naming the file, started as the game starts a world: the
    // processor time of the start, and the lines that named the file.
    std::pair<double, int> Start(int copies) {
        std::filesystem::remove(Path("!console.txt"));
        std::filesystem::remove(Path("!error.txt"));
        Lines world;
        for (int i = 0; i < copies; ++i) world.insert(world.end(), GetParam().object.begin(), GetParam().object.end());
        WriteFile("worlds\\test.w", test::Text(world));
        const double start = ThreadSeconds();
        EXPECT_TRUE(g_Engine.ProcessStartWorld("worlds\\test.w"));
        const double seconds = ThreadSeconds() - start;
        return {seconds, LinesNaming(GetParam().file)};
    }
};

TEST_P(DamagedFiles, CostOneReadHoweverManyObjectsNameThemAndAreSaidOnce) {
    for (const auto& [file, content] : GetParam().files()) WriteFile(file, content);
    // The file system's and the loader's first costs, and the first use of the engine's tables for
    // 48 objects (their pages are first written then).
    Start(48);
    const auto [one, saidForOne] = Start(1);
    const auto [many, saidForMany] = Start(48);
    // Read for every object, the 48 would cost 48 times the one.
    EXPECT_LT(many, 3 * one + 0.05) << "one object: " << one << " s, 48 objects: " << many << " s";
    EXPECT_GE(saidForOne, 1);
    // A reader that keeps what it made of the file (a texture) says nothing more; the others say
    // how many more objects named it.
    EXPECT_GE(saidForMany, saidForOne);
    EXPECT_LE(saidForMany, saidForOne + 1);
    EXPECT_FALSE(GetParam().loaded());
    // Mended, the file loads in the next world.
    WriteFile(GetParam().file, GetParam().mended());
    Start(1);
    EXPECT_TRUE(GetParam().loaded());
}

INSTANTIATE_TEST_SUITE_P(
    Readers, DamagedFiles,
    ::testing::Values(
        DamagedFile{"AStaticModel", "prefabs\\cut.x", {"mesh prefabs\\cut.x", "name cut"},
                    [] { return Files{{"prefabs\\cut.x", ModelCutShort()}}; },
                    [] { return std::string(test::kTriangleModel); }, MadeCut},
        DamagedFile{"ASkinnedModel", "models\\cut\\cut.x", {"skinmesh models\\cut\\cut.x", "name cut"},
                    [] { return Files{{"models\\cut\\cut.x", ModelCutShort()}}; },
                    [] { return std::string(test::kTriangleModel); }, MadeCut},
        DamagedFile{"ATexture", "cut.tga", {"mesh prefabs\\painted.x", "name painted"},
                    [] { return Files{{"prefabs\\painted.x", PaintedModel("cut.tga")}, {"cut.tga", PictureCutShort()}}; },
                    [] { return test::TgaFile(4, 4, 0xFF808080u); }, PaintedDrawn}),
    [](const auto& info) { return std::string(info.param.what); });

// An object's sound is made when the camera comes within its range, each frame until it plays:
// a damaged one is read once, not on every frame of every object that names it.
TEST_F(DamagedFiles, AnObjectSoundThatCannotBeLoadedIsReadOnceNotEveryFrame) {
    snd::ResetNullSoundBackend();
    g_SoundMgr.Initialize(nullptr);
    WriteFile("sounds\\cut.wav", WaveWithoutFormat());
    Lines world;
    for (int i = 0; i < 20; ++i) world.insert(world.end(), {"mesh prefabs\\box.x", "sound_for_mesh 300 sounds\\cut.wav"});
    WriteFile("worlds\\test.w", test::Text(world));
    ASSERT_TRUE(g_Engine.ProcessStartWorld("worlds\\test.w"));
    test::g_LevelFrame = 200;
    g_Engine.m_fFrameTime = 1.0f / 60;
    double start = ThreadSeconds();
    g_EngineObject.Update();
    const double first = ThreadSeconds() - start;
    const int saidFirst = LinesNaming("sounds\\cut.wav");
    start = ThreadSeconds();
    for (int frame = 0; frame < 60; ++frame) g_EngineObject.Update();
    const double later = ThreadSeconds() - start;
    EXPECT_LT(later, 3 * first + 0.05) << "the first frame: " << first << " s, the 60 after: " << later << " s";
    EXPECT_GE(saidFirst, 1);
    EXPECT_EQ(LinesNaming("sounds\\cut.wav"), saidFirst);
    g_SoundMgr.Release();
    // Emptied with the world's end, the cache says how many more times the sound was asked for.
    EXPECT_EQ(LinesNaming("sounds\\cut.wav"), saidFirst + 1);
}

}  // namespace
