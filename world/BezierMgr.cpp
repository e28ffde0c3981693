#include "world/BezierMgr.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/FaultTable.h"
#include "core/FieldRange.h"
#include "core/GeometryHelpers.h"
#include "core/NumericHelpers.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "render/EFXMgr.h"
#include "world/EEngine.h"
#include "world/GameAI.h"
#include "world/TextLineWriter.h"
#include "world/TextLines.h"
#include "world/WorldLine.h"
#include "world/WorldNumbers.h"

BezierMgr g_BezierMgr;

namespace {

using pmath::Length;

constexpr size_t kBezierLineLimit = 256;
constexpr const char* kNoLength = "ERROR in BezierMgr: Bezier Node length is zero!";
constexpr const char* kNodeTag = "BezierNode";
using angles::kDegrees;

// The fraction of a step or a node travelled; a step or node of no length is at its start, so a
// zero length never divides.
double Fraction(double travelled, double length) { return length > 0 ? travelled / length : 0.0; }

// The rest of the line in `size` bytes; a longer text is cut, and the console says to what.
void CopyRestCut(char* out, size_t size, const char* line, const char* cutTo) {
    if (!CopyBounded(out, size, GetKeywordValue(line))) g_Console.PrintStr3("BezierMgr: ", GetWord(line, 0), cutTo);
}

template <size_t N>
void CopyRest(char (&out)[N], const char* line) {
    CopyRestCut(out, N, line, " cut to its field");
}

// A level variable's name: the node's field holds more than a variable's name does, so a longer
// name is cut here, once, to the name the level logic keeps. Cut at every arrival instead, the
// variable would never be found under its full name and each arrival would make another.
template <size_t N>
void CopyVariableName(char (&out)[N], const char* line) {
    constexpr size_t kVariableName = sizeof strzmienne::m_szName;
    static_assert(kVariableName <= N);
    CopyRestCut(out, kVariableName, line, " cut to the length of a level variable's name");
}

bool WordBool(const char* line) { return ParseInt(GetWord(line, 1)) != 0; }

// The numbers of a node, each with the range a path can hold; a value outside is taken as declared
// (a node's numbers are 0 without their line). A point outside the world makes no node: a path
// that runs on to it ends before it.
// A node number is any 32-bit number; a speed (value 0, units a second) of an object moving along
// the path from standing to far beyond anything the game moves (its machines make some 30 m/s); a
// turn or a roll (value 1) in degrees, ten turns either way; a pause up to an hour. Values 2 to 4
// are read by nothing: any number a float holds.
constexpr double kNrLeast = std::numeric_limits<int32_t>::min(), kNrMost = std::numeric_limits<int32_t>::max();
constexpr double kFastest = 1000;
constexpr double kLongestPause = 3600;
constexpr FieldRange kNodeFields[] = {
    {"nr", 1, kNrLeast, kNrMost, Beyond::Kept},
    {"pos", 1, -kWorldExtent, kWorldExtent, Beyond::Refused},
    {"pos", 2, -kWorldExtent, kWorldExtent, Beyond::Refused},
    {"pos", 3, -kWorldExtent, kWorldExtent, Beyond::Refused},
    {"ksztalt1", 1, -kWorldExtent, kWorldExtent, Beyond::Refused},
    {"ksztalt1", 2, -kWorldExtent, kWorldExtent, Beyond::Refused},
    {"ksztalt1", 3, -kWorldExtent, kWorldExtent, Beyond::Refused},
    {"ksztalt2", 1, -kWorldExtent, kWorldExtent, Beyond::Refused},
    {"ksztalt2", 2, -kWorldExtent, kWorldExtent, Beyond::Refused},
    {"ksztalt2", 3, -kWorldExtent, kWorldExtent, Beyond::Refused},
    {"fixed_rotation", 1, -kWorldTurns, kWorldTurns, Beyond::Kept},
    {"fixed_rotation", 2, -kWorldTurns, kWorldTurns, Beyond::Kept},
    {"fixed_rotation", 3, -kWorldTurns, kWorldTurns, Beyond::Kept},
    {"interpolation_rotation", 1, -kWorldTurns, kWorldTurns, Beyond::Kept},
    {"interpolation_rotation", 2, -kWorldTurns, kWorldTurns, Beyond::Kept},
    {"interpolation_rotation", 3, -kWorldTurns, kWorldTurns, Beyond::Kept},
    {"pause_pause_time", 1, 0, kLongestPause, Beyond::Clamped},
    {"values", 1, 0, kFastest, Beyond::Clamped},
    {"values", 2, -kWorldTurns, kWorldTurns, Beyond::Kept},
    {"values", 3, -FLT_MAX, FLT_MAX, Beyond::Kept},
    {"values", 4, -FLT_MAX, FLT_MAX, Beyond::Kept},
    {"values", 5, -FLT_MAX, FLT_MAX, Beyond::Kept},
    {"next_in_path_nr", 1, kNrLeast, kNrMost, Beyond::Kept},
};
constexpr FileFields kNodeFormat{"path file", kNodeFields};
const DeclaredFields kPathFileListed{kNodeFormat};

// The most numbers a line of a path file gives.
constexpr int kMostNumbers = 5;

using NodeApply = void (*)(BezierNode& n, const char* line, const double* numbers);

// A line of a path file: its keyword, the words it takes after it (a node's variables and object
// name may be empty) and what it does to the node made last, with its numbers as declared.
struct NodeLine {
    const char* keyword;
    int words;
    NodeApply apply;
};

template <DV BezierNode::*Field>
void ReadVector(BezierNode& n, const char*, const double* v) {
    n.*Field = DV{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

template <uint8_t BezierNode::*Field>
void ReadFlag(BezierNode& n, const char* line, const double*) {
    n.*Field = WordBool(line);
}

using Text = const char*;
using Numbers = const double*;

const NodeLine kNodeLines[] = {
    {"nr", 1, [](BezierNode& n, Text, Numbers v) { n.m_iNr = static_cast<int32_t>(v[0]); }},
    {"pos", 3, ReadVector<&BezierNode::m_vPosition>},
    {"ksztalt1", 3, ReadVector<&BezierNode::m_vShape1>},
    {"ksztalt2", 3, ReadVector<&BezierNode::m_vShape2>},
    {"road_beginning", 1, ReadFlag<&BezierNode::m_bRoadBeginning>},
    {"fixed_rotation", 3, ReadVector<&BezierNode::m_vFixedRotation>},
    {"interpolation_rotation", 3, ReadVector<&BezierNode::m_vInterpolationRotation>},
    {"dont_follow", 1, ReadFlag<&BezierNode::m_bDontFollow>},
    {"emit_bomb", 1, ReadFlag<&BezierNode::m_bEmitBomb>},
    {"gameai_set", 0, [](BezierNode& n, Text l, Numbers) { CopyVariableName(n.m_szGameAISet, l); }},
    {"gameai_unset", 0, [](BezierNode& n, Text l, Numbers) { CopyVariableName(n.m_szGameAIUnset, l); }},
    {"give_action_to_mesh", 0, [](BezierNode& n, Text l, Numbers) { CopyRest(n.m_szGiveActionToMesh, l); }},
    {"blocker", 1, ReadFlag<&BezierNode::m_bBlocker>},
    {"dont_render", 1, ReadFlag<&BezierNode::m_bDontRender>},
    {"pause_in_node", 1, ReadFlag<&BezierNode::m_bPauseInNode>},
    {"pause_pause_time", 1, [](BezierNode& n, Text, Numbers v) { n.m_dPauseTime = v[0]; }},
    {"values", kMostNumbers,
     [](BezierNode& n, Text, Numbers v) {
         for (int i = 0; i < kMostNumbers; ++i) n.m_fValues[i] = static_cast<float>(v[i]);
     }},
    {"next_in_path_nr", 1, [](BezierNode& n, Text, Numbers v) { n.m_iNextInPathNr = static_cast<int32_t>(v[0]); }},
    // Written for whoever reads the file; the lengths are always computed again.
    {"length", 1, nullptr},
};

// The node as a modder finds it in the file.
std::string NodeCalled(const BezierNode& n) { return n.m_szName[0] ? std::string("node ") + n.m_szName : "a node of no name"; }

// The line's numbers, each through its declaration into `numbers`: a value outside its range is
// taken as declared, and the line's first such value noted, said once for the file with its first
// line of that keyword. False when it refuses the node.
bool TakeNumbers(const NodeLine& row, const char* line, const BezierNode& node, const char* source, size_t lineNumber,
                 FaultTable& outside, double* numbers) {
    bool made = true, noted = false;
    for (int i = 0; i < row.words; ++i) {
        const FieldRange* range = kNodeFormat.Find(row.keyword, static_cast<uint32_t>(i + 1));
        if (!range) continue;
        // A missing word reads as 0.
        const char* word = GetWord(line, i + 1);
        const double value = *word ? std::strtod(word, nullptr) : 0.0;
        numbers[i] = range->Within(value, 0.0);
        if (range->Holds(value)) continue;
        std::string outcome = TakenInstead(*range, value, 0.0);
        if (range->beyond == Beyond::Kept) numbers[i] = 0;
        if (range->beyond == Beyond::Refused) {
            made = false;
            numbers[i] = 0;
            outcome = NodeCalled(node) + " is left out: a path that runs on to it ends before it";
        }
        if (!noted) outside.Note(range->field, SaidOutside(source, lineNumber, *range, value, outcome));
        noted = true;
    }
    return made;
}

const NodeLine* FindNodeLine(const char* line) {
    for (const NodeLine& row : kNodeLines)
        if (IsKeyword(line, row.keyword)) return &row;
    return nullptr;
}

// A line is whole when its keyword is one of the file's and the words it takes stand on it; a
// node's name may be empty, and a blank line is no line at all.
bool IsWholeNodeLine(const char* line) {
    if (!GetWord(line, 0)[0] || IsKeyword(line, "bezier_node")) return true;
    const NodeLine* row = FindNodeLine(line);
    return row && (row->words == 0 || GetWord(line, row->words)[0]);
}

// A node as the path reader reads it back; its length is written for the reader of the file but
// always computed again.
void WriteNode(TextLineWriter& out, const BezierNode& n) {
    auto vector = [&](const char* keyword, const DV& v) { out.Line("%s %f %f %f", keyword, v.x, v.y, v.z); };
    out.Line("bezier_node %s", n.m_szName);
    out.Line("nr %d", n.m_iNr);
    vector("pos", n.m_vPosition);
    vector("ksztalt1", n.m_vShape1);
    vector("ksztalt2", n.m_vShape2);
    out.Line("length %.10lf", n.m_dLength);
    vector("fixed_rotation", n.m_vFixedRotation);
    vector("interpolation_rotation", n.m_vInterpolationRotation);
    out.Line("dont_follow %d", n.m_bDontFollow);
    out.Line("emit_bomb %d", n.m_bEmitBomb);
    out.Line("gameai_set %s", n.m_szGameAISet);
    out.Line("gameai_unset %s", n.m_szGameAIUnset);
    out.Line("give_action_to_mesh %s", n.m_szGiveActionToMesh);
    out.Line("blocker %d", n.m_bBlocker);
    out.Line("dont_render %d", n.m_bDontRender);
    out.Line("pause_in_node %d", n.m_bPauseInNode);
    out.Line("pause_pause_time %lf", n.m_dPauseTime);
    out.Line("road_beginning %d", n.m_bRoadBeginning);
    const float* v = n.m_fValues;
    out.Line("values %f %f %f %f %f", v[0], v[1], v[2], v[3], v[4]);
    out.Line("next_in_path_nr %d", n.m_iNextInPathNr);
}

// The point at fraction f of step j of the node's samples.
DV StepPoint(const BezierNode& n, int j, float f) { return LerpPoint(n.m_vSamples[j], n.m_vSamples[j + 1], f); }

// The direction of travel at fraction f of step j: the chord from the same fraction of the step
// before (for the first step, the incoming direction ending at the first sample) to the same
// fraction of the step after (for the last step, the successor's first step; without a successor
// its position). Zero when the chord has no length.
DV ChordDirection(const BezierNode& n, int j, float f) {
    const DV* s = n.m_vSamples;
    const DV before = j == 0 ? (s[0] - n.m_vIncomingDirection) + n.m_vIncomingDirection * f : StepPoint(n, j - 1, f);
    DV after = n.m_vPosition;
    if (j + 2 < n.m_iSampleCount) after = StepPoint(n, j + 1, f);
    else if (n.m_pNextInPath) after = StepPoint(*n.m_pNextInPath, 0, f);
    return after - before;
}

EOrientation TurnFromDegrees(const DV& angles) {
    return EOrientation::EOrientationFromYawPitchRoll(angles.y * kDegrees, angles.x * kDegrees, angles.z * kDegrees);
}

}  // namespace

// At the program's end the engine may be gone already: only the nodes go.
BezierMgr::~BezierMgr() { FreeNodes(); }

// ---- Reading ---------------------------------------------------------------------------------

bool BezierMgr::LoadPaths(const char* fileName) {
    std::vector<char> bytes;
    if (!ReadBounded(fileName, bytes, kPathFileBytes)) {
        m_WhyUnread = std::string("the file cannot be read: ") + std::strerror(errno);
        return false;
    }
    m_WhyUnread.clear();
    ReadPaths(std::string_view(bytes.data(), bytes.size()), fileName);
    StartLoadedObjects();
    return true;
}

void BezierMgr::ReadPaths(std::string_view text, const char* source) {
    TextLines lines(text, kBezierLineLimit);
    BezierNode* node = nullptr;
    char line[kBezierLineLimit + 1];
    int nodes = 0;
    FaultTable outside;
    while (lines.NextScriptLine(line, sizeof line)) {
        if (IsKeyword(line, "bezier_node")) {
            if (nodes++ == kMaxNodes) {
                ReportNodesLeftOut(source, lines.LineNumber());
                break;
            }
            g_Debug.AddAlloc(kNodeTag);
            node = new BezierNode;
            node->m_pNextInList = m_pHead;
            m_pHead = node;
            node->m_uLine = lines.LineNumber();
            CopyRest(node->m_szName, line);
        } else if (const NodeLine* row = node ? FindNodeLine(line) : nullptr; row && row->apply) {
            double numbers[kMostNumbers] = {};
            if (!TakeNumbers(*row, line, *node, source, lines.LineNumber(), outside, numbers)) LeaveOut(node);
            row->apply(*node, line, numbers);
        }
        if (lines.EndsUnterminated() && !IsWholeNodeLine(line))
            ReportEndInsideRecord(source, "a record", lines.LineNumber(), line);
    }
    lines.ReportOverlong(source);
    outside.Report();
    LinkNodes();
    m_uTotalSteps = 0;
    FaultTable noLength;
    for (BezierNode* n = m_pHead; n; n = n->m_pNextInList) {
        ComputeNodeLength(n);
        if (n->m_pNextInPath && n->m_dLength == 0) noLength.Note(kNoLength, kNoLength);
        m_uTotalSteps += static_cast<uint32_t>(n->m_iSampleCount - 1);
    }
    noLength.Report();
}

// The paths stop at the node the world may not hold: the rest of the file is not read.
void BezierMgr::ReportNodesLeftOut(const char* source, size_t lineNumber) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "ERROR: %s holds more than the %d path nodes a world may hold; the nodes from line %zu on are left out",
                  source, kMaxNodes, lineNumber);
    g_Console.Print(text);
}

