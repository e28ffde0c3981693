// The ragdoll's model: particles, constraint lists, the bone-particle map, the definition files
// and the state record.
#include "mesh/ECharacterRagDoll.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/BinaryStream.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/FaultTable.h"
#include "core/FileCacheManager.h"
#include "core/StringHelpers.h"
#include "mesh/MeshHooks.h"

namespace {

constexpr const char* kParticleTag = "ZParticle";
constexpr const char* kDistanceTag = "strDistanceConstraint";
constexpr const char* kSelfCollisionTag = "strSelfCollisionConstraint";
constexpr const char* kTrianglesTag = "m_pCharacterCollisionTrojkaty";
constexpr uint32_t kRagDollLineLength = 2000;
// Names in the state record are fixed blocks of the particle name's size, written padded and read
// back at that width.
constexpr size_t kStateNameSize = ZParticle::kNameSize;

// Words of a definition line: separated by the space character only (a tab belongs to its word);
// a missing word is empty. The words are cut in the line itself, so a line costs no allocation;
// words past the last one a definition uses are not kept.
class LineWords {
public:
    // Eight words cover the longest line used: a distance constraint reads words 0 to 7.
    static constexpr size_t kMaxWords = 8;
    explicit LineWords(char* line) {
        // Runs of spaces are skipped, and each word is ended by writing a zero over the space
        // after it, so the words point into the caller's buffer. Example: "a  b c" gives "a", "b"
        // and "c".
        for (char* p = line; *p && m_count < kMaxWords;) {
            while (*p == ' ') ++p;
            char* start = p;
            while (*p && *p != ' ') ++p;
            // Nothing but spaces was left, so the line has no more words and none is stored empty.
            if (p == start) break;
            m_words[m_count++] = start;
            if (*p) *p++ = '\0';
        }
    }
    // A missing word reads as an empty text, so Number and Integer give 0 for it, as they do for a
    // word that is not a number.
    const char* Text(size_t i) const { return i < m_count ? m_words[i] : ""; }
    float Number(size_t i) const { return std::strtof(Text(i), nullptr); }
    int Integer(size_t i) const { return std::atoi(Text(i)); }

private:
    const char* m_words[kMaxWords] = {};
    size_t m_count = 0;
};

// False when the file cannot be opened.
template <class Visit>
bool ForEachCachedLineWords(const std::string& path, Visit&& visit) {
    FileCacheManager::Handle* file = g_FileCacheManager.Open(path.c_str());
    if (!file) return false;
    // One buffer per file, holding the longest line and its terminator, is reused for every line.
    std::vector<char> line(kRagDollLineLength + 1);
    while (!g_FileCacheManager.Eof(file)) {
        // Cleared first, so a line the read leaves untouched parses as having no words.
        line[0] = '\0';
        g_FileCacheManager.ReadLine(file, line.data(), kRagDollLineLength + 1);
        // The words live only until the next read overwrites the buffer, so a visitor must copy
        // any text it keeps.
        visit(LineWords(line.data()));
    }
    g_FileCacheManager.Close(file);
    return true;
}

// The constraint of the list joining the two particles, either way round; none when either is
// missing. A constraint holds the particles its names found (the first particle of each name), so
// comparing particles finds the same constraint as comparing names, without comparing texts.
template <class Constraint>
Constraint* FindJoining(Constraint* list, const ZParticle* a, const ZParticle* b) {
    if (!a || !b) return nullptr;
    for (Constraint* c = list; c; c = c->m_pNext)
        if ((c->m_pA == a && c->m_pB == b) || (c->m_pA == b && c->m_pB == a)) return c;
    return nullptr;
}

void WriteName(FILE* file, const char* name) {
    char block[kStateNameSize] = {};
    // The bytes after the name stay zero, so the same name always writes the same block.
    CopyBounded(block, name);
    FileWrite(file, block, sizeof block);
}

std::string ReadName(FILE* file) {
    char block[kStateNameSize] = {};
    FileRead(file, block, sizeof block);
    // The last byte is forced to zero, so even a damaged block gives a terminated name.
    block[kStateNameSize - 1] = '\0';
    return block;
}

// Raw bytes in memory layout: SaveState and LoadState must list the same fields in the same order
// for a record to read back.
template <class T>
void Put(FILE* file, const T& value) {
    FileWrite(file, &value, sizeof value);
}

template <class T>
void Get(FILE* file, T& value) {
    FileRead(file, &value, sizeof value);
}

}  // namespace

