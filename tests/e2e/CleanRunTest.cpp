// A clean run: the shipped demo, played headless through its bundled input (the start prompt, the
// camera, a drive along the road past the gate and the barrel, the brakes), writes no report file
// and no error line. Whatever its own content sets off (an effect drawn two ways, a pole the power
// line names and the world lacks, a missing marker, a text key) is a fault of the demo; only what
// the machine itself lacks (a sound device) may be said, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "e2e/DemoRun.h"
#include "DemoRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The words the engine's fault messages use, in both of their languages, compared ignoring case:
// English "error", "failed", "missing", "cannot", ..., a null check named in the message
// ("Music_Play !m_pDS"), and Polish "nie" (not: "Nie ma mesha sky", "nie znalazlem"), "brak"
// (missing: "Brak slupa"), "blad" (error) and "dziwna" (odd). A line that holds one is an error
// line unless it is listed as a note below.
const char* const kFaultWords[] = {
    "error",       "fail",       "fatal",      "missing", "not found", "not created", "not saved",
    "not support", "not exist",  "n't exist",  "cannot",  "can't",     "could not",   "unable",
    "invalid",     "bad ",       "problem",    "too many", "too long", "too big",     "exceeded",
    "overflow",    "out of mem", "out of video", "ignored", "skipped",  "attention",  "warning",
    "!m_",         "brak",       "blad",       "dziwna",
};
// Polish "nie" counts as a word of its own, not inside another ("niebo").
const char* const kFaultWordsWhole[] = {"nie"};

// Lines that hold such a word and report no fault.
const char* const kNotes[] = {
    // A shadow map whose targets went missing (a device reset) has them made again when it is
    // drawn; only a failure to make them ("Dalej nie ma, wychodze") is a fault.
    "Nie ma, tworze ",
    // A world whose ground bears no tufts (or a run that draws nothing, whose probe sees no
    // grass) has no sectors of them to build.
    "CreateAndFillTSectors - !m_TGrass.dwTPlants",
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool HasWholeWord(const std::string& text, const std::string& word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        bool startsWord = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
        size_t end = at + word.size();
        bool endsWord = end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
        if (startsWord && endsWord) return true;
    }
    return false;
}

bool IsErrorLine(const std::string& line) {
    for (const char* note : kNotes)
        if (line.rfind(note, 0) == 0) return false;
    const std::string lower = Lower(line);
    for (const char* word : kFaultWords)
        if (lower.find(word) != std::string::npos) return true;
    for (const char* word : kFaultWordsWhole)
        if (HasWholeWord(lower, word)) return true;
    return false;
}

TEST(CleanRunRule, TellsFaultsFromNotes) {
    const struct {
        const char* line;
        bool error;
    } cases[] = {
        {"Nie ma mesha sky", true},
        {"Brak slupa slup_01", true},
        {"Failed to create Sound3D sounds\\engine_racer.wav", true},
        {"Music_Play !m_pDS", true},
        {"ERROR in CSoundMgr::Music_Play(): Music file doesn't exist!", true},
        {"Env NIE stworzyl tekstury sky_noon.tga", true},
        {"Dalej nie ma, wychodze", true},
        {"Nie ma, tworze 1", false},
        {"CreateAndFillTSectors - !m_TGrass.dwTPlants", false},
        {"Shadow texture not created", true},
        {"Meadow: the level has started", false},
        {"Brama sie otwiera", false},
        {"TTFont[0]: face \"Tahoma\" is not installed, \"DejaVu Sans\" stands in", false},
        {"Playing Music\\1.ogg", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsErrorLine(c.line), c.error) << c.line;
}

struct Machine {
    const char* what;
    std::map<std::string, std::string> env;
    // What the machine lacks, said once in the log: not a fault of the demo.
    std::vector<std::string> saysOnce;
};

// How much of the shipped input is played, and with which video options.
struct Played {
    // The frame the run is closed at; 0 plays the input to its own end.
    int closeAt = 0;
    // Video options saved as a player saves them in the launcher's video page, the shadows off;
    // otherwise none are saved and the game starts on its defaults, shadows on.
    bool shadowsOff = false;
    // The fixed clock's rate; at another than 60 the input is retimed to it (RetimedTo).
    int framesPerSecond = 60;
};

// The shipped input, cut before the frame given (a close at that frame instead).
std::string InputClosedAt(const std::string& input, int frame) {
    std::string out;
    for (const std::string& line : test::LinesOf(input)) {
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) && std::stoi(line) >= frame) continue;
        out += line + "\n";
    }
    return out + std::to_string(frame) + " close\n";
}