// The node made last goes from the list to the nodes left out (when it is not there already).
void BezierMgr::LeaveOut(BezierNode* node) {
    if (m_pHead != node) return;
    m_pHead = node->m_pNextInList;
    node->m_pNextInList = m_pRefused;
    m_pRefused = node;
}

// The reader puts each node at the front of the list: the file takes the list from its back.
bool BezierMgr::SavePaths(const char* fileName) const {
    std::vector<const BezierNode*> nodes;
    for (const BezierNode* n = m_pHead; n; n = n->m_pNextInList) nodes.push_back(n);
    TextLineWriter out;
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) WriteNode(out, **n);
    return out.Save(fileName);
}

// Each node's successor is the first node of the list with its number, as FindNodeByNr finds it:
// the numbers are gathered in one pass, so that linking costs no more than reading.
void BezierMgr::LinkNodes() {
    std::unordered_map<int32_t, BezierNode*> byNumber;
    for (BezierNode* n = m_pHead; n; n = n->m_pNextInList) byNumber.try_emplace(n->m_iNr, n);
    for (BezierNode* n = m_pHead; n; n = n->m_pNextInList) {
        const auto next = byNumber.find(n->m_iNextInPathNr);
        n->m_pNextInPath = next == byNumber.end() ? nullptr : next->second;
    }
}