// Every particle constructed is counted up and down in the debug tally, the array's particles and
// the temporaries in LoadState among them.
ZParticle::ZParticle() { g_Debug.AddAlloc(kParticleTag); }

ZParticle::~ZParticle() { g_Debug.RemoveAlloc(kParticleTag); }

// The particle's own link is cleared; AddParticle sets the previous particle's link to it.
void ZParticle::Clear() {
    m_szName[0] = m_szSecondName[0] = '\0';
    m_pNode = nullptr;
    m_bFlag = 0;
    m_fRadius = 0.0f;
    m_vPosition = m_vOldPosition = m_vSolved = m_vSubStepStart = m_vInterpStart = m_vInterpEnd = DV{};
    m_uRestart = 0;
    m_pNext = nullptr;
}

// The list starts at the array's first element; SaveState walks it only when particles were added.
ECharacterRagDoll::ECharacterRagDoll() : m_pParticles(&m_Particles[0]) {}

ECharacterRagDoll::~ECharacterRagDoll() {
    // Constraints go first, then the triangle array that Load made, with its tally, then both
    // tables and the collision finder.
    FreeConstraints();
    if (m_pCharacterCollisionTrojkaty) {
        delete[] m_pCharacterCollisionTrojkaty;
        g_Debug.RemoveAlloc(kTrianglesTag);
    }
    FreeSDCTable();
    FreeSSCDCTable();
    RemoveCollisionFinder();
}

void ECharacterRagDoll::FreeConstraints() {
    // Each node is unlinked from the head before it is deleted, so the list stays valid until it
    // is empty.
    while (strDistanceConstraint* c = m_pDistanceConstraints) {
        m_pDistanceConstraints = c->m_pNext;
        delete c;
        g_Debug.RemoveAlloc(kDistanceTag);
    }
    while (strSelfCollisionConstraint* c = m_pSelfCollisionConstraints) {
        m_pSelfCollisionConstraints = c->m_pNext;
        delete c;
        g_Debug.RemoveAlloc(kSelfCollisionTag);
    }
}

void ECharacterRagDoll::RemoveCollisionFinder() {
    // The finder goes back to the mesh hooks, and the pointer is cleared, so a second call does
    // nothing.
    if (m_pCollisionFinder) g_MeshHooks.removeTriangleFinder(m_pCollisionFinder);
    m_pCollisionFinder = nullptr;
}

// ---- Files ----------------------------------------------------------------------------------------

namespace {

std::string ParticlesPath(const char* folder) { return std::string(folder) + "\\particles.txt"; }

}  // namespace

bool ECharacterRagDoll::HasParticles(const char* folder) {
    if (!folder) return false;
    // The file is only opened and closed to test it; no other file of the folder is needed for the
    // answer.
    FileCacheManager::Handle* file = g_FileCacheManager.Open(ParticlesPath(folder).c_str());
    g_FileCacheManager.Close(file);
    return file != nullptr;
}

bool ECharacterRagDoll::Load(const char* folder, ESkinMesh* owner) {
    // The owner is set before the particles are read, because AddParticle looks bone nodes up in
    // it.
    if (!folder || !owner) return false;
    m_pOwner = owner;
    const std::string base(folder);
    // Only the particles file must open; a missing constraint file leaves its list empty.
    if (!ReadParticles(ParticlesPath(folder).c_str())) return false;
    ReadDistanceConstraints((base + "\\distance_constraints.txt").c_str());
    ReadSelfCollisionConstraints((base + "\\selfcollision_constraints.txt").c_str());
    // The triangle buffer is made at full capacity, with none in use yet.
    m_pCharacterCollisionTrojkaty = new CharacterCollisionTriangle[kMaxTriangles];
    g_Debug.AddAlloc(kTrianglesTag);
    m_uNumTriangles = 0;
    // The map and the two tables are built after every list has been read, since they refer to
    // particles and constraints; a missing mapped particle still lets Load return true, with the
    // map marked incomplete.
    MapBoneParticles();
    BuildSDCTable();
    BuildSSCDCTable();
    return true;
}

