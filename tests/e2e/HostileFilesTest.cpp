// The hostile files of every reader the game has, played as the game plays them: files of a copy of
// the demo changed, the game started straight into the demo race on the null backend and closed
// after the player's machine is made. For each reader: a file at what it may hold and one past it,
// a name repeated to that limit, a damaged file (a fault repeated, or a damaged file named by many
// lines) and a line of a megabyte. A run changes the files of as many readers as can share it (a
// world past what it may hold is refused, and ends what the others' cases need, so it runs alone).
// Each run costs a bounded time and memory (a few seconds, a few hundred MB, as the demo itself),
// says what the modder has to know once, each fault once, and changes no farmer's file.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DemoRun.h"
#include "support/SaveFolder.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The run closes once the player's machine is made (frame 100) and has stood a while.
constexpr const char* kClose = "160 close\n";
// A run whose world objects' sounds are made (from the level's frame 200) closes later.
constexpr const char* kCloseAfterTheSounds = "260 close\n";
constexpr size_t kMegabyte = size_t{1} << 20;
// What each reader of a text file holds of it: the world's 32 MB, the paths' 16 MB, every other's 4 MB.
constexpr size_t kWorldFileBytes = 33554432, kPathFileBytes = 16777216, kTextFileBytes = 4194304;
// A start whose files go on past what their readers hold costs the demo's 75 MB and the largest file
// a reader holds, the world's, with room: never what the files go on to.
constexpr long kMostKilobytesPastTheBounds = 150 * 1024;

// ---- The readers, what each may hold (the bound its cases are held to) and its fuzz target ----

struct Reader {
    const char* name;
    const char* holds;
    // tests/fuzz/<target>Fuzz.cpp feeds the reader arbitrary bytes.
    const char* fuzzTarget;
};

const Reader kWorldReader{"world (worlds\\*.w)",
                    "4,000 meshes, 500 skinned meshes and 100 lights, 2,000,000 vertices and faces of meshes; lines of "
                    "2,999 characters; 33,554,432 bytes a file; a fault of its lines said once with their count",
                    "EWorldMgr"};
const Reader kRoutesReader{"route table (scripts\\trasy.txt)", "128 routes; lines of 256 characters; 4,194,304 bytes",
                           "CRoutesMgr"};
const Reader kVehiclesReader{"vehicle types (scripts\\vehicles\\*.txt)",
                       "63 types; 16 wheels, attachments and skinned attachments a type; lines of 256 characters; "
                       "4,194,304 bytes a file; a fault of its lines said once with their count",
                       "PhysicsVehicleTypes"};
const Reader kModelsReader{"models (.x text and binary)",
                            "1,024 different models a world; read once a world however many lines name them",
                            "EMeshMgr"};
const Reader kModelCopiesReader{"optimised model copies (!opt)", "taken only while made from the model file as it is",
                          "EMeshMgrOpt"};
const Reader kTexturesReader{"textures (.tga, .dds)",
                       "the device's largest texture (4,096 texels a side on the null device); read once a world",
                       "Image"};
const Reader kSkinnedModelsReader{"skinned models (.x frame hierarchies)", "read once a world however many lines name them",
                            "SkinMeshHierarchy"};
const Reader kSoundsReader{"sounds (.wav)", "read once a world however many objects name them", "CSoundWave"};
const Reader kProfilesReader{"profiles (save\\N.prf)", "57,764 bytes, no more of a longer file read", "CProfileMgr"};
const Reader kKeysReader{"key bindings (save\\keys.cfg)", "3,148 bytes, no more of a longer file read", "CCommandMgr"};
const Reader kConfigReader{"configuration (qv.cfg)",
                     "lines of 256 characters; 4,194,304 bytes; what a line says again of an earlier one said once with "
                     "the count",
                     "EConsole"};
const Reader kInputReader{"input script (FURROW_INPUT=script:FILE)",
                    "moves of -32767..32767; a fault of its lines said once with their count", "InputScript"};
const Reader kPathsReader{"paths (worlds\\*.bzr)",
                    "10,000 nodes a world, linked in one pass; lines of 256 characters; 16,777,216 bytes a file",
                    "BezierMgr"};
const Reader kPolesReader{"power lines (scripts\\slupy\\*.txt)",
                    "15 sockets a line; lines of 511 characters; 4,194,304 bytes a file; a missing pole or socket said "
                    "once with its count",
                    "CPowerLines"};
// The other text files, each read up to 4,194,304 bytes as the three above.
const Reader kGrassReader{"grass scripts (scripts\\grass\\*.txt)", "lines of 256 characters; 4,194,304 bytes a file",
                          "GrassScript"};
const Reader kSocketsReader{"model sockets (scripts\\mesh_sockets\\*.txt)",
                            "lines of 5,000 characters; 4,194,304 bytes a file", "EMeshSocketsMgr"};
const Reader kTextureScriptsReader{"texture definitions (scripts\\textures.txt, scripts\\textures\\*.txt)",
                                   "lines of 256 characters; 4,194,304 bytes a file", "ERenderer"};
const Reader kTextureSubstitutesReader{"texture substitutes (scripts\\texture_substitutes.txt)",
                                       "lines of 255 characters; 4,194,304 bytes", "TextureSubstitutes"};
const Reader kTextKeysReader{"text keys (scripts\\text_keys.txt)", "lines of 512 characters; 4,194,304 bytes",
                             "ETextMgr"};
const Reader kLevelScriptsReader{"level scripts (scripts\\ai\\*.txt)", "lines of 510 characters; 4,194,304 bytes a file",
                                 "GameAI"};
const Reader kCutscenesReader{"cutscene scripts (scripts\\cutscenes\\*.txt)",
                              "lines of 256 characters; 4,194,304 bytes a file", "CutsceneMgr"};
const Reader kEffectsReader{"effects (afx\\*.afx)", "lines of 255 characters; 4,194,304 bytes a file", "EFXMgr"};
const Reader kFontsReader{"font lists (misc\\fonts\\*.txt)", "8 names; 4,194,304 bytes a file", "CTTFonts"};
const Reader kSkinnedModelFilesReader{"skinned models' text files (sockets.txt, collisions.txt, death\\*.txt)",
                                      "4,194,304 bytes a file", "ESkinMeshBase"};