void BezierMgr::ComputeNodeLength(BezierNode* n) {
    n->m_dLength = 0;
    if (!n->m_pNextInPath) {
        n->m_iSampleCount = 2;
        n->m_vSamples[0] = n->m_vSamples[1] = n->m_vPosition;
        return;
    }
    n->m_iSampleCount = BezierNode::kSamples;
    const DV p0 = n->m_vPosition, p1 = n->m_vShape1, p2 = n->m_vShape2, p3 = n->m_pNextInPath->m_vPosition;
    constexpr float kLast = BezierNode::kSamples - 1;
    for (int i = 0; i < BezierNode::kSamples; ++i) {
        const float t = static_cast<float>(i) / kLast, u = static_cast<float>(BezierNode::kSamples - 1 - i) / kLast;
        n->m_vSamples[i] = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
        if (i > 0) n->m_dLength += Length(n->m_vSamples[i] - n->m_vSamples[i - 1]);
    }
    n->m_pNextInPath->m_vIncomingDirection =
        n->m_vSamples[BezierNode::kSamples - 1] - n->m_vSamples[BezierNode::kSamples - 2];
}

// ---- Queries ---------------------------------------------------------------------------------

BezierNode* BezierMgr::FindNode(const char* name) const {
    if (!name || !*name) return nullptr;
    for (BezierNode* n = m_pHead; n; n = n->m_pNextInList)
        if (StrICmp(n->m_szName, name) == 0) return n;
    return nullptr;
}