bool ECharacterRagDoll::ReadParticles(const char* path) {
    return ForEachCachedLineWords(path, [&](const LineWords& w) {
        // A blank line adds nothing. Example: "hip pelvis 1 0.2 spine" gives name hip, node
        // pelvis, the flag set, radius 0.2 and second name spine.
        if (!*w.Text(0)) return;
        AddParticle(w.Text(0), w.Text(1), w.Integer(2) != 0, w.Number(3), w.Text(4));
    });
}

// The first line on a pair wins, and a line naming no particle is dropped; each line's names are
// looked up once, and a table of the joined pairs finds a repeated pair at once, so a long file
// costs no more per line than a short one.
void ECharacterRagDoll::ReadDistanceConstraints(const char* path) {
    // One entry for each unordered pair of array indices, seeded with the pairs already listed, so
    // reading a file again adds no duplicates.
    std::vector<bool> joined(kMaxParticles * kMaxParticles);
    auto pair = [&](const ZParticle* a, const ZParticle* b) {
        const auto i = static_cast<size_t>(a - m_Particles), j = static_cast<size_t>(b - m_Particles);
        // Particles 3 and 5 share the entry 3 * kMaxParticles + 5 in either order.
        return joined[std::min(i, j) * kMaxParticles + std::max(i, j)];
    };
    for (strDistanceConstraint* c = m_pDistanceConstraints; c; c = c->m_pNext) pair(c->m_pA, c->m_pB) = true;
    ForEachCachedLineWords(path, [&](const LineWords& w) {
        ZParticle* a = ParticleNamed(w.Text(0));
        ZParticle* b = ParticleNamed(w.Text(1));
        if (!a || !b || pair(a, b)) return;
        pair(a, b) = true;
        // Words 2 to 7: weight A, weight B, the flag, the integer, the number and the constraint's
        // name.
        JoinParticles(a, b, w.Number(2), w.Number(3), w.Integer(4) != 0, static_cast<uint32_t>(w.Integer(5)),
                      w.Number(6), w.Text(7));
    });
}

void ECharacterRagDoll::ReadSelfCollisionConstraints(const char* path) {
    ForEachCachedLineWords(path, [&](const LineWords& w) {
        // Any of the four names that finds no particle drops the line.
        AddSelfCollisionConstraint(w.Text(0), w.Text(1), w.Number(2), w.Number(3), w.Text(4), w.Text(5), w.Number(6));
    });
}

bool ECharacterRagDoll::AddParticle(const char* name, const char* nodeName, uint8_t flag, float radius,
                                    const char* secondName) {
    // Past the capacity a particle is refused, so the count never exceeds kMaxParticles.
    if (m_iNumParticles >= kMaxParticles) {
        g_Console.Print("Too Many Particles In RagDoll!");
        return false;
    }
    ZParticle& p = m_Particles[m_iNumParticles];
    // Particles are linked in array order, so the list from m_pParticles follows the file's order.
    if (m_iNumParticles > 0) m_Particles[m_iNumParticles - 1].m_pNext = &p;
    ++m_iNumParticles;
    p.Clear();
    CopyBounded(p.m_szName, name);
    // A later particle of a name already taken stays out of the index: lookups find the first.
    uint8_t& slot = NameSlot(p.m_szName);
    // A slot holds the index plus one, so zero means empty; the count, already raised, is that
    // value.
    if (!slot) slot = static_cast<uint8_t>(m_iNumParticles);
    // Without an owner or a node name the particle has no node.
    p.m_pNode = m_pOwner && nodeName && *nodeName ? m_pOwner->FindNode(nodeName) : nullptr;
    p.m_bFlag = flag ? 1 : 0;
    p.m_fRadius = radius;
    CopyBounded(p.m_szSecondName, secondName);
    return true;
}

