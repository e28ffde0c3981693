#pragma once
// The world loader: reads a world file, creates one engine object per object header, applies the
// property lines to the object just created, hands the world-wide light, fog and sky settings to
// the sky and the camera, removes the visibility-blocker objects and last loads the world's paths.
// The editor's writer makes the same files from the running world.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class EWorldMgr {
public:
    static constexpr int kLineLimit = 2999;
    static constexpr int kErrorLines = 36;
    static constexpr int kErrorLineSize = 128;

    // False when the file is missing, empty or unreadable (the console then says which file and
    // why, once); failed objects do not fail the load.
    bool LoadWorld(const char* fileName);
    // True when the last load was of this world file (ignoring case) and it failed.
    bool FailedToLoad(const char* worldFile) const;
    // The lines of a world file held in memory, in file order: the objects and the settings,
    // without the blockers' removal and the paths. A text that ends inside a line is said, once,
    // under the name given. Once the meshes made pass the vertices and faces a world may hold, the
    // later objects are left out (LeftOut) and those made are deleted.
    void ParseWorld(std::string_view text, const char* source = "the world text");
    // The path file of a world: the text after the file name's last "." becomes "bzr"; a name
    // without one gets ".bzr".
    static std::string PathFileName(const char* worldFile);
    // The level of the world file cannot be played: its lines (the level's, then why), said once
    // in one line of the log and the error report and kept as the error lines of its world, as
    // for a load that failed.
    void ReportLevelRefused(const char* worldFile, const std::vector<std::string>& lines);
    // One more line of a failed creation; lines beyond the 36th are dropped.
    void AddErrorLine(const char* text);
    // The object header of this line is left out: the world's meshes passed the geometry a world
    // may hold. How many headers the last parse left out.
    void LeaveOut(size_t lineNumber, std::string_view line);
    uint32_t LeftOut() const { return m_uLeftOut; }
    // The editor's writer: the world's objects and settings to a world file the loader reads back
    // as the same world, and its paths to the path file beside it. False when either file cannot
    // be written (the console says which and why).
    bool SaveWorld(const char* fileName) const;

    // Set when the file does not open or an object could not be made; the failures' lines in order:
    // the objects' and, for a file that could not be loaded, which and why (the game shows these
    // while it has no world).
    uint8_t m_bError = 0;
    char m_szErrorLines[kErrorLines][kErrorLineSize] = {};
    uint32_t m_uErrorLines = 0;
    // What the last load set for the rest of the game: fog on, a sky dome made (and its mesh
    // file), the sky light's pitch and rotation in degrees.
    uint8_t m_bFogEnabled = 0;
    uint8_t m_bSkyMeshLoaded = 0;
    char m_szSkyMesh[256] = {};
    float m_fSkyLightPitch = 0;
    float m_fSkyLightRotation = 0;
    // The ids of the last "editor_undo_pesel" line.
    uint32_t m_uUndoPesel[3] = {};
    // The world file of the last load when it failed, else empty.
    char m_szFailedWorld[260] = {};
    // The object headers the last parse left out, and the first of them.
    uint32_t m_uLeftOut = 0;
    size_t m_uFirstLeftOutLine = 0;
    char m_szFirstLeftOut[kErrorLineSize] = {};

private:
    void ResetSettings();
    // The console's line and the error lines of a load that failed: which file, why and, when
    // given, where in it.
    void ReportFailure(const char* fileName, const char* why, const char* where = nullptr);
    // True, and said, when the world's objects of a kind are more than a world may make.
    bool ReportOverflow(const char* fileName, std::string_view text);
    // True, and said, when the last parse left objects out.
    bool ReportGeometryOverflow(const char* fileName);
    void RemoveVisibilityBlockers();
    // At debug level above 0: the objects of the world and the lines of the failures.
    void LogObjects() const;
};

extern EWorldMgr g_WorldMgr;