BezierNode* BezierMgr::FindNodeByNr(int32_t nr) const {
    for (BezierNode* n = m_pHead; n; n = n->m_pNextInList)
        if (n->m_iNr == nr) return n;
    return nullptr;
}

void BezierMgr::ClearVisited() {
    for (BezierNode* n = m_pHead; n; n = n->m_pNextInList) n->m_bVisited = 0;
}

void BezierMgr::EvaluatePoint(const char* name, double distance, DV* outPoint, DV* outDirection) {
    BezierNode* const start = FindNode(name);
    if (!start) return;
    double d = distance > 0 ? distance : 0.0;
    DV point = start->m_vPosition, direction = start->m_vIncomingDirection;
    ClearVisited();
    bool wrapped = false;
    for (BezierNode* n = start;;) {
        if (!n->m_pNextInPath) {
            point = n->m_vPosition;
            direction = n->m_vIncomingDirection;
            break;
        }
        if (d > n->m_dLength) {
            d -= n->m_dLength;
            n->m_bVisited = 1;
            n = n->m_pNextInPath;
            if (n->m_bVisited && !wrapped) {
                // A closed path: what is left of the distance goes round the loop at most once; a
                // loop of no length ends the walk at the start.
                double loop = 0;
                for (BezierNode* m = n;;) {
                    loop += m->m_dLength;
                    m = m->m_pNextInPath;
                    if (m == n) break;
                }
                if (!(loop > 0)) break;
                d = std::fmod(d, loop);
                wrapped = true;
            }
            continue;
        }
        const int last = n->m_iSampleCount - 2;
        for (int j = 0; j <= last; ++j) {
            const DV step = n->m_vSamples[j + 1] - n->m_vSamples[j];
            const double length = Length(step);
            if (d <= length) {
                const float f = static_cast<float>(Fraction(d, length));
                point = StepPoint(*n, j, f);
                direction = ChordDirection(*n, j, f);
                if (Length(direction) == 0) direction = n->m_vIncomingDirection;
                break;
            }
            d -= length;
            if (j == last) {
                point = n->m_vSamples[last + 1];
                direction = step;
            }
        }
        break;
    }
    if (outPoint) *outPoint = point;
    if (outDirection) *outDirection = pmath::Normalize(direction);
}