const Reader* const kReaders[] = {
    &kWorldReader,      &kRoutesReader,    &kVehiclesReader,       &kModelsReader,           &kModelCopiesReader,
    &kTexturesReader,   &kSkinnedModelsReader, &kSoundsReader,     &kProfilesReader,         &kKeysReader,
    &kConfigReader,     &kInputReader,     &kPathsReader,          &kPolesReader,            &kGrassReader,
    &kSocketsReader,    &kTextureScriptsReader, &kTextureSubstitutesReader, &kTextKeysReader, &kLevelScriptsReader,
    &kCutscenesReader,  &kEffectsReader,   &kFontsReader,          &kSkinnedModelFilesReader};

// ---- What a run is judged by ----

// What the cases of a run expect: the lines said, each once (each begins one line of the log, of the
// fault report or of the program's output), and the files of the save folder set aside (moved
// whole, never rewritten).
struct Expected {
    std::vector<std::string> said;
    std::vector<std::pair<std::string, std::string>> setAside;
};

// One reader's hostile file: what it is, and how it changes the copy of the demo.
struct Case {
    const Reader* reader;
    const char* file;
    std::function<void(const fs::path& game, Expected& expected)> arrange;
};

// A run of the game with the files of its cases changed.
struct HostileRun {
    const char* name;
    std::vector<Case> cases;
    // Whether the run may say nothing of a fault: the log holds no line beginning with ERROR and no
    // fault report is written.
    bool saysNoFault = false;
    const char* close = kClose;
    long mostKilobytes = test::kHostileRunKilobytes;
};

void PrintTo(const HostileRun& run, std::ostream* os) { *os << run.name; }

// ---- Helpers of the cases ----