uint8_t& ECharacterRagDoll::NameSlot(const char* name) {
    // FNV-1a over the case-folded bytes, so names that differ only in case hash alike, matching
    // the case-blind compare below.
    uint32_t hash = 2166136261u;
    for (const char* c = name; *c; ++c) hash = (hash ^ static_cast<unsigned char>(FoldAscii(*c))) * 16777619u;
    // Linear probing: the walk ends at the first empty slot or at the slot holding this name, so
    // the table must never fill up.
    for (uint32_t i = hash;; ++i) {
        uint8_t& slot = m_uNameSlots[i % kNameSlots];
        if (!slot || StrICmp(m_Particles[slot - 1].m_szName, name) == 0) return slot;
    }
}

ZParticle* ECharacterRagDoll::FindParticle(const char* name) {
    // A null name gives none; an empty name is looked up like any other.
    if (!name) return nullptr;
    const uint8_t slot = NameSlot(name);
    return slot ? &m_Particles[slot - 1] : nullptr;
}

// An empty name counts as none, so a missing word of a definition line finds no particle.
ZParticle* ECharacterRagDoll::ParticleNamed(const char* name) { return name && *name ? FindParticle(name) : nullptr; }

bool ECharacterRagDoll::AddDistanceConstraint(const char* nameA, const char* nameB, float weightA, float weightB,
                                              uint8_t flag, uint32_t integer, float number, const char* name) {
    ZParticle* a = ParticleNamed(nameA);
    ZParticle* b = ParticleNamed(nameB);
    // Unlike ReadDistanceConstraints, this adds a constraint even when the pair is already joined.
    if (!a || !b) return false;
    JoinParticles(a, b, weightA, weightB, flag, integer, number, name);
    return true;
}

void ECharacterRagDoll::JoinParticles(ZParticle* a, ZParticle* b, float weightA, float weightB, uint8_t flag,
                                      uint32_t integer, float number, const char* name) {
    auto* c = new strDistanceConstraint;
    g_Debug.AddAlloc(kDistanceTag);
    c->m_pA = a;
    c->m_pB = b;
    // The weights are kept twice: PinParticle overwrites the current ones, and the initial ones
    // keep the values given here.
    c->m_fWeightA = c->m_fInitialWeightA = weightA;
    c->m_fWeightB = c->m_fInitialWeightB = weightB;
    c->m_bFlag = flag ? 1 : 0;
    c->m_uInteger = integer;
    c->m_fNumber = number;
    CopyBounded(c->m_szName, name);
    // Constraints go in at the head, so the list runs opposite to the order they were added.
    c->m_pNext = m_pDistanceConstraints;
    m_pDistanceConstraints = c;
}

strDistanceConstraint* ECharacterRagDoll::FindDistanceConstraint(const char* nameA, const char* nameB) {
    return FindJoining(m_pDistanceConstraints, FindParticle(nameA), FindParticle(nameB));
}

bool ECharacterRagDoll::AddSelfCollisionConstraint(const char* nameA, const char* nameB, float value1, float value2,
                                                   const char* refName1, const char* refName2, float margin) {
    ZParticle* p[4] = {};
    const char* names[4] = {nameA, nameB, refName1, refName2};
    // The pair and both reference particles must all be found before anything is made.
    for (int i = 0; i < 4; ++i) {
        p[i] = ParticleNamed(names[i]);
        if (!p[i]) return false;
    }
    auto* c = new strSelfCollisionConstraint;
    g_Debug.AddAlloc(kSelfCollisionTag);
    c->m_pA = p[0];
    c->m_pB = p[1];
    c->m_fValue1 = value1;
    c->m_fValue2 = value2;
    c->m_pRef1 = p[2];
    c->m_pRef2 = p[3];
    c->m_fMargin = margin;
    c->m_pNext = m_pSelfCollisionConstraints;
    m_pSelfCollisionConstraints = c;
    return true;
}

strSelfCollisionConstraint* ECharacterRagDoll::FindSelfCollisionConstraint(const char* nameA, const char* nameB) {
    return FindJoining(m_pSelfCollisionConstraints, FindParticle(nameA), FindParticle(nameB));
}