// The walk EvaluatePoint takes for each distance, taken once for them all: over the nodes while the
// distance lies beyond them, then over the node's steps, the point a share of the step it lies on.
void BezierMgr::PointsAlong(const char* name, double step, size_t count, std::vector<DV>& out) {
    BezierNode* n = FindNode(name);
    if (!n) return;
    const double length = GetPathLength(n);
    ClearVisited();
    double walked = 0, before = 0;
    int j = 0;
    out.reserve(out.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const double d = std::min(static_cast<double>(i) * step, length);
        // A closed path ends where it began: its last node's last point.
        while (n->m_pNextInPath && !n->m_pNextInPath->m_bVisited && d - walked > n->m_dLength) {
            n->m_bVisited = 1;
            walked += n->m_dLength;
            n = n->m_pNextInPath;
            before = 0;
            j = 0;
        }
        if (!n->m_pNextInPath) {
            out.push_back(n->m_vPosition);
            continue;
        }
        const int last = n->m_iSampleCount - 2;
        double stepLength = Length(n->m_vSamples[j + 1] - n->m_vSamples[j]);
        while (j < last && d - walked - before > stepLength) {
            before += stepLength;
            ++j;
            stepLength = Length(n->m_vSamples[j + 1] - n->m_vSamples[j]);
        }
        const double into = d - walked - before;
        out.push_back(into > stepLength ? n->m_vSamples[last + 1]
                                        : StepPoint(*n, j, static_cast<float>(Fraction(into, stepLength))));
    }
}

double BezierMgr::GetPathLength(const char* name) {
    BezierNode* start = name ? FindNode(name) : nullptr;
    return start ? GetPathLength(start) : 0.0;
}

double BezierMgr::GetPathLength(BezierNode* start) {
    ClearVisited();
    double length = 0;
    for (BezierNode* n = start; n && !n->m_bVisited; n = n->m_pNextInPath) {
        n->m_bVisited = 1;
        length += n->m_dLength;
    }
    return length;
}

double BezierMgr::GetCircuitLength(const char* name) {
    BezierNode* start = name ? FindNode(name) : nullptr;
    if (!start) return 0.0;
    ClearVisited();
    double length = 0;
    for (BezierNode* n = start; n && !n->m_bVisited; n = n->m_pNextInPath) {
        n->m_bVisited = 1;
        length += n->m_dLength;
        if (n->m_pNextInPath == start) return length;
    }
    return 0.0;
}

std::string PathFault::In(const std::string& file) const {
    return file + (line ? " line " + std::to_string(line) : std::string()) + ": " + what;
}