std::string Repeated(const std::string& text, size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

void Append(const fs::path& file, const std::string& text) {
    test::WriteWholeFile(file, test::ReadWholeFile(file) + text);
}

void PrependToMeadow(const fs::path& game, const std::string& lines) {
    const fs::path world = game / "worlds" / "meadow.w";
    test::WriteWholeFile(world, lines + test::ReadWholeFile(world));
}

// How many lines of the file begin with the word (as the file's reader counts them). The files are
// scanned, not split: the test's own code is unoptimised, and split into lines a large world costs
// the test seconds.
int LinesBeginning(const fs::path& file, const std::string& word) {
    const std::string text = "\n" + test::ReadWholeFile(file);
    int n = 0;
    for (size_t at = text.find("\n" + word); at != std::string::npos; at = text.find("\n" + word, at + 1)) ++n;
    return n;
}

int LineCount(const fs::path& file) {
    const std::string text = test::ReadWholeFile(file);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The line added to the demo race's machine type (the Race Tractor), so many times.
void AppendToTheRacer(const fs::path& game, const std::string& line, int times = 1) {
    Append(game / "scripts" / "vehicles" / "racer.txt", Repeated(line, static_cast<size_t>(times)));
}

const std::string kGroundLine = "mesh prefabs\\ground\\field.x\r\n";

// Routes made up to `routes` in all, each a slalom of the meadow.
void RoutesUpTo(const fs::path& game, int routes) {
    const fs::path table = game / "scripts" / "trasy.txt";
    const int more = routes - LinesBeginning(table, "trasa ");
    Append(table, Repeated("trasa worlds\\meadow.w\nNazwa Spare\nslalom\nbezier_startowy droga_start\n"
                           "wezel_startowy droga_start\n",
                           static_cast<size_t>(more)));
}

// Vehicle types made up to `types` in all, in a file that sorts after the demo's: machines no one
// may drive, so that no race picks them.
void VehicleTypesUpTo(const fs::path& game, int types) {
    int have = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(game / "scripts" / "vehicles"))
        have += LinesBeginning(file.path(), "Vehicle ");
    test::WriteWholeFile(game / "scripts" / "vehicles" / "zz_spare.txt",
                         Repeated("Vehicle Spare\nprefab prefabs\\racer\\body_nocenter.x\n", static_cast<size_t>(types - have)));
}

// Path nodes made up to `nodes` in all in the meadow's path file, none linked to another.
void PathNodesUpTo(const fs::path& game, int nodes) {
    const fs::path paths = game / "worlds" / "meadow.bzr";
    std::string more;
    for (int i = LinesBeginning(paths, "bezier_node"); i < nodes; ++i)
        more += "bezier_node spare\r\nnr " + std::to_string(1000 + i) + "\r\nnext_in_path_nr -1\r\n";
    Append(paths, more);
}

// A power line on the meadow's poles hanging as many cables as its sockets, the poles' three over
// and over.
void PowerLineOfSockets(const fs::path& game, int sockets) {
    std::string line = "linia\ngrubosc_kabla 0.04\n";
    for (int i = 0; i < sockets; ++i) line += "socket kabel" + std::to_string(1 + i % 3) + "\n";
    for (int pole = 1; pole <= 5; ++pole) line += "slup slup_0" + std::to_string(pole) + "\n";
    Append(game / "scripts" / "slupy" / "meadow.txt", line);
}

// A TGA picture's header: 32-bit texels, the top row first.
std::string TgaHeader(uint32_t width, uint32_t height) {
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = static_cast<char>(width & 0xFF);
    tga[13] = static_cast<char>(width >> 8);
    tga[14] = static_cast<char>(height & 0xFF);
    tga[15] = static_cast<char>(height >> 8);
    tga[16] = 32;
    tga[17] = 0x28;
    return tga;
}

// A TGA picture of a row of texels.
std::string TgaRow(uint32_t width) { return TgaHeader(width, 1) + std::string(size_t{width} * 4, '\x80'); }

// A keys file as the game writes it: every command unbound, every option within its range, the
// gamma 1, the sound on.
std::string KeysFile() {
    std::string bytes(test::keys::kFileSize, '\0');
    bytes[test::keys::kSoundSwitch] = 1;
    test::PutField(bytes, test::keys::kGamma, 1.0f);
    return bytes;
}

// A file of the size given whose bytes past the text are a hole: a gigabyte takes no disk.
void WriteSparse(const fs::path& file, const std::string& text, uintmax_t size) {
    test::WriteWholeFile(file, text);
    fs::resize_file(file, size);
}

// A text model whose vertex list runs on to the end of the file: the reader meets the cut only after
// it has read every number, some 1.5 MB.
std::string ModelCutShort() {
    std::string model = "xof 0303txt 0032\nFrame cut {\n Mesh {\n  60000;\n";
    for (int i = 0; i < 60000; ++i) model += std::to_string(i % 300) + ".125;0.5;" + std::to_string(i / 300) + ".75;,\n";
    return model;
}

// A TGA picture of 2048 x 2048 whose texels stop after a quarter of them.
std::string PictureCutShort() { return TgaHeader(2048, 2048) + std::string(2048 * 512 * 4, '\x7f'); }

// A wave file of 4 MB of samples and no format chunk: read to its end before it is refused.
std::string WaveWithoutFormat() {
    const uint32_t data = 4 << 20, riff = data + 12;
    std::string wave = "RIFF";
    wave.append(reinterpret_cast<const char*>(&riff), 4);
    wave += "WAVEdata";
    wave.append(reinterpret_cast<const char*>(&data), 4);
    return wave + std::string(data, '\0');
}

// Objects added to the meadow, each of the lines given, under the ground.
void MeadowObjects(const fs::path& game, const std::string& header, int count, const std::string& more = "ypos -50\r\n") {
    Append(game / "worlds" / "meadow.w", Repeated(header + "\r\n" + more, static_cast<size_t>(count)));
}

// A world line of the meadow's, a megabyte long.
std::string MegabyteLine(const std::string& head) { return head + std::string(kMegabyte - head.size(), 'x'); }

std::string Overlong(const std::string& file, int line, size_t length, size_t limit, const char* fate = "read up to there") {
    return "ERROR: " + file + " line " + std::to_string(line) + " is " + std::to_string(length) +
           " characters long, more than the " + std::to_string(limit) + " a line of it may hold; it is " + fate;
}

// A gigabyte of zeros appended to the file (a hole, which takes no disk): one line of a gigabyte
// after the file's own lines. Its reader, which holds so many bytes of it, takes the file up to the
// last whole line within them, and says so once.
std::function<void(const fs::path&, Expected&)> GigabyteAppended(std::string file, size_t holds) {
    return [file, holds](const fs::path& game, Expected& e) {
        std::string path = file;
        std::replace(path.begin(), path.end(), '\\', '/');
        fs::resize_file(game / path, fs::file_size(game / path) + (uintmax_t{1} << 30));
        e.said.push_back("ERROR: " + file + " is longer than the " + std::to_string(holds) +
                         " bytes its reader takes; it is read up to its last whole line within them, and the rest is "
                         "left out");
    };
}

// ---- The runs ----

const std::vector<HostileRun>& Runs() {
    static const std::vector<HostileRun> runs = {
        // What each reader may hold, and a name repeated as often as that: nothing is said, and the
        // race starts as ever (the world's own case, whose objects are made as the demo's are, runs
        // in the normal build only, below).
        {"EveryReaderAtWhatItMayHold",
         {
             {&kRoutesReader, "128 routes, the added ones of one world",
              [](const fs::path& game, Expected&) { RoutesUpTo(game, 128); }},
             {&kVehiclesReader, "63 types; the racer with 16 attachments of one model",
              [](const fs::path& game, Expected&) {
                  VehicleTypesUpTo(game, 63);
                  AppendToTheRacer(game, "attachment prefabs\\tractor\\steering_wheel.x steering_wheel\n", 16);
              }},
             {&kTexturesReader, "the barrel's texture 4,096 texels wide",
              [](const fs::path& game, Expected&) {
                  test::WriteWholeFile(game / "textures" / "models" / "barrel.tga", TgaRow(4096));
              }},
             {&kKeysReader, "a keys file of its 3,148 bytes",
              [](const fs::path& game, Expected&) { test::WriteWholeFile(game / "save" / "keys.cfg", KeysFile()); }},
             {&kConfigReader, "a line of 256 characters",
              [](const fs::path& game, Expected&) { Append(game / "qv.cfg", "FOV" + std::string(250, ' ') + "1.1\n"); }},
             {&kInputReader, "a move of 32,767 counts each way",
              [](const fs::path& game, Expected&) {
                  test::WriteWholeFile(game / "input.txt", std::string("50 mousemove 32767 -32767\n") + kClose);
              }},
             {&kPathsReader, "10,000 nodes, the added ones of one name",
              [](const fs::path& game, Expected&) { PathNodesUpTo(game, 10000); }},
             {&kPolesReader, "a power line of 15 sockets", [](const fs::path& game, Expected&) { PowerLineOfSockets(game, 15); }},
         },
         true},
        // One past what each reader may holds: each is said once, and the rest of the file is left
        // out, or the file set aside.
        {"EveryReaderPastWhatItMayHold",
         {
             {&kRoutesReader, "129 routes",
              [](const fs::path& game, Expected& e) {
                  RoutesUpTo(game, 129);
                  e.said.push_back("trasy.txt: routes beyond the 128th are ignored");
              }},
             {&kVehiclesReader, "64 types",
              [](const fs::path& game, Expected& e) {
                  VehicleTypesUpTo(game, 64);
                  e.said.push_back("MAX_VEHICLES exceeded!");
              }},
             {&kTexturesReader, "the barrel's texture 4,097 texels wide",
              [](const fs::path& game, Expected& e) {
                  test::WriteWholeFile(game / "textures" / "models" / "barrel.tga", TgaRow(4097));
                  e.said.push_back(".\\textures\\models\\barrel.tga");
                  e.said.push_back("Texture could not be created!");
              }},
             {&kProfilesReader, "a farmer's file of a gigabyte",
              [](const fs::path& game, Expected& e) {
                  WriteSparse(game / "save" / "1.prf", test::FarmerAtTheStart(), uintmax_t{1} << 30);
                  e.said.push_back("CProfileMgr::LoadProfile: save\\1.prf could not be read; it is kept as save\\1.prf.bad");
                  e.setAside.push_back({"1.prf", "1.prf.bad"});
              }},
             {&kKeysReader, "a keys file of a gigabyte",
              [](const fs::path& game, Expected& e) {
                  WriteSparse(game / "save" / "keys.cfg", KeysFile(), uintmax_t{1} << 30);
                  e.said.push_back("save\\keys.cfg: the file goes on past its last option; the rest is not read");
              }},
             {&kConfigReader, "a line of 257 characters",
              [](const fs::path& game, Expected& e) {
                  const int line = LineCount(game / "qv.cfg") + 1;
                  Append(game / "qv.cfg", "FOV" + std::string(251, ' ') + "1.1\n");
                  e.said.push_back(Overlong("qv.cfg", line, 257, 256, "left out"));
              }},
             {&kPathsReader, "10,001 nodes",
              [](const fs::path& game, Expected& e) {
                  const fs::path paths = game / "worlds" / "meadow.bzr";
                  const int line = LineCount(paths) + 3 * (10000 - LinesBeginning(paths, "bezier_node")) + 1;
                  PathNodesUpTo(game, 10001);
                  e.said.push_back("ERROR: worlds\\meadow.bzr holds more than the 10000 path nodes a world may hold; the "
                                   "nodes from line " +
                                   std::to_string(line) + " on are left out");
              }},
             {&kPolesReader, "a power line of 16 sockets",
              [](const fs::path& game, Expected& e) {
                  const int line = LineCount(game / "scripts" / "slupy" / "meadow.txt") + 2 + 16;
                  PowerLineOfSockets(game, 16);
                  e.said.push_back("ERROR: scripts\\slupy\\meadow.txt line " + std::to_string(line) +
                                   ": a power line takes 15 sockets; socket kabel1 and those after it are ignored");
              }},
         }},
        // A world past what it may hold is refused before anything is made.
        {"OneMeshLineRepeated200000Times",
         {{&kWorldReader, "200,000 more mesh lines",
           [](const fs::path& game, Expected& e) {
               const int meshes = 200000 + LinesBeginning(game / "worlds" / "meadow.w", "mesh ");
               PrependToMeadow(game, Repeated(kGroundLine, 200000));
               e.said.push_back("The world file worlds\\meadow.w could not be loaded: it holds " + std::to_string(meshes) +
                                " meshes, " + std::to_string(meshes - 4000) +
                                " more than the 4000 a world may hold; the 4001st mesh is line 4001: mesh "
                                "prefabs\\ground\\field.x");
           }}}},
        // As many meshes as a world may hold, all copies of the largest ground: refused once its
        // meshes pass the vertices and faces a world may hold, after a few dozen copies.
        {"TheTablesShareInCopiesOfTheGround",
         {{&kWorldReader, "4,000 copies of the ground",
           [](const fs::path& game, Expected& e) {
               PrependToMeadow(game,
                               Repeated(kGroundLine, static_cast<size_t>(4000 - LinesBeginning(game / "worlds" / "meadow.w",
                                                                                              "mesh "))));
               e.said.push_back("The world file worlds\\meadow.w could not be loaded: its meshes hold more than the "
                                "2000000 vertices and faces a world may hold; ");
           }}}},
        // A fault repeated ten thousand times is said once, with the count.
        {"AFaultRepeatedInEveryReadersFile",
         {
             {&kWorldReader, "10,000 lines of a coordinate beyond the world",
              [](const fs::path& game, Expected& e) {
                  const int line = LineCount(game / "worlds" / "meadow.w") + 1;
                  Append(game / "worlds" / "meadow.w", Repeated("xpos 1e9\r\n", 10000));
                  e.said.push_back("ERROR: worlds\\meadow.w line " + std::to_string(line) +
                                   ": xpos 1000000000 is outside the -100000 to 100000 the game can play; the object is "
                                   "left out (and 9999 more lines like it)");
              }},
             // A name a world line cannot give as written is said as written, with its line.
             {&kWorldReader, "1,000 model lines naming \"my oak.x\", and 1,000 naming a model of 255 characters",
              [](const fs::path& game, Expected& e) {
                  const int line = LineCount(game / "worlds" / "meadow.w") + 1;
                  const std::string longName = "prefabs\\trees\\" + std::string(241, 'a');
                  MeadowObjects(game, "mesh prefabs\\trees\\my oak.x", 1000);
                  MeadowObjects(game, "mesh " + longName, 1000);
                  e.said.push_back("ERROR: worlds\\meadow.w line " + std::to_string(line) +
                                   ": mesh \"prefabs\\trees\\my oak.x\": a name in a world file ends at its first "
                                   "blank, so it cannot hold one; the object is left out (and 999 more lines like it)");
                  e.said.push_back("ERROR: worlds\\meadow.w line " + std::to_string(line + 2000) + ": mesh \"" +
                                   longName.substr(0, 80) +
                                   "...\" is 255 characters long, more than the 126 a model's name may hold; the "
                                   "object is left out (and 999 more lines like it)");
              }},
             {&kVehiclesReader, "10,000 lines of a mass that is no number",
              [](const fs::path& game, Expected& e) {
                  const int line = LineCount(game / "scripts" / "vehicles" / "racer.txt") + 1;
                  AppendToTheRacer(game, "Mass heavy\n", 10000);
                  e.said.push_back("ERROR: scripts\\vehicles\\racer.txt line " + std::to_string(line) +
                                   ": Mass heavy is no number; the default 770 is kept (and 9999 more lines like it)");
              }},
             {&kConfigReader, "10,000 lines of a field of view that is no number",
              [](const fs::path& game, Expected& e) {
                  Append(game / "qv.cfg", Repeated("FOV wide\n", 10000));
                  e.said.push_back("\"FOV wide\": not a field of view the game can use (above 0, below 3.142); 1.1 is kept");
                  e.said.push_back("qv.cfg: 9999 more lines said again what is said above");
              }},
             {&kInputReader, "10,000 lines of an event there is not",
              [](const fs::path& game, Expected& e) {
                  test::WriteWholeFile(game / "input.txt", Repeated("50 jump\n", 10000) + kClose);
                  e.said.push_back("furrow: input script 'input.txt' line 1: unknown event 'jump' (skipped, and 9999 more "
                                   "lines like it)");
              }},
             {&kPathsReader, "5,000 nodes of no length",
              [](const fs::path& game, Expected& e) {
                  std::string nodes;
                  for (int i = 0; i < 5000; ++i)
                      nodes += "bezier_node knot\r\nnr " + std::to_string(2000 + i) + "\r\nnext_in_path_nr " +
                               std::to_string(2000 + i) + "\r\n";
                  Append(game / "worlds" / "meadow.bzr", nodes);
                  e.said.push_back("ERROR in BezierMgr: Bezier Node length is zero! (and 4999 more lines like it)");
              }},
             {&kPolesReader, "10,000 lines of a pole there is not",
              [](const fs::path& game, Expected& e) {
                  Append(game / "scripts" / "slupy" / "meadow.txt", Repeated("slup nowhere\n", 10000));
                  e.said.push_back("Brak slupa nowhere (and 9999 more lines like it)");
              }},
             {&kProfilesReader, "a farmer's file of other bytes",
              [](const fs::path& game, Expected& e) {
                  test::WriteWholeFile(game / "save" / "2.prf", std::string(test::profile::kFileSize, '\xA5'));
                  e.said.push_back("CProfileMgr::LoadProfile: save\\2.prf could not be read; it is kept as save\\2.prf.bad");
                  e.setAside.push_back({"2.prf", "2.prf.bad"});
              }},
             {&kKeysReader, "a keys file of other bytes",
              [](const fs::path& game, Expected& e) {
                  test::WriteWholeFile(game / "save" / "keys.cfg", std::string(test::keys::kFileSize, '\xFF'));
                  e.said.push_back("save\\keys.cfg: 776 key bindings name no input and are left unbound");
              }},
         }},
        // A damaged file named by many lines of the world is read once and said once, with the count
        // of the times it was named after.
        {"ADamagedFileNamedByManyLines",
         {
             {&kModelsReader, "an oak cut short, named by 1,000 more lines",
              [](const fs::path& game, Expected& e) {
                  test::WriteWholeFile(game / "prefabs" / "trees" / "oak.x", ModelCutShort());
                  const int named = LinesBeginning(game / "worlds" / "meadow.w", "mesh prefabs\\trees\\oak.x") + 1000;
                  MeadowObjects(game, "mesh prefabs\\trees\\oak.x", 1000);
                  e.said.push_back("D3DXLoadMeshFromX prefabs\\trees\\oak.x failed: ");
                  e.said.push_back("prefabs\\trees\\oak.x failed to load and was named " + std::to_string(named - 1) +
                                   " more times; it was not read again");
              }},
             {&kModelCopiesReader, "the pine's copy damaged, the pine named by 20 more lines",
              [](const fs::path& game, Expected&) {
                  test::WriteWholeFile(game / "!opt" / "prefabs_trees_pine.xvx.x", std::string(5000, '\xA5'));
                  MeadowObjects(game, "mesh prefabs\\trees\\pine.x", 20);
              }},
             {&kSkinnedModelsReader, "the hen cut short, named by 400 lines",
              [](const fs::path& game, Expected& e) {
                  test::WriteWholeFile(game / "models" / "postacie" / "kura" / "kura.x", ModelCutShort());
                  MeadowObjects(game, "skinmesh models\\postacie\\kura\\kura.x", 400);
                  e.said.push_back("ERROR: Loading Base Skin Mesh: <models\\postacie\\kura\\kura.x> Failed...");
                  e.said.push_back("models\\postacie\\kura\\kura.x failed to load and was named ");
              }},
             {&kTexturesReader, "the barrel's texture cut short, the barrel named by 100 more lines",
              [](const fs::path& game, Expected& e) {
                  test::WriteWholeFile(game / "textures" / "models" / "barrel.tga", PictureCutShort());
                  MeadowObjects(game, "mesh prefabs\\obiekty\\beczka01.x", 100);
                  e.said.push_back(".\\textures\\models\\barrel.tga");
                  e.said.push_back("Texture could not be created!");
              }},
             {&kSoundsReader, "a sound without its format, named by 200 objects",
              [](const fs::path& game, Expected& e) {
                  test::WriteWholeFile(game / "sounds" / "cut.wav", WaveWithoutFormat());
                  MeadowObjects(game, "mesh prefabs\\special\\marker.x", 200, "sound_for_mesh 300 sounds\\cut.wav\r\n");
                  e.said.push_back("ERR #2: format chunk wrong");
                  e.said.push_back("sounds\\cut.wav failed to load and was named ");
              }},
         },
         false,
         kCloseAfterTheSounds},
        // A line of a megabyte in every reader's text file is read up to the reader's limit (left
        // out, in the configuration) and said once; its rest is never read as lines of its own.
        {"AMegabyteLineInEveryReadersFile",
         {
             {&kWorldReader, "a megabyte line",
              [](const fs::path& game, Expected& e) {
                  const int line = LineCount(game / "worlds" / "meadow.w") + 1;
                  Append(game / "worlds" / "meadow.w", MegabyteLine("// ") + "\r\n");
                  e.said.push_back(Overlong("worlds\\meadow.w", line, kMegabyte, 2999));
              }},
             // A model is read as tokens, not lines: a comment or an object of its own of a
             // megabyte is passed over, and loads as ever.
             {&kModelsReader, "the barrel with a comment and an object of its own a megabyte long",
              [](const fs::path& game, Expected&) {
                  const fs::path model = game / "prefabs" / "obiekty" / "beczka01.x";
                  std::string text = test::ReadWholeFile(model);
                  const size_t body = text.find('\n') + 1;
                  text.insert(body, MegabyteLine("// ") + "\n" + MegabyteLine("Junk") + " { }\n");
                  test::WriteWholeFile(model, text);
              }},
             {&kRoutesReader, "a megabyte prize",
              [](const fs::path& game, Expected& e) {
                  const int line = LineCount(game / "scripts" / "trasy.txt") + 1;
                  Append(game / "scripts" / "trasy.txt", "nagroda " + std::string(kMegabyte - 8, '9') + "\n");
                  e.said.push_back(Overlong("scripts\\trasy.txt", line, kMegabyte, 256));
                  e.said.push_back("ERROR: scripts\\trasy.txt line " + std::to_string(line) + ": nagroda 1e+248 is outside "
                                   "the 0 to 999999 the game can play; 999999 is taken");
              }},
             {&kVehiclesReader, "a megabyte line",
              [](const fs::path& game, Expected& e) {
                  const int line = LineCount(game / "scripts" / "vehicles" / "racer.txt") + 1;
                  AppendToTheRacer(game, MegabyteLine("// ") + "\n");
                  e.said.push_back(Overlong("scripts\\vehicles\\racer.txt", line, kMegabyte, 256));
              }},
             {&kConfigReader, "a megabyte line",
              [](const fs::path& game, Expected& e) {
                  const int line = LineCount(game / "qv.cfg") + 1;
                  Append(game / "qv.cfg", MegabyteLine("FOV 1") + "\n");
                  e.said.push_back(Overlong("qv.cfg", line, kMegabyte, 256, "left out"));
              }},
             {&kInputReader, "a key of a megabyte's name",
              [](const fs::path& game, Expected& e) {
                  test::WriteWholeFile(game / "input.txt", "50 keydown " + std::string(kMegabyte, 'K') + "\n" + kClose);
                  e.said.push_back("furrow: input script 'input.txt' line 1: unknown key '" + std::string(40, 'K') +
                                   "...' (skipped)");
              }},
             {&kPathsReader, "a megabyte line",
              [](const fs::path& game, Expected& e) {
                  const int line = LineCount(game / "worlds" / "meadow.bzr") + 1;
                  Append(game / "worlds" / "meadow.bzr", MegabyteLine("values 1") + "\r\n");
                  e.said.push_back(Overlong("worlds\\meadow.bzr", line, kMegabyte, 256));
              }},
             {&kPolesReader, "a megabyte line",
              [](const fs::path& game, Expected& e) {
                  const int line = LineCount(game / "scripts" / "slupy" / "meadow.txt") + 1;
                  Append(game / "scripts" / "slupy" / "meadow.txt", MegabyteLine("// ") + "\n");
                  e.said.push_back(Overlong("scripts\\slupy\\meadow.txt", line, kMegabyte, 511));
              }},
         }},
        // A gigabyte appended to every text file a start reads line by line costs the start what each
        // reader holds of its file, never the gigabyte; each file is said once.
        {"AGigabyteAppendedToEveryTextFile",
         {
             {&kWorldReader, "the meadow", GigabyteAppended("worlds\\meadow.w", kWorldFileBytes)},
             {&kPathsReader, "the meadow's paths", GigabyteAppended("worlds\\meadow.bzr", kPathFileBytes)},
             {&kRoutesReader, "the route table", GigabyteAppended("scripts\\trasy.txt", kTextFileBytes)},
             {&kVehiclesReader, "the Race Tractor's type", GigabyteAppended("scripts\\vehicles\\racer.txt", kTextFileBytes)},
             {&kConfigReader, "qv.cfg", GigabyteAppended("qv.cfg", kTextFileBytes)},
             {&kPolesReader, "the meadow's power lines", GigabyteAppended("scripts\\slupy\\meadow.txt", kTextFileBytes)},
             {&kGrassReader, "the meadow's grass", GigabyteAppended("scripts\\grass\\meadow.txt", kTextFileBytes)},
             {&kSocketsReader, "the Race Tractor's sockets",
              GigabyteAppended("scripts\\mesh_sockets\\racer.txt", kTextFileBytes)},
             {&kTextureScriptsReader, "the texture definitions", GigabyteAppended("scripts\\textures.txt", kTextFileBytes)},
             {&kTextureSubstitutesReader, "the texture substitutes",
              GigabyteAppended("scripts\\texture_substitutes.txt", kTextFileBytes)},
             // Read before the log is open: said in the keys' own report, "!labels.txt".
             {&kTextKeysReader, "the text keys", GigabyteAppended("scripts\\text_keys.txt", kTextFileBytes)},
             {&kLevelScriptsReader, "the meadow's level script", GigabyteAppended("scripts\\ai\\meadow.txt", kTextFileBytes)},
             {&kCutscenesReader, "the intro's cutscene", GigabyteAppended("scripts\\cutscenes\\intro.txt", kTextFileBytes)},
             {&kEffectsReader, "the gravel's effect", GigabyteAppended("afx\\zwir.afx", kTextFileBytes)},
             {&kFontsReader, "the font names", GigabyteAppended("misc\\fonts\\names.txt", kTextFileBytes)},
             {&kSkinnedModelFilesReader, "the driver's sockets",
              GigabyteAppended("models\\postacie\\kierowcy\\english\\sockets.txt", kTextFileBytes)},
         },
         false,
         kClose,
         kMostKilobytesPastTheBounds},
        {"RouteNumbersAsTextAndNoStartPath",
         {{&kRoutesReader, "route 0's numbers as text, no start path",
           [](const fs::path& game, Expected& e) {
               const fs::path routes = game / "scripts" / "trasy.txt";
               test::ReplaceFirst(routes, "wpisowe 100\n", "wpisowe abc\n");
               test::ReplaceFirst(routes, "nagroda 1000\n", "nagroda sto\n");
               test::ReplaceFirst(routes, "czas_na_miejsce 68 80 100\n", "czas_na_miejsce 8O 80 100\n");
               test::ReplaceFirst(routes, "bezier_startowy wyscig_start\n", "bezier_startowy\n");
               e.said = {"trasy.txt: route 0: wpisowe \"abc\" is not a number; no fee is charged",
                         "trasy.txt: route 0: nagroda \"sto\" is not a number; the prizes are 100, 50 and 20",
                         "trasy.txt: route 0: czas_na_miejsce place 1 \"8O\" is not a number; 90 s is used",
                         "trasy.txt: route 0: czas_na_miejsce 90 80 100: place 2's time is shorter than place 1's; 90 s "
                         "is used for every place",
                         "ERROR: route 0 has no start path (no \"bezier_startowy\" line names one): the event has no road "
                         "for its progress, its opponents and its map"};
           }}}},
        {"TwentyAttachments",
         {{&kVehiclesReader, "the racer with 20 attachments",
           [](const fs::path& game, Expected& e) {
               AppendToTheRacer(game, "attachment prefabs\\tractor\\steering_wheel.x steering_wheel\n", 20);
               e.said.push_back("ERROR: scripts\\vehicles\\racer.txt: vehicle Race Tractor has more than 16 attachments; "
                                "the attachment lines after the 16th are ignored");
           }}}},
        // Sixteen bales held fast on one socket push against each other: the machine never leaves.
        {"SixteenPhysicsPartsStackedOnOneSocket",
         {{&kVehiclesReader, "16 physics parts on one socket",
           [](const fs::path& game, Expected& e) {
               AppendToTheRacer(game, "attachment_physics prefabs\\obiekty\\bala.x steering_wheel\n", 16);
               e.said.push_back("ERROR: scripts\\vehicles\\racer.txt: vehicle Race Tractor cannot move for its own parts: "
                                "its physics attachment 2 (prefabs\\obiekty\\bala.x on socket steering_wheel) overlaps "
                                "attachment 1");
           }}}},
        // A part that is a machine's model would be built into that machine, its parts into machines,
        // and so on until the object table is full.
        {"APartThatIsAMachine",
         {{&kVehiclesReader, "a part that is a machine's model",
           [](const fs::path& game, Expected& e) {
               AppendToTheRacer(game, "attachment prefabs\\racer\\body_nocenter.x hitch\n");
               e.said.push_back("ERROR: prefabs\\racer\\body_nocenter.x, the model of vehicle Race Tractor "
                                "(scripts\\vehicles\\racer.txt), is also a machine's part; as a part it is made without a "
                                "machine of its own");
           }}}},
        {"InputScriptNumbersBeyondTheirRange",
         {{&kInputReader, "a move of the lowest long, an axis of nan, of infinity and of minus infinity",
           [](const fs::path& game, Expected& e) {
               test::WriteWholeFile(game / "input.txt", std::string("50 mousemove -9223372036854775808 0\n60 axis 0 nan\n"
                                                                    "70 axis 1 inf\n80 axis 2 -inf\n") +
                                                            kClose);
               e.said = {"furrow: input script 'input.txt' line 1: expected DX DY of -32767..32767 (skipped)",
                         "furrow: input script 'input.txt' line 2: expected an axis 0..7 and a value -1..1 (skipped, and 2 more "
                         "lines like it)"};
           }}}},
        // The run before could not write the farmer's result (the folder refused it, or refused even
        // the mark, which went into the game folder) and left its mark: this start says so, and the
        // farmers go on as saved before.
        {"TheMarkOfAResultTheFolderRefused",
         {{&kProfilesReader, "the marks of two lost results",
           [](const fs::path& game, Expected& e) {
               test::WriteWholeFile(game / "save" / "0.prf.unsaved", "");
               std::string second = test::FarmerAtTheStart();
               std::memcpy(second.data() + test::profile::kName, "SECOND", 6);
               test::WriteWholeFile(game / "save" / "3.prf", second);
               test::WriteWholeFile(game / "3.prf.unsaved", "");
               e.said = {"CProfileMgr::Init: the last result of farmer FARMER was not saved; save\\0.prf holds the "
                         "farmer as saved before it",
                         "CProfileMgr::Init: the last result of farmer SECOND was not saved; save\\3.prf holds the "
                         "farmer as saved before it"};
           }}}},
    };
    return runs;
}

// Runs whose game code another run goes through with other numbers: in the normal build only.
const std::vector<HostileRun>& NormalOnlyRuns() {
    static const std::vector<HostileRun> runs = {
        // A world of more different models than the mesh table holds (1,024): the models after it
        // are not loaded, said once with their count, and the level, whose machine then has no room
        // for its model, is not played.
        {"MoreDifferentModelsThanTheTableHolds",
         {{&kModelsReader, "1,100 different models",
           [](const fs::path& game, Expected& e) {
               const std::string marker = test::ReadWholeFile(game / "prefabs" / "special" / "marker.x");
               std::string objects;
               for (int i = 0; i < 1100; ++i) {
                   const std::string name = "spare" + std::to_string(i) + ".x";
                   test::WriteWholeFile(game / "prefabs" / "spare" / name, marker);
                   objects += "mesh prefabs\\spare\\" + name + "\r\nypos -50\r\n";
               }
               Append(game / "worlds" / "meadow.w", objects);
               e.said = {"Too many different meshes!",
                         "Too many different meshes: 100 more models found no room and were not loaded",
                         "The level worlds\\meadow.w cannot be played: the player's machine (vehicle Race Tractor) "
                         "cannot be made from its model prefabs\\racer\\body_nocenter.x"};
           }}}},
        // A world of as many meshes and skinned meshes as it may hold plays as ever, said nothing of:
        // the making of its objects is the demo's, in larger numbers.
        {"AWorldAtWhatItMayHold",
         {
             {&kWorldReader, "the meadow with 3,847 more markers (4,000 meshes) and 500 hens",
              [](const fs::path& game, Expected&) {
                  std::string objects;
                  for (int i = 0; i < 4000 - LinesBeginning(game / "worlds" / "meadow.w", "mesh "); ++i)
                      objects += "mesh prefabs\\special\\marker.x\r\nypos -50\r\n";
                  objects += Repeated("skinmesh models\\postacie\\kura\\kura.x\r\nypos -50\r\n", 500);
                  Append(game / "worlds" / "meadow.w", objects);
              }},
         },
         true},
        // The skinned meshes' share of a world, refused as the meshes' is.
        {"FiveHundredAndOneSkinnedMeshes",
         {{&kWorldReader, "501 hens",
           [](const fs::path& game, Expected& e) {
               Append(game / "worlds" / "meadow.w", Repeated("skinmesh models\\postacie\\kura\\kura.x\r\n", 501));
               e.said.push_back("The world file worlds\\meadow.w could not be loaded: it holds 501 skinned meshes, 1 more "
                                "than the 500 a world may hold; ");
           }}}}
    };
    return runs;
}

// Every line of the text that begins with `line`.
int Saying(const std::vector<std::string>& lines, const std::string& line) {
    int count = 0;
    for (const std::string& l : lines) count += l.rfind(line, 0) == 0;
    return count;
}

// The lines of the demo's own progress that a run past the level's frame 200 says again.
constexpr const char* kProgressSaidAgain[] = {"m_LicznikUpdate == ", "CreateAndFillTVBuffers creates VB"};

// The first line said more than once in the lines, if any (blank lines and the demo's progress
// apart).
std::string SaidTwice(const std::vector<std::string>& lines) {
    std::map<std::string, int> seen;
    for (const std::string& line : lines) {
        bool progress = line.find_first_not_of(' ') == std::string::npos;
        for (const char* again : kProgressSaidAgain) progress = progress || line.rfind(again, 0) == 0;
        if (!progress && ++seen[line] == 2) return line;
    }
    return "";
}

class HostileFiles : public ::testing::TestWithParam<HostileRun> {};

TEST_P(HostileFiles, CostABoundedTimeAndMemoryAndAreSaidOnce) {
    const HostileRun& hostile = GetParam();
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    fs::create_directories(game / "save");
    test::WriteWholeFile(game / "save" / "0.prf", test::FarmerAtTheStart());
    test::WriteWholeFile(game / "input.txt", hostile.close);
    Expected expected;
    for (const Case& c : hostile.cases) c.arrange(game, expected);
    ASSERT_FALSE(HasFailure());
    const std::map<std::string, test::SavedFile> saved = test::SaveFolder(game);

    const test::ProgramRun run = copy.Run("null", 120);
    ASSERT_TRUE(test::Finished(run));
    std::printf("%s: %.2f s (%.2f s of processor time), peak %ld MB\n", hostile.name, run.seconds, run.cpuSeconds,
                run.peakKilobytes / 1024);
    // A sanitizer build takes several times the time and memory of its checks: there the lines are judged.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(run.cpuSeconds, test::kHostileRunSeconds);
    EXPECT_LT(run.peakKilobytes, hostile.mostKilobytes);
#endif
    const std::string log = test::ConsoleLog(game);
    const auto readIfThere = [&](const char* name) {
        return fs::exists(game / name) ? test::ReadWholeFile(game / name) : std::string();
    };
    const std::string report = readIfThere("!error.txt"), labels = readIfThere("!labels.txt");
    const std::vector<std::string> logLines = test::LinesOf(log), reportLines = test::LinesOf(report),
                                   labelLines = test::LinesOf(labels), outputLines = test::LinesOf(run.output);
    // Said once where it is said: in the log, the fault report, the text keys' report or the output
    // (a fault that ends the level is said in the log and the report alike).
    for (const std::string& line : expected.said) {
        const int said[] = {Saying(logLines, line), Saying(reportLines, line), Saying(labelLines, line),
                            Saying(outputLines, line)};
        EXPECT_TRUE(said[0] + said[1] + said[2] + said[3] >= 1 && std::ranges::all_of(said, [](int n) { return n <= 1; }))
            << line << " said " << said[0] << ", " << said[1] << ", " << said[2] << " and " << said[3]
            << " times\nThe log:\n" << log << "The fault report:\n" << report << "The text keys' report:\n" << labels
            << "The output:\n" << run.output;
    }
    for (const auto* lines : {&logLines, &outputLines}) EXPECT_EQ(SaidTwice(*lines), "") << log << run.output;
    if (hostile.saysNoFault) {
        EXPECT_EQ(Saying(logLines, "ERROR"), 0) << log;
        EXPECT_EQ(report, "");
    }
    EXPECT_EQ(log.find("*** Over Objects Limit!"), std::string::npos);
    // What a farmer had is still there as it was, or set aside whole; a mark of a lost result is
    // taken once said.
    const std::map<std::string, test::SavedFile> after = test::SaveFolder(game);
    for (const auto& [name, file] : saved) {
        std::string now = name;
        for (const auto& [from, to] : expected.setAside)
            if (from == name) now = to;
        if (name.ends_with(".unsaved")) {
            EXPECT_EQ(after.count(name), 0u) << name;
            continue;
        }
        const auto kept = after.find(now);
        ASSERT_NE(kept, after.end()) << name << " as " << now;
        EXPECT_EQ(kept->second, file) << name << " as " << now;
    }
    EXPECT_FALSE(fs::exists(game / "3.prf.unsaved"));
}

INSTANTIATE_TEST_SUITE_P(HostileFiles, HostileFiles, ::testing::ValuesIn(Runs()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(NormalOnly, HostileFiles, ::testing::ValuesIn(NormalOnlyRuns()),
                         [](const auto& info) { return std::string(info.param.name); });

// Each reader of the table has a fuzz target, which feeds it arbitrary bytes.
TEST(HostileFilesReaders, EachHasAFuzzTarget) {
    for (const Reader* reader : kReaders)
        EXPECT_TRUE(fs::exists(fs::path(FURROW_SOURCE_DIR) / "tests" / "fuzz" / (std::string(reader->fuzzTarget) + "Fuzz.cpp")))
            << reader->name << ": " << reader->fuzzTarget;
}

}  // namespace
