#pragma once
// The Bezier paths of the world, read from its path file: chains of cubic segments, each node
// holding the segment from its position to its successor's, sampled into 200 points. Paths are
// named by their first node. The manager also moves the objects that follow paths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/DV.h"

class EObjectSlot;

struct BezierNode {
    static constexpr int kNameSize = 112;
    static constexpr int kTextSize = 128;
    static constexpr int kSamples = 200;

    char m_szName[kNameSize] = {};
    // The segment runs from the position (P0) through the two shapes (P1, P2) to the successor's
    // position (P3).
    DV m_vPosition;
    // Degrees: pitch, yaw, roll.
    DV m_vFixedRotation;
    DV m_vInterpolationRotation;
    DV m_vShape1;
    DV m_vShape2;
    // Value 0 is the speed of moving objects (units per second), value 1 their roll in degrees.
    float m_fValues[5] = {};
    uint8_t m_bDontFollow = 0;
    uint8_t m_bEmitBomb = 0;
    // What a moving object's arrival here does: a level variable set and one cleared, an object
    // whose actions run.
    char m_szGameAISet[kTextSize] = {};
    char m_szGameAIUnset[kTextSize] = {};
    char m_szGiveActionToMesh[kTextSize] = {};
    uint8_t m_bBlocker = 0;
    uint8_t m_bDontRender = 0;
    uint8_t m_bRoadBeginning = 0;
    double m_dLength = 0;
    // 200 with a successor, 2 (both the position) for the last node of a path.
    int32_t m_iSampleCount = 0;
    DV m_vSamples[kSamples + 1];
    uint8_t m_bPauseInNode = 0;
    double m_dPauseTime = 0;
    // The last sampled step of the predecessor's segment.
    DV m_vIncomingDirection;
    uint32_t m_uColour = 0xFF00EAFE;
    BezierNode* m_pNextInPath = nullptr;
    BezierNode* m_pNextInList = nullptr;
    uint8_t m_bVisited = 0;
    int32_t m_iNr = 0;
    int32_t m_iNextInPathNr = 0;
    // The line of the path file its bezier_node line stands on.
    size_t m_uLine = 0;
};

// Why a path cannot be driven: the line of the path file it is said with (0: the file as a whole)
// and what is wrong there; no words when it can be driven.
struct PathFault {
    size_t line = 0;
    std::string what;
    // No path of the name, for the path file could not be read: `what` says why.
    bool fileUnread = false;
    explicit operator bool() const { return !what.empty(); }
    // As a modder reads it, after the path file's name: "worlds\meadow.bzr line 58: node ...".
    std::string In(const std::string& file) const;
};

class BezierMgr {
public:
    // The nodes a world's paths may hold (each some 2.5 KB): the nodes of a path file after them
    // are left out, said once.
    static constexpr int kMaxNodes = 10000;

    BezierMgr() = default;
    virtual ~BezierMgr();
    BezierMgr(const BezierMgr&) = delete;
    BezierMgr& operator=(const BezierMgr&) = delete;

    // Reads the path file, links and samples its nodes and starts the objects that move from the
    // start; false when the file cannot be read (the world goes on without paths).
    bool LoadPaths(const char* fileName);
    // The nodes of a path file held in memory, linked and sampled; nobody is started. A text that
    // ends inside a line is said, once, under the name given.
    void ReadPaths(std::string_view text, const char* source = "the path text");
    // Writes every node to a path file in the order it was read, so that reading the file back
    // gives the same list (and the same node where two share a name or a number). False, with
    // the console's line, when the file cannot be written.
    bool SavePaths(const char* fileName) const;
    // The first node of that name (case-insensitive), which is the one read last; null for an
    // empty name or none.
    BezierNode* FindNode(const char* name) const;
    BezierNode* FindNodeByNr(int32_t nr) const;
    // 200 samples of the node's segment and its length; the successor's incoming direction. A
    // segment of no length is said by the reader, once for its file.
    void ComputeNodeLength(BezierNode* node);
    // The point and the unit direction of travel at the distance along the path that starts at
    // the named node; either output may be null. An unknown name leaves both unchanged.
    void EvaluatePoint(const char* name, double distance, DV* outPoint, DV* outDirection);
    // The points of the path from the named node every `step` of its length from its start, the
    // last at its end (a closed path's, its start), `count` of them at most: the points
    // EvaluatePoint gives at those distances, found in one walk of the path's samples.
    void PointsAlong(const char* name, double step, size_t count, std::vector<DV>& out);
    // The sum of the node lengths from the named node to the end of its path (a closed path
    // counted once); 0 for an unknown name.
    double GetPathLength(const char* name);
    double GetPathLength(BezierNode* start);
    // The point of the path nearest to the position, and its distance along the path.
    void FindNearestPointOnPath(const char* name, const DV& position, DV* outPoint, double* outDistance);
    // The length of a path whose last node leads back to its first (a circuit); 0 for any other
    // path and for an unknown name.
    double GetCircuitLength(const char* name);
    // Why the path from the named node cannot be driven: no node of that name (the path file could
    // not be read, and why, or it holds none); the node, or the node its path runs on to, left out
    // for a point outside the world; a path of one node, or shorter than `shortest` (its points in
    // one place); longer than `longest`.
    PathFault WhyNotDrivable(const char* name, double shortest, double longest);

    // Moves every object whose path state is active by the time step.
    void UpdateAll(float dt);
    // Advances one object's path state by dt (0 places it on the path).
    void MoveObject(EObjectSlot* object, double dt);
    // The object arrives at the node: the node's speed, laps, waits, pause, blocker and triggers,
    // and the object put at the node's position.
    void PlaceObjectAtNode(EObjectSlot* object, BezierNode* node);
    // Frees every node; at world end.
    void Release();

    BezierNode* m_pHead = nullptr;
    // The nodes left out for a point outside the world (nothing links to them or finds them), kept
    // to say why a path that runs on to one ends, newest first.
    BezierNode* m_pRefused = nullptr;

private:
    // Why the last path file could not be read ("the file cannot be read: ..."); empty when it was,
    // or since the paths were released.
    std::string m_WhyUnread;
    void LinkNodes();
    void LeaveOut(BezierNode* node);
    static void ReportNodesLeftOut(const char* source, size_t lineNumber);
    void ClearVisited();
    void ArriveAtNode(EObjectSlot* object, BezierNode* node);
    void StartLoadedObjects();
    // The number of nodes freed.
    int FreeNodes();
    // Sample steps of all nodes: no object travels more of them in one frame.
    uint32_t m_uTotalSteps = 0;
};

extern BezierMgr g_BezierMgr;