// The placement, the pushes, the limits and the write-back address the particles only through
// this map, so a particles file lacking one of its names makes the ragdoll unusable.
bool ECharacterRagDoll::MapBoneParticles() {
    const char* missing = nullptr;
    for (int i = 0; i < kMapSize; ++i) {
        // A name with no particle leaves its entry and its position pointer null; only the first
        // missing name is reported.
        m_pMap[i] = FindParticle(kMapNames[i]);
        m_pMapPositions[i] = m_pMap[i] ? &m_pMap[i]->m_vPosition : nullptr;
        if (!m_pMap[i] && !missing) missing = kMapNames[i];
    }
    // The result is kept, so later code can tell the ragdoll cannot start without looking the
    // names up again.
    m_bMapComplete = missing ? 0 : 1;
    if (missing)
        g_RunFaults.SayFormatted(SaidIn::Console, "ERROR in RagDoll: particle <%s> missing, the ragdoll cannot start!",
                                 missing);
    return !missing;
}

void ECharacterRagDoll::PinParticle(const char* name, const DV& point) {
    ZParticle* p = FindParticle(name);
    if (!p) return;
    // Position and old position are set alike, so the particle starts at rest at the point.
    p->m_vPosition = p->m_vOldPosition = point;
    for (strDistanceConstraint* c = m_pDistanceConstraints; c; c = c->m_pNext) {
        // In each constraint holding the particle, its side gets weight 0 and the other side 1;
        // the initial weights stay as they were read.
        if (c->m_pA == p) c->m_fWeightA = 0.0f, c->m_fWeightB = 1.0f;
        else if (c->m_pB == p) c->m_fWeightB = 0.0f, c->m_fWeightA = 1.0f;
    }
}

void ECharacterRagDoll::FollowPoint(const DV& point) {
    const DV shift = point - m_vFollowPoint;
    // Only a jump of more than 15 units carries the particles, old positions too, so each
    // particle's step from old to new position is unchanged. Example: a move from (0,0,0) to
    // (20,0,0) shifts every particle 20 along x; a move of 10 shifts none.
    if (pmath::Length(shift) > 15.0f)
        for (uint32_t i = 0; i < m_iNumParticles; ++i) {
            m_Particles[i].m_vPosition += shift;
            m_Particles[i].m_vOldPosition += shift;
        }
    m_vFollowPoint = point;
}

// ---- State record ---------------------------------------------------------------------------------

void ECharacterRagDoll::SaveState(FILE* file) const {
    // A flat run of raw fields that LoadState reads back in the same order; a field added here
    // must go in at the same place there.
    if (!file) return;
    Put(file, m_fSubStep), Put(file, m_fStartFactor), Put(file, m_fStartScale), Put(file, m_fTimeAccumulator);
    Put(file, m_bStartCleared), Put(file, m_fReplayPeriod), Put(file, m_fReplayElapsed);
    Put(file, m_bDetailedCollisions), Put(file, m_bStepped);
    // LoadState reads this count into a local and ignores it.
    Put(file, m_iNumParticles), Put(file, m_bSavedByte), Put(file, m_uSavedWord);
    for (int i = 0; i < kImpulseSlots; ++i) Put(file, m_vImpulse[i]), Put(file, m_fImpulseTime[i]);
    Put(file, m_fSimulatedTime), Put(file, m_bNoLegSpread), Put(file, m_vFollowPoint), Put(file, m_bStartLyingFlat);
    Put(file, m_bEarlyPoseFault), Put(file, m_bSkipEarlyChecks), Put(file, m_bActive), Put(file, m_dRestTimer);
    for (const DV& v : m_vRootHistory) Put(file, v);
    uint32_t count = 0;
    // Counted before writing, because the reader needs the count ahead of the records; a ragdoll
    // without particles writes zero.
    for (const ZParticle* p = m_iNumParticles ? m_pParticles : nullptr; p; p = p->m_pNext) ++count;
    Put(file, count);
    for (const ZParticle* p = m_iNumParticles ? m_pParticles : nullptr; p; p = p->m_pNext) {
        // Particles go by name rather than by index, so a reordered definition file still matches
        // on load.
        WriteName(file, p->m_szName);
        Put(file, p->m_vPosition), Put(file, p->m_vOldPosition), Put(file, p->m_vSolved);
        Put(file, p->m_vInterpStart), Put(file, p->m_vInterpEnd), Put(file, p->m_uRestart);
    }
    count = 0;
    for (const strDistanceConstraint* c = m_pDistanceConstraints; c; c = c->m_pNext) ++count;
    Put(file, count);
    for (const strDistanceConstraint* c = m_pDistanceConstraints; c; c = c->m_pNext) {
        WriteName(file, c->m_pA->m_szName), WriteName(file, c->m_pB->m_szName);
        // Only the rest lengths are saved; weights and the other values come from the definition
        // files.
        Put(file, c->m_fRestLength), Put(file, c->m_fRestLength2);
    }
    count = 0;
    for (const strSelfCollisionConstraint* c = m_pSelfCollisionConstraints; c; c = c->m_pNext) ++count;
    Put(file, count);
    for (const strSelfCollisionConstraint* c = m_pSelfCollisionConstraints; c; c = c->m_pNext) {
        WriteName(file, c->m_pA->m_szName), WriteName(file, c->m_pB->m_szName);
        // Only the two limits are saved for each self-collision constraint.
        Put(file, c->m_fLimit), Put(file, c->m_fLimit2);
    }
}