PathFault BezierMgr::WhyNotDrivable(const char* name, double shortest, double longest) {
    constexpr const char* kOutside = " is left out: a point of it lies outside the world";
    BezierNode* const start = FindNode(name);
    if (!start) {
        for (const BezierNode* left = m_pRefused; left; left = left->m_pNextInList)
            if (name && *name && StrICmp(left->m_szName, name) == 0) return {left->m_uLine, NodeCalled(*left) + kOutside};
        if (!m_WhyUnread.empty()) return {0, m_WhyUnread, true};
        return {0, std::string("it holds no path ") + (name ? name : "")};
    }
    ClearVisited();
    const BezierNode* last = start;
    int nodes = 0;
    for (BezierNode* n = start; n && !n->m_bVisited; n = n->m_pNextInPath, ++nodes) {
        n->m_bVisited = 1;
        last = n;
    }
    // The path ends where it would run on to a node left out, the first of that number.
    if (!last->m_pNextInPath)
        for (const BezierNode* left = m_pRefused; left; left = left->m_pNextInList)
            if (left->m_iNr == last->m_iNextInPathNr)
                return {left->m_uLine, NodeCalled(*left) + ", which " + NodeCalled(*last) + " runs on to," + kOutside};
    if (nodes == 1) return {start->m_uLine, NodeCalled(*start) + " is its path's only node: the path runs nowhere"};
    const double length = GetPathLength(start);
    // Said to the centimetre: points in one place lie a rounding of their samples apart.
    const std::string path = "the path from " + NodeCalled(*start) + " to " + NodeCalled(*last) + " is " +
                             SaidNumber(std::round(length * 100) / 100) + " m long, ";
    if (!(length >= shortest))
        return {start->m_uLine, path + "shorter than " + SaidNumber(shortest) + " m: its points stand in one place"};
    if (length > longest) return {start->m_uLine, path + "longer than the " + SaidNumber(longest) + " m it may run"};
    return {};
}

void BezierMgr::FindNearestPointOnPath(const char* name, const DV& position, DV* outPoint, double* outDistance) {
    BezierNode* start = FindNode(name);
    if (!start) return;
    if (outDistance) *outDistance = 0;
    DV best = start->m_vPosition;
    double bestAlong = 0;
    if (start->m_pNextInPath) {
        ClearVisited();
        float nearest = 0;
        bool first = true;
        double walked = 0;
        for (BezierNode* n = start; n && n->m_pNextInPath && !n->m_bVisited; n = n->m_pNextInPath) {
            n->m_bVisited = 1;
            DV previous = n->m_vPosition;
            double running = 0;
            const int lastSample = n->m_iSampleCount - 1;
            for (int i = 1; i <= BezierNode::kSamples; ++i) {
                int index = i * lastSample / BezierNode::kSamples;
                if (index > lastSample) index = lastSample;
                const DV probe = n->m_vSamples[index];
                const double before = running;
                running += Length(probe - previous);
                previous = probe;
                const float away = Length(probe - position);
                if (first || away < nearest) {
                    first = false;
                    nearest = away;
                    best = probe;
                    bestAlong = walked + before;
                }
            }
            walked += n->m_dLength;
        }
    }
    if (outPoint) *outPoint = best;
    if (outDistance) *outDistance = bestAlong;
}

// ---- Objects moving along paths --------------------------------------------------------------

void BezierMgr::UpdateAll(float dt) {
    for (int i = 0; i < g_Engine.m_iLightMark; ++i) {
        EObjectSlot& o = g_Engine.m_Objects[i];
        strBezierMovingState* state = o.m_bUsed ? o.m_pBezierState : nullptr;
        if (!state || !state->m_bActive) continue;
        state->m_vPosition = o.m_vPosition;
        state->m_Orientation = o.m_Orientation;
        MoveObject(&o, dt);
        if (o.m_bUsed) g_Engine.SetObjectTransform(&o, state->m_vPosition, state->m_Orientation, true, true);
    }
}