// The frame whose key (F8, for the prompt's picture) ends the race's start prompt in the shipped
// input: from there on the race runs on the game's time.
constexpr int kPromptEnds = 871;

// The shipped input, written for 60 frames a second, played at the rate given. Up to the end of
// the start prompt everything it drives counts frames: the intro's world and the race's world
// load frame by frame, the menu takes a click as a button down and up on frames of their own,
// and the prompt takes a key only from a set frame of the race's world on. Those lines keep their
// frames. After it the countdown, the drive, the brakes and the camera run on the game's time:
// those lines keep their time from the prompt's end, in frames of the slower clock (rounded), and
// lines on frames of their own (a key's press and release) stay a frame apart at least. So every
// page, the loading, the prompt and each picture of the race show what they show at 60 frames a
// second, the machine where the drive at 60 has it (the race's clock within a tenth of a second).
// What runs on the game's time before the prompt's end goes three times as far at 20: the menu's
// scene pans further, the start's fade clears sooner, and the race's world, whose draws are seeded
// from the game's clock as it loads, comes at another time of day.
std::string RetimedTo(const std::string& input, int framesPerSecond) {
    std::string out;
    int lastOld = -1, lastNew = -1;
    for (const std::string& line : test::LinesOf(input)) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) {
            out += line + "\n";
            continue;
        }
        size_t digits = 0;
        const int frame = std::stoi(line, &digits);
        int retimed = frame;
        if (frame > kPromptEnds) {
            retimed = kPromptEnds + ((frame - kPromptEnds) * framesPerSecond + 30) / 60;
            if (frame > lastOld) retimed = std::max(retimed, lastNew + 1);
        }
        lastOld = frame;
        lastNew = retimed;
        out += std::to_string(retimed) + line.substr(digits) + "\n";
    }
    return out;
}

class CleanRun : public ::testing::Test {
protected:
    // Copies the game without the files earlier runs left in it (their reports, the mesh cache),
    // as a fresh checkout has it, and plays the demo's bundled input.
    void Play(const Machine& machine, const Played& play = {}) {
        m_game = m_root.path() / "game";
        fs::remove_all(m_game);
        test::CopyShippedGameTo(m_game);
        for (const fs::directory_entry& entry : fs::directory_iterator(m_game))
            if (entry.path().filename().string()[0] == '!') fs::remove_all(entry.path());
        std::string input = test::ReadWholeFile(m_game / "headless_input.txt");
        if (play.closeAt > 0) input = InputClosedAt(input, play.closeAt);
        if (play.framesPerSecond != 60) {
            ASSERT_NE(input.find("\n" + std::to_string(kPromptEnds) + " keydown "), std::string::npos)
                << "the shipped input ends the start prompt on another frame";
            input = RetimedTo(input, play.framesPerSecond);
        }
        if (play.shadowsOff) {
            test::SaveVideoOptions(m_game, test::Shadows::Off);
            // With saved options the launcher comes first: "Start the game!", the intro not skipped.
            input = "0 mousedown 0 102 438\n0 mouseup 0 102 438\n" + input;
        }
        test::WriteWholeFile(m_game / "played_input.txt", input);
        std::map<std::string, std::string> env = machine.env;
        env["FURROW_INPUT"] = "script:played_input.txt";
        env["FURROW_CLOCK"] = "fixed:" + std::to_string(play.framesPerSecond);
        env["XDG_RUNTIME_DIR"] = m_root.path().string();
        test::ProgramRun run = test::RunProgram(m_game, env, 600);
        ASSERT_TRUE(test::Finished(run)) << machine.what;
        m_log = test::LinesOf(test::ConsoleLog(m_game));
        ASSERT_FALSE(m_log.empty()) << machine.what;
        EXPECT_EQ(m_log.back(), "Farewell, the farm is closed.") << machine.what;
    }