// Records are matched by their names; one without a match is read and dropped.
void ECharacterRagDoll::LoadState(FILE* file) {
    if (!file) return;
    // The finder is dropped before reading, and this method does not make a new one.
    RemoveCollisionFinder();
    uint32_t storedParticles = 0;
    Get(file, m_fSubStep), Get(file, m_fStartFactor), Get(file, m_fStartScale), Get(file, m_fTimeAccumulator);
    Get(file, m_bStartCleared), Get(file, m_fReplayPeriod), Get(file, m_fReplayElapsed);
    Get(file, m_bDetailedCollisions), Get(file, m_bStepped);
    // The count of the file is only informative: the particles come from the definition files.
    Get(file, storedParticles), Get(file, m_bSavedByte), Get(file, m_uSavedWord);
    for (int i = 0; i < kImpulseSlots; ++i) Get(file, m_vImpulse[i]), Get(file, m_fImpulseTime[i]);
    Get(file, m_fSimulatedTime), Get(file, m_bNoLegSpread), Get(file, m_vFollowPoint), Get(file, m_bStartLyingFlat);
    Get(file, m_bEarlyPoseFault), Get(file, m_bSkipEarlyChecks), Get(file, m_bActive), Get(file, m_dRestTimer);
    for (DV& v : m_vRootHistory) Get(file, v);
    // The counts come from the file: a damaged one may say billions, so every loop also ends
    // where the file does.
    auto more = [file] { return !std::feof(file) && !std::ferror(file); };
    uint32_t count = 0;
    Get(file, count);
    for (uint32_t i = 0; i < count && more(); ++i) {
        ZParticle dropped;
        ZParticle* p = FindParticle(ReadName(file).c_str());
        // A name with no particle has its fields read into a local one, which keeps the file in
        // step with the next record.
        ZParticle& to = p ? *p : dropped;
        Get(file, to.m_vPosition), Get(file, to.m_vOldPosition), Get(file, to.m_vSolved);
        Get(file, to.m_vInterpStart), Get(file, to.m_vInterpEnd), Get(file, to.m_uRestart);
    }
    Get(file, count);
    for (uint32_t i = 0; i < count && more(); ++i) {
        // Both names are read before the lookup, and FindJoining accepts the two ends in either
        // order.
        const std::string a = ReadName(file), b = ReadName(file);
        strDistanceConstraint dropped;
        strDistanceConstraint* c = FindDistanceConstraint(a.c_str(), b.c_str());
        strDistanceConstraint& to = c ? *c : dropped;
        Get(file, to.m_fRestLength), Get(file, to.m_fRestLength2);
    }
    Get(file, count);
    for (uint32_t i = 0; i < count && more(); ++i) {
        const std::string a = ReadName(file), b = ReadName(file);
        strSelfCollisionConstraint dropped;
        strSelfCollisionConstraint* c = FindSelfCollisionConstraint(a.c_str(), b.c_str());
        strSelfCollisionConstraint& to = c ? *c : dropped;
        Get(file, to.m_fLimit), Get(file, to.m_fLimit2);
    }
    // Runs once all three lists are read, so it sees every restored rest length and limit.
    CopyDistanceLimits();
    CopySelfCollisionLimits();
}