void BezierMgr::ArriveAtNode(EObjectSlot* o, BezierNode* node) {
    strBezierMovingState& s = *o->m_pBezierState;
    const strBezierMovingParameters& p = *o->m_pBezierParams;
    s.m_uStep = 0;
    s.m_dDistanceInStep = s.m_dDistanceInNode = 0;
    s.m_pCurrentNode = node;
    s.m_dSpeed = node->m_fValues[0];
    if (node == s.m_pStartNode) {
        ++s.m_uLaps;
        const double wait = s.m_uLaps == 1 ? p.m_dFirstLapWait : p.m_dLaterLapWait;
        if (wait > 0) {
            s.m_bWaiting = 1;
            s.m_dWaitLeft = wait;
        }
    }
    s.m_bPause = node->m_bPauseInNode;
    s.m_dPauseLeft = node->m_dPauseTime > 0 ? node->m_dPauseTime : 0.0;
    if (node->m_bBlocker && s.m_bStopAtBlockers) s.m_bStoppedAtBlocker = 1;
    if (node->m_bEmitBomb) {
        DV direction = pmath::Normalize(node->m_vSamples[1] - node->m_vSamples[0]);
        if (Length(direction) == 0) direction = DV{0, 0, 1};
        g_FXMgr.AddBomb(node->m_vPosition, direction);
    }
    g_GameAI.SetVariable(node->m_szGameAISet, o);
    g_GameAI.UnsetVariable(node->m_szGameAIUnset, o);
    if (node->m_szGiveActionToMesh[0]) g_Engine.RunAction(node->m_szGiveActionToMesh);
}

void BezierMgr::PlaceObjectAtNode(EObjectSlot* object, BezierNode* node) {
    if (!object || !node || !object->m_pBezierState) return;
    ArriveAtNode(object, node);
    object->m_pBezierState->m_vPosition = node->m_vPosition;
    g_Engine.SetObjectPosition(object, node->m_vPosition, true);
}

void BezierMgr::MoveObject(EObjectSlot* o, double dt) {
    strBezierMovingState& s = *o->m_pBezierState;
    const strBezierMovingParameters& p = *o->m_pBezierParams;
    if (!s.m_pStartNode) s.m_pStartNode = FindNode(p.m_szStartNode);
    if (!s.m_pStartNode) {
        if (p.m_szStartNode[0]) {
            g_Console.Print("ERROR: Start bezier node not found!");
            g_Console.Print("Bad node name:");
            g_Console.Print(p.m_szStartNode);
            g_Console.Print("Bad object name:");
            g_Console.Print(o->m_szName);
        }
        return;
    }
    if (!s.m_pCurrentNode) s.m_pCurrentNode = s.m_pStartNode;
    if (s.m_uStep > static_cast<uint32_t>(s.m_pCurrentNode->m_iSampleCount - 2))
        s.m_uStep = static_cast<uint32_t>(s.m_pCurrentNode->m_iSampleCount - 2);

    if (s.m_iFadeMode != 0) {
        const double elapsed = dt;
        dt *= s.m_dSpeedFactor;
        if (s.m_iFadeMode == 1 && s.m_dFadeTime > 0) {
            s.m_dSpeedFactor -= elapsed / s.m_dFadeTime;
            if (s.m_dSpeedFactor < 0) s.m_dSpeedFactor = 0;
        } else if (s.m_iFadeMode == 2) {
            s.m_dSpeedFactor += s.m_dFadeTime > 0 ? elapsed / s.m_dFadeTime : 1.0;
            if (s.m_dSpeedFactor >= 1) {
                s.m_dSpeedFactor = 1;
                s.m_iFadeMode = 0;
            }
        }
    }

    // However fast the object or however short the path, no frame takes it round more than the
    // sample steps of all paths twice: a path of no length or a speed far beyond the step lengths
    // cannot hold the frame.
    for (uint32_t steps = 0; steps <= 2 * m_uTotalSteps + 2; ++steps) {
        if (s.m_bWaiting) {
            if (dt < s.m_dWaitLeft) {
                s.m_dWaitLeft -= dt;
                break;
            }
            dt -= s.m_dWaitLeft;
            s.m_dWaitLeft = 0;
            s.m_bWaiting = 0;
        }
        if (s.m_bStoppedAtBlocker) {
            if (s.m_bStopAtBlockers) break;
            s.m_bStoppedAtBlocker = 0;
            s.m_bStopAtBlockers = p.m_bBlockerStop;
        }
        if (s.m_bPause) {
            if (dt < s.m_dPauseLeft) {
                s.m_dPauseLeft -= dt;
                break;
            }
            dt -= s.m_dPauseLeft;
            s.m_dPauseLeft = 0;
            s.m_bPause = 0;
        }
        if (s.m_dSpeed == 0 || !(dt > 0)) break;

        BezierNode* node = s.m_pCurrentNode;
        const double length = Length(node->m_vSamples[s.m_uStep + 1] - node->m_vSamples[s.m_uStep]);
        const double advance = s.m_dSpeed * dt;
        if (s.m_dDistanceInStep + advance < length) {
            s.m_dDistanceInStep += advance;
            s.m_dDistanceInNode += advance;
            if (s.m_dDistanceInNode > node->m_dLength) s.m_dDistanceInNode = node->m_dLength;
            break;
        }
        double used = length - s.m_dDistanceInStep;
        used = used < 0 ? 0 : used > length ? length : used;
        dt -= used / s.m_dSpeed;
        if (dt < 0) dt = 0;
        s.m_dDistanceInNode += used;
        s.m_dDistanceInStep = 0;
        ++s.m_uStep;
        BezierNode* next = node->m_pNextInPath;
        const double value = node->m_fValues[0];
        s.m_dSpeed = next ? value + (next->m_fValues[0] - value) * Fraction(s.m_dDistanceInNode, node->m_dLength) : value;
        if (static_cast<int>(s.m_uStep) <= node->m_iSampleCount - 2) continue;

        // The node is done.
        const int64_t limit = p.m_iLapLimit;
        if (next) {
            ArriveAtNode(o, next);
            if (next == s.m_pStartNode && limit != 0 && limit < static_cast<int64_t>(s.m_uLaps)) {
                g_Engine.StopBezierMoving(o);
                break;
            }
        } else {
            s.m_uStep = 0;
            s.m_dDistanceInNode = 0;
            if (limit != 0 && static_cast<int64_t>(s.m_uLaps) >= limit) {
                g_Engine.StopBezierMoving(o);
                break;
            }
            ArriveAtNode(o, s.m_pStartNode);
        }
    }

    const BezierNode& node = *s.m_pCurrentNode;
    const int j = static_cast<int>(s.m_uStep);
    const DV step = node.m_vSamples[j + 1] - node.m_vSamples[j];
    const float f = static_cast<float>(Fraction(s.m_dDistanceInStep, Length(step)));
    s.m_vPosition = StepPoint(node, j, f);
    if (node.m_bDontFollow) return;

    DV direction = ChordDirection(node, j, f);
    if (Length(direction) == 0) direction = step;
    // Standing on a point of no direction, the object keeps its orientation.
    if (Length(direction) == 0) return;
    const BezierNode* next = node.m_pNextInPath;
    const float t = static_cast<float>(Fraction(s.m_dDistanceInNode, node.m_dLength));
    const DV turn = next ? LerpPoint(node.m_vInterpolationRotation, next->m_vInterpolationRotation, t)
                         : node.m_vInterpolationRotation;
    const float roll = next ? node.m_fValues[1] + (next->m_fValues[1] - node.m_fValues[1]) * t : node.m_fValues[1];

    EOrientation orientation;
    if (p.m_bKeepOwnOrientation) orientation.SetQuaternion(&s.m_OwnOrientation);
    const EOrientation fixed = TurnFromDegrees(node.m_vFixedRotation), blended = TurnFromDegrees(turn);
    orientation.Multiply(&fixed.m_Quaternion);
    orientation.Multiply(&blended.m_Quaternion);
    const EOrientation along = EOrientation::EOrientationFromDirection(&direction);
    orientation.Multiply(&along.m_Quaternion);
    const DV front = orientation.m_Front;
    orientation.RotateAxis(&front, roll * kDegrees);
    s.m_Orientation = orientation;
}