    void ExpectClean(const Machine& machine) {
        std::vector<std::string> reports;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_game)) {
            const std::string name = entry.path().filename().string();
            if (name[0] == '!' && entry.is_regular_file() && name != "!console.txt") reports.push_back(name);
        }
        for (const std::string& name : reports)
            ADD_FAILURE() << machine.what << ": report " << name << "\n" << test::ReadWholeFile(m_game / name);
        for (const std::string& line : m_log) {
            bool said = std::find(machine.saysOnce.begin(), machine.saysOnce.end(), line) != machine.saysOnce.end();
            if (said) {
                EXPECT_EQ(std::count(m_log.begin(), m_log.end(), line), 1) << machine.what << ": " << line;
                continue;
            }
            EXPECT_FALSE(IsErrorLine(line)) << machine.what << ": " << line;
        }
    }

    // The F8 pictures the run took: one for each the played input asks for shows it went all the way.
    int Screenshots() const {
        int n = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_game))
            n += entry.path().extension() == ".bmp" ? 1 : 0;
        return n;
    }

    test::TempDir m_root;
    fs::path m_game;
    std::vector<std::string> m_log;
};

// As a player sees it, on a machine with a sound device (the recording one). Drawn on the software
// rasteriser, the shadow maps take half of every frame: the demo is drawn on its own defaults up to
// the countdown (the menu, the loading, the start prompt, the countdown seen from behind the
// machine), and drawn whole without the shadows at 20 frames a second, so that each run ends
// within a minute. Both draw in their own thread: the run up to the countdown takes half a minute
// so, the whole demo 38 to 47 s on two cores (in two or four threads 24 s, for as much processor
// time or more).
Machine Drawn() {
    return {"drawn, with sound", {{"FURROW_VIDEO", "gl"}, {"FURROW_AUDIO", "null"}, {"LP_NUM_THREADS", "0"}}, {}};
}

TEST_F(CleanRun, TheShippedDemoDrawnOnItsDefaultsUpToTheCountdownWritesNoReportAndNoErrorLine) {
    const Machine drawn = Drawn();
    // Closed two frames after the picture of the countdown.
    Play(drawn, {.closeAt = 978});
    ExpectClean(drawn);
    EXPECT_EQ(Screenshots(), 11);  // the pages, the loading, the prompt, the countdown
}

TEST_F(CleanRun, TheShippedDemoDrawnWholeWithoutShadowsWritesNoReportAndNoErrorLine) {
    const Machine drawn = Drawn();
    Play(drawn, {.shadowsOff = true, .framesPerSecond = 20});
    ExpectClean(drawn);
    EXPECT_EQ(Screenshots(), 15);
}

// A machine without sound: OpenAL is offered no output of its own ("none" names no driver), as on
// a computer with no sound card. Nothing is drawn, to keep the run short.
TEST_F(CleanRun, TheShippedDemoWithoutASoundDeviceWritesNoReportAndNoErrorLine) {
    const Machine silent{"without a sound device",
                         {{"FURROW_VIDEO", "null"}, {"FURROW_AUDIO", "openal"}, {"ALSOFT_DRIVERS", "none"}},
                         // The menu's music asks for the missing device once more.
                         {"Sound Initialize Failed... (DirectSoundCreate8)", "Music_Play !m_pDS"}};
    Play(silent);
    ExpectClean(silent);
}

}  // namespace