void BezierMgr::StartLoadedObjects() {
    for (int i = 0; i < g_Engine.m_iLightMark; ++i) {
        EObjectSlot& o = g_Engine.m_Objects[i];
        if (!o.m_bUsed || !o.m_pBezierParams || !o.m_pBezierParams->m_bEnabled) continue;
        if (o.m_pBezierParams->m_bStartAtLoad) {
            g_Engine.StartBezierMoving(&o);
        } else if (o.m_pBezierParams->m_bPlaceOnPathAtLoad) {
            strBezierMovingState& s = *o.m_pBezierState;
            s.m_vPosition = o.m_vPosition;
            s.m_Orientation = o.m_Orientation;
            MoveObject(&o, 0);
            g_Engine.SetObjectTransform(&o, s.m_vPosition, s.m_Orientation, true, true);
        }
    }
}

void BezierMgr::Release() {
    // Objects still in the table forget the nodes they move on.
    for (EObjectSlot& o : g_Engine.m_Objects)
        if (strBezierMovingState* s = o.m_pBezierState) s->m_pStartNode = s->m_pCurrentNode = s->m_pPreviousNode = nullptr;
    const int nodes = FreeNodes();
    for (int i = 0; i < nodes; ++i) g_Debug.RemoveAlloc(kNodeTag);
    m_WhyUnread.clear();
}

int BezierMgr::FreeNodes() {
    int nodes = 0;
    for (BezierNode** list : {&m_pHead, &m_pRefused})
        for (; *list; ++nodes) {
            BezierNode* next = (*list)->m_pNextInList;
            delete *list;
            *list = next;
        }
    m_uTotalSteps = 0;
    return nodes;
}
