/*
 * Loads, saves and samples keyframed skeletal clips, and finds them below folders. A ".bin" file
 * is read whole into memory and parsed by BinReader, which bounds every read by the bytes left. On
 * load, each track is bound to the shared link field of its node name, found or created in one
 * global list. SampleAnimation turns a channel's time into a clip-local key time and samples every
 * track once per distinct key time, caching the poses in the clip's sLastSample. It then writes
 * them into those link fields, so the fields must outlive the clips that point at them.
 * SearchAndLoadAnimation walks a folder for the file whose clip name matches and loads it into a
 * table slot, while loading and DeleteAnimation keep the manager's byte and clip totals in step.
 */
#include "mesh/ESkinMeshAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/FolderWalk.h"
#include "core/StringHelpers.h"
#include "mesh/ESkinMeshMgr.h"
#include "mesh/SkinMeshPrint.h"
#include "platform/os/Files.h"

namespace {

// Tags for g_Debug's allocation counts of clip records, track sets and link fields; AddAlloc and
// RemoveAlloc use the same tag for the same kind of allocation.
constexpr const char* kAnimationRecordTag = "strSkinMeshAnimation";
constexpr const char* kTracksTag = "tNodeAnim";
constexpr const char* kLinkFieldTag = "strLinkField";
constexpr const char* kDefaultSuffix = "_DEFAULT.bin";

// Head of the singly linked list of link fields; new fields are pushed at the front, and tracks
// keep raw pointers into it.
strLinkField* g_pLinkFields = nullptr;

// Frees the link fields when the program ends.
struct LinkFieldsOwner {
    ~LinkFieldsOwner() { FreeLinkFields(); }
} g_LinkFieldsOwner;

// Cuts a name to fit a field of kAnimationNameLength bytes.
void CopyName(char* to, const char* from) {
    CopyBounded(to, kAnimationNameLength, from);
}

// Reads the packed little-endian fields of a file in memory; every read checks what is left.
class BinReader {
public:
    // Holds pointers into the vector, which must outlive the reader and must not be resized while
    // the reader is used.
    explicit BinReader(const std::vector<char>& bytes) : m_p(bytes.data()), m_end(bytes.data() + bytes.size()) {}
    bool Read(void* out, size_t n) {
        if (n == 0) return true;
        // A short read fails without moving the position or writing to out.
        if (Left() < n) return false;
        std::memcpy(out, m_p, n);
        m_p += n;
        return true;
    }
    template <class T>
    bool ReadArray(std::vector<T>& out, uint32_t count) {
        // The vector is resized before Read checks the bounds, so a caller must check the count
        // against Left() first, as ReadTrack does.
        out.resize(count);
        return Read(out.data(), sizeof(T) * count);
    }
    uint64_t Left() const { return static_cast<uint64_t>(m_end - m_p); }

private:
    const char* m_p;
    const char* m_end;
};

void NotAClip(const char* path) {
    SkinMeshPrint("ERROR in ESkinMeshAnimation::Load_Animation_From_Bin_File(): File is not BIN animation!, AnimFile=%s",
                  path);
}

// Reads the 180-byte header (a 128-byte name, base translation, rotation and scale of 12, 16 and
// 12 bytes, and three 4-byte counts), then six arrays: the times of translation, rotation and
// scale, then their values. Returns false as soon as a read runs past the end.
bool ReadTrack(BinReader& in, tNodeAnim& track) {
    char name[kAnimationNameLength];
    uint32_t counts[3];
    if (!in.Read(name, sizeof name) || !in.Read(track.vBaseTranslation, 12) || !in.Read(track.qBaseRotation, 16) ||
        !in.Read(track.vBaseScale, 12) || !in.Read(counts, sizeof counts))
        return false;
    // Names are kept to their field, whatever the file holds.
    name[kAnimationNameLength - 1] = '\0';
    CopyName(track.szNodeName, name);
    // Widened to 64 bits so that the sum below cannot wrap, even with counts near 2^32.
    const uint64_t nT = counts[0], nR = counts[1], nS = counts[2];
    // Every count is checked against the file before anything is allocated.
    if (in.Left() < 16 * nT + 20 * nR + 16 * nS) return false;
    // The field is bound before the key arrays are read, so a track that fails after this point
    // has still added its field to the global list.
    track.pLinkField = FindOrCreateLinkField(track.szNodeName);
    return in.ReadArray(track.fTimeTranslation, counts[0]) && in.ReadArray(track.fTimeRotation, counts[1]) &&
           in.ReadArray(track.fTimeScale, counts[2]) && in.ReadArray(track.vTranslation, counts[0]) &&
           in.ReadArray(track.qRotation, counts[1]) && in.ReadArray(track.vScale, counts[2]);
}

template <class T>
void WriteArray(FILE* f, const std::vector<T>& v) {
    if (!v.empty()) std::fwrite(v.data(), sizeof(T), v.size(), f);
}

// The index of the key that starts the bracket holding keyTime, searched from an estimate of where
// it lies. Before the first key the first one holds; from the last key on, the last.
int FindKey(const float* times, int n, float keyTime) {
    if (keyTime <= times[0]) return 0;
    const float first = times[0], last = times[n - 1];
    // The estimate is clamped before it becomes an index (key times from a file may be anything).
    float estimate = last == first ? 0.0f : (keyTime - first) / (last - first) * static_cast<float>(n - 1);
    // Written as a negated comparison so that a NaN estimate is reset as well, since every
    // comparison with NaN is false.
    if (!(estimate >= 0.0f)) estimate = 0.0f;
    const int i = static_cast<int>(std::min(estimate, static_cast<float>(n - 1)));
    // The last key always counts as bracketing, so an upward walk always ends with a result.
    auto brackets = [&](int k) { return k == n - 1 || (times[k] <= keyTime && keyTime <= times[k + 1]); };
    const int step = times[i] < keyTime ? 1 : -1;
    for (int k = i; k >= 0 && k < n; k += step)
        if (brackets(k)) return k;
    // A full scan from key 0, used when the downward walk passes key 0 without a match; it ends at
    // the last key at the latest.
    for (int k = 0; k < n; ++k)
        if (brackets(k)) return k;
    return -1;
}

// The fraction of the way from key i to key i + 1 (0 on the last key or a zero-length bracket, and
// before the first key).
float Fraction(const float* times, int n, int i, float keyTime) {
    if (i >= n - 1) return 0.0f;
    const float dt = times[i + 1] - times[i];
    // Continuing the example, key 1 gives (15 - 10) / 10 = 0.5. A keyTime before times[0] gives a
    // negative ratio, which the clamp turns into 0.
    return dt == 0.0f ? 0.0f : std::clamp((keyTime - times[i]) / dt, 0.0f, 1.0f);
}

// Linear interpolation from a key to the next. With no keys the given default is returned, which
// SampleTrack sets to zero for translation and to one for scale.
DV SampleVector(const std::vector<float>& times, const std::vector<DV>& values, float keyTime, const DV& none) {
    const int n = static_cast<int>(times.size());
    if (n == 0) return none;
    const int i = FindKey(times.data(), n, keyTime);
    if (i < 0) return none;
    const float u = Fraction(times.data(), n, i, keyTime);
    const DV& a = values[i];
    const DV& b = values[std::min(i + 1, n - 1)];
    return a + (b - a) * u;
}

pmath::Quaternion SampleRotation(const tNodeAnim& track, float keyTime) {
    const int n = static_cast<int>(track.fTimeRotation.size());
    if (n == 0) return {};
    const int i = FindKey(track.fTimeRotation.data(), n, keyTime);
    if (i < 0) return {};
    const float u = Fraction(track.fTimeRotation.data(), n, i, keyTime);
    const pmath::Quaternion& a = track.qRotation[i];
    // When u is 0 the key itself is returned, which skips Slerp on the last key and at exact key
    // times.
    return u == 0.0f ? a : pmath::Slerp(a, track.qRotation[std::min(i + 1, n - 1)], u);
}

TrackPose SampleTrack(const tNodeAnim& track, float keyTime) {
    TrackPose pose;
    pose.vTranslation = SampleVector(track.fTimeTranslation, track.vTranslation, keyTime, {});
    pose.qRotation = SampleRotation(track, keyTime);
    pose.vScale = SampleVector(track.fTimeScale, track.vScale, keyTime, {1.0f, 1.0f, 1.0f});
    pose.mLocal = pmath::MatrixFromTransformation(pose.vScale, pose.qRotation, pose.vTranslation);
    return pose;
}

// The poses of every track of the clip at the key time, sampled anew only when the clip's last
// sample was taken at another time.
const std::vector<TrackPose>& PosesAt(const strSkinMeshAnimation& clip, float keyTime) {
    SampledPoses& last = clip.sLastSample;
    // The cache is keyed on exact float equality of the key time and on the track count. Channels
    // playing one clip at the same time reuse it; any other time resamples every track.
    if (last.bValid && last.fKeyTime == keyTime && last.tPoses.size() == clip.tTracks.size()) return last.tPoses;
    last.tPoses.resize(clip.tTracks.size());
    for (size_t i = 0; i < clip.tTracks.size(); ++i) last.tPoses[i] = SampleTrack(clip.tTracks[i], keyTime);
    last.fKeyTime = keyTime;
    last.bValid = true;
    return last.tPoses;
}

// Calls visit(clip name, default flag, path) for every clip file below the folder, in listing
// order. A folder met again through a link is said by the scan of a folder's names (sayLoops),
// not once more by each load of a clip from it.
template <class Visit>
void ForEachClipFile(const char* folder, bool sayLoops, Visit&& visit) {
    // Returns true only for subfolders. For a file it calls visit when the file name is a clip's.
    const auto clipFile = [&](const std::string& path, bool subFolder) {
        if (subFolder) return true;
        char clip[kAnimationNameLength];
        bool isDefault = false;
        // When the path holds no backslash, rfind returns npos and npos + 1 wraps to 0, so the
        // whole path is taken as the file name.
        if (AnimationNameOfFile(path.c_str() + path.rfind('\\') + 1, clip, &isDefault)) visit(clip, isDefault, path);
        return false;
    };
    if (sayLoops) {
        WalkGameFolders(folder, "*.*", clipFile);
        return;
    }
    plat::WalkFolders(folder, "*.*", [&](const std::string& path, plat::WalkEntry entry) {
        // A folder met again yields false and is never passed to clipFile.
        return entry != plat::WalkEntry::FolderMetAgain && clipFile(path, entry == plat::WalkEntry::Folder);
    });
}

}  // namespace

// ---- File ---------------------------------------------------------------------------------------

bool ESkinMeshAnimation::Load_Animation_From_Bin_File(const char* path, strSkinMeshAnimation* record) {
    if (!record) return false;
    // Freed first, so a record reused for another load starts empty even when the read fails.
    FreeTracks(record);
    std::vector<char> bytes;
    // A missing or unreadable file returns false without a log line.
    if (!plat::ReadFileBytes(path, bytes)) return false;
    return Load_Animation_From_Memory(bytes, path, record);
}

bool ESkinMeshAnimation::Load_Animation_From_Memory(const std::vector<char>& bytes, const char* path,
                                                    strSkinMeshAnimation* record) {
    if (!record) return false;
    FreeTracks(record);
    // The description angles and value are reset on every load; mDescRotation is left as it was.
    record->fDescAngles[0] = record->fDescAngles[1] = record->fDescAngles[2] = 0.0f;
    record->dDescValue = 1.0;
    BinReader in(bytes);
    // Five zeroed bytes, so the four bytes read form a terminated string for StrICmp.
    char magic[5] = {};
    uint32_t version = 0, tracks = 0;
    if (!in.Read(magic, 4) || StrICmp(magic, "BINA") != 0) return NotAClip(path), false;
    if (!in.Read(&version, 4)) return NotAClip(path), false;
    if (version != kBinAnimationVersion) {
        SkinMeshPrint("ERROR in ESkinMeshAnimation::Load_Animation_From_Bin_File(): Wrong version of file format!, "
                      "AnimFile=%s",
                      path);
        return false;
    }
    if (!in.Read(&tracks, 4)) return NotAClip(path), false;
    // A clip with no tracks loads as success but keeps iNumTracks at 0 and adds nothing to the
    // totals, which SearchAndLoadAnimation treats as not found.
    if (tracks == 0) return true;
    // Each track needs at least its 180-byte header, so, for example, 1000 bytes left allow at
    // most 5 tracks; a larger count is refused before the resize.
    if (!in.Read(&record->dTicksPerSecond, 8) || !in.Read(&record->dPeriod, 8) ||
        in.Left() / kTrackHeaderBytes < tracks)
        return NotAClip(path), false;
    record->tTracks.resize(tracks);
    g_Debug.AddAlloc(kTracksTag);
    for (tNodeAnim& track : record->tTracks)
        if (!ReadTrack(in, track)) {
            // A failure partway through frees every track read so far. The totals change only
            // after the loop, so they are left untouched.
            FreeTracks(record);
            return NotAClip(path), false;
        }
    // Set only after every track has been read, so a nonzero iNumTracks marks a complete clip;
    // DeleteAnimation relies on this to undo the totals.
    record->iNumTracks = tracks;
    record->uBytes = AnimationBytes(*record);
    g_SkinMeshMgr.m_uTotalAnimationBytes += record->uBytes;
    ++g_SkinMeshMgr.m_iTotalNumberOfLoadedAnimations;
    return true;
}

bool Save_Animation_To_Bin_File(const strSkinMeshAnimation* record, const char* path) {
    FILE* f = plat::OpenFile(path, "wb");
    if (!f) {
        SkinMeshPrint("ERROR: problems with file: %s", path);
        return false;
    }
    // The header count comes from iNumTracks, while the loop below stops at the smaller of
    // iNumTracks and tTracks.size().
    const uint32_t version = kBinAnimationVersion, tracks = record->iNumTracks;
    std::fwrite("BINA", 1, 4, f);
    std::fwrite(&version, 4, 1, f);
    std::fwrite(&tracks, 4, 1, f);
    std::fwrite(&record->dTicksPerSecond, 8, 1, f);
    std::fwrite(&record->dPeriod, 8, 1, f);
    for (uint32_t i = 0; i < tracks && i < record->tTracks.size(); ++i) {
        const tNodeAnim& t = record->tTracks[i];
        // The counts come from the time arrays, and the value arrays are written whole, so each
        // value array has to match its time array for the file to read back.
        const uint32_t counts[3] = {static_cast<uint32_t>(t.fTimeTranslation.size()),
                                    static_cast<uint32_t>(t.fTimeRotation.size()),
                                    static_cast<uint32_t>(t.fTimeScale.size())};
        char name[kAnimationNameLength] = {};
        // Exactly kAnimationNameLength bytes are written, matching the fixed name field the reader
        // expects.
        std::memcpy(name, t.szNodeName, sizeof name);
        std::fwrite(name, 1, sizeof name, f);
        std::fwrite(t.vBaseTranslation, 4, 3, f);
        std::fwrite(t.qBaseRotation, 4, 4, f);
        std::fwrite(t.vBaseScale, 4, 3, f);
        std::fwrite(counts, 4, 3, f);
        WriteArray(f, t.fTimeTranslation);
        WriteArray(f, t.fTimeRotation);
        WriteArray(f, t.fTimeScale);
        WriteArray(f, t.vTranslation);
        WriteArray(f, t.qRotation);
        WriteArray(f, t.vScale);
    }
    // The result is that of fclose, which also flushes the buffered writes.
    return std::fclose(f) == 0;
}

void FreeTracks(strSkinMeshAnimation* record) {
    if (!record) return;
    // Removed only when tracks exist, matching the single AddAlloc that the loader makes when it
    // resizes them.
    if (!record->tTracks.empty()) g_Debug.RemoveAlloc(kTracksTag);
    record->tTracks.clear();
    record->tTracks.shrink_to_fit();
    record->iNumTracks = 0;
    // Clearing the cache keeps poses sampled from the old tracks from being returned for new ones.
    record->sLastSample = SampledPoses{};
}

void DeleteAnimation(strSkinMeshAnimation*& record) {
    if (!record) return;
    // Only a completely loaded clip (iNumTracks > 0) was added to the totals, so only such a clip
    // is taken out.
    if (record->iNumTracks > 0) {
        g_SkinMeshMgr.m_uTotalAnimationBytes -= record->uBytes;
        --g_SkinMeshMgr.m_iTotalNumberOfLoadedAnimations;
    }
    FreeTracks(record);
    delete record;
    record = nullptr;
    g_Debug.RemoveAlloc(kAnimationRecordTag);
}

uint32_t AnimationBytes(const strSkinMeshAnimation& record) {
    uint32_t bytes = 0;
    for (const tNodeAnim& t : record.tTracks) {
        const auto nT = static_cast<uint32_t>(t.fTimeTranslation.size()), nR = static_cast<uint32_t>(t.fTimeRotation.size()),
                   nS = static_cast<uint32_t>(t.fTimeScale.size());
        // Per track: 208 record bytes, 4 per key time, 12 per translation or scale key and 16 per
        // rotation key. For example, 10, 5 and 0 keys give 208 + 60 + 120 + 80 = 468.
        bytes += kTrackRecordBytes + 4 * (nT + nR + nS) + 12 * (nT + nS) + 16 * nR;
    }
    return bytes;
}

// ---- Link fields --------------------------------------------------------------------------------

strLinkField* FindLinkField(const char* name) {
    for (strLinkField* f = g_pLinkFields; f; f = f->pNext)
        if (StrICmp(f->szName, name) == 0) return f;
    return nullptr;
}

strLinkField* FindOrCreateLinkField(const char* name) {
    if (strLinkField* f = FindLinkField(name)) return f;
    auto* f = new strLinkField;
    g_Debug.AddAlloc(kLinkFieldTag);
    CopyName(f->szName, name);
    f->vScale = {0.0f, 0.0f, 0.0f};
    // Pushed at the head, so the list runs from newest to oldest.
    f->pNext = g_pLinkFields;
    g_pLinkFields = f;
    return f;
}

void ResetLinkFields() {
    for (strLinkField* f = g_pLinkFields; f; f = f->pNext) {
        f->vTranslation = {};
        f->qRotation = {};
        f->vScale = {1.0f, 1.0f, 1.0f};
        f->mLocal = pmath::Identity();
    }
}

void FreeLinkFields() {
    // pNext is read before the delete, and the head ends up null, so a later FindOrCreateLinkField
    // starts a new list.
    while (g_pLinkFields) {
        strLinkField* next = g_pLinkFields->pNext;
        delete g_pLinkFields;
        g_Debug.RemoveAlloc(kLinkFieldTag);
        g_pLinkFields = next;
    }
}

strLinkField* LinkFieldsHead() { return g_pLinkFields; }

// ---- Sampler ------------------------------------------------------------------------------------

void SampleAnimation(const strSkinMeshAnimation& clip, strAnimPlayingParams& channel) {
    // Example for a looping clip with a period of 2: dTime 5.3 gives floor(2.65) = 2 loops and a
    // local time of 1.3.
    double t = channel.dTime;
    if (!channel.bLoop) {
        // A non-looping channel finishes only once its time passes the period, and it then holds
        // the pose at dPeriod.
        channel.bFinished = t > clip.dPeriod ? 1 : 0;
        if (channel.bFinished) t = clip.dPeriod;
    } else {
        // A zero or negative period gives no loops. A non-finite quotient counts as 0, and the
        // count is clamped to the int32 range.
        const double loops = clip.dPeriod > 0.0 ? std::floor(t / clip.dPeriod) : 0.0;
        const auto n = static_cast<int32_t>(std::clamp(std::isfinite(loops) ? loops : 0.0, 0.0, 2147483647.0));
        // The min keeps rounding from pushing t past the period.
        t = std::min(t - n * clip.dPeriod, clip.dPeriod);
        channel.iPrevLoopCount = channel.iLoopCount;
        channel.iLoopCount = n;
    }
    channel.dLocalTime = t;
    // Clip-local seconds times ticks per second give the key time the tracks are keyed in; for
    // example, 1.3 s at 30 ticks per second gives 39.
    const auto keyTime = static_cast<float>(t * clip.dTicksPerSecond);
    const uint32_t mode = channel.uMaskMode;
    const std::vector<TrackPose>& poses = PosesAt(clip, keyTime);
    for (size_t i = 0; i < clip.tTracks.size(); ++i) {
        strLinkField* f = clip.tTracks[i].pLinkField;
        // Mode 0 and modes above 3 drive every track, and mode 2 tests bMask[1]. Tracks without a
        // link field are skipped.
        if (!f || (mode >= 1 && mode <= 3 && !f->bMask[mode - 1])) continue;
        const TrackPose& pose = poses[i];
        f->vTranslation = pose.vTranslation;
        f->qRotation = pose.qRotation;
        f->vScale = pose.vScale;
        f->mLocal = pose.mLocal;
    }
}

// ---- Folders ------------------------------------------------------------------------------------

bool AnimationNameOfFile(const char* fileName, char* name, bool* isDefault) {
    const size_t length = std::strlen(fileName);
    // Any name ending in "bin", ignoring case, qualifies, including one with no dot before it.
    if (length <= 2 || StrICmp(fileName + length - 3, "bin") != 0) return false;
    char block[kAnimationNameLength + 2] = {};
    CopyBounded(block, kAnimationNameLength + 1, fileName);
    const size_t kept = std::strlen(block);
    const size_t suffix = std::strlen(kDefaultSuffix);
    // Example: "Walk_DEFAULT.bin" keeps "Walk" and is marked default, and "Run.bin" keeps "Run". A
    // name of four or fewer characters, such as "xbin", is kept whole.
    const bool marked = kept > suffix && StrICmp(block + kept - suffix, kDefaultSuffix) == 0;
    if (marked) block[kept - suffix] = '\0';
    else if (kept > 4) block[kept - 4] = '\0';
    if (isDefault) *isDefault = marked;
    CopyName(name, block);
    return true;
}

void Przejrzyj_Katalog(const char* folder, AnimationNameScan& scan) {
    ForEachClipFile(folder, true, [&](const char* clip, bool isDefault, const std::string&) {
        // Once kMaxScannedAnimationNames names are held, each further file logs the line and is
        // dropped.
        if (scan.names.size() >= kMaxScannedAnimationNames) {
            g_Console.Print("FATAL INTERNAL ERROR in SkinMeshBase: MAX_ANIMATIONS_IN_SKINMESHBASE exceeded!");
            return;
        }
        // The last default file found wins, and it is listed among the names as well.
        if (isDefault) scan.defaultName = clip;
        scan.names.emplace_back(clip);
    });
}

void ReportDuplicateAnimationNames(const AnimationNameScan& scan, const char* folder) {
    // Every pair is reported, so three equal names give three reports.
    for (size_t i = 0; i < scan.names.size(); ++i)
        for (size_t j = i + 1; j < scan.names.size(); ++j)
            if (StrICmp(scan.names[i].c_str(), scan.names[j].c_str()) == 0) {
                g_Console.Print("ERROR: Two animations with the same name!!!");
                SkinMeshPrint("Duplicated name: %s", scan.names[i].c_str());
                SkinMeshPrint("szDirectoryName: %s", folder);
            }
}

int SearchAndLoadAnimation(const char* folder, const char* name, strSkinMeshAnimation** table, int32_t& count) {
    // Reuses the first empty slot below count. Only when no slot is empty does count grow, up to
    // MAX_ANIMATIONS_IN_SKINMESHBASE, so the table must hold that many entries.
    int slot = 0;
    while (slot < count && table[slot]) ++slot;
    if (slot == count) {
        if (count >= MAX_ANIMATIONS_IN_SKINMESHBASE) {
            g_Console.Print("FATAL INTERNAL ERROR in SkinMeshBase: MAX_ANIMATIONS_IN_SKINMESHBASE exceeded!");
            return -1;
        }
        ++count;
    }
    // Placed in the table before the search, so on failure it has to be removed again below.
    auto* record = new strSkinMeshAnimation;
    g_Debug.AddAlloc(kAnimationRecordTag);
    table[slot] = record;
    ForEachClipFile(folder, false, [&](const char* clip, bool isDefault, const std::string& path) {
        // Once a clip has loaded with tracks, later matching files are ignored. A file that fails
        // leaves the record empty, and the walk moves on to the next match.
        if (record->iNumTracks > 0 || StrICmp(clip, name) != 0) return;
        if (!ESkinMeshAnimation::Load_Animation_From_Bin_File(path.c_str(), record)) {
            SkinMeshPrint("\nProblem with skinmesh's animation: %s", clip);
            SkinMeshPrint("szFullPath: %s", path.c_str());
            return;
        }
        CopyName(record->szName, clip);
        record->bDefault = isDefault ? 1 : 0;
    });
    if (record->iNumTracks > 0) return slot;
    DeleteAnimation(table[slot]);
    while (count > 0 && !table[count - 1]) --count;
    g_Console.Print("ERROR in SearchAndLoadAnimation___START(): Animation not found or corrupted!");
    g_Console.Print("Bad animation name:");
    g_Console.Print(name);
    g_Console.Print("Directory Path:");
    g_Console.Print(folder);
    return -1;
}

bool FIX_Animation(const char* path) {
    strSkinMeshAnimation clip;
    if (!ESkinMeshAnimation::Load_Animation_From_Bin_File(path, &clip)) {
        g_Console.Print("FIX_Animation:: Load_Animation_From_Bin_File() failed...");
        return false;
    }
    size_t most = 0;
    bool needsFixing = false;
    // True when every time equals its index within 0.00001, that is, times 0, 1, 2 and so on.
    auto frameNumbered = [](const std::vector<float>& times) {
        for (size_t i = 0; i < times.size(); ++i)
            if (std::fabs(times[i] - static_cast<float>(i)) > 0.00001f) return false;
        return true;  // an empty array counts too
    };
    for (const tNodeAnim& t : clip.tTracks) {
        most = std::max({most, t.fTimeTranslation.size(), t.fTimeRotation.size(), t.fTimeScale.size()});
        needsFixing = needsFixing || frameNumbered(t.fTimeTranslation) || frameNumbered(t.fTimeRotation) ||
                      frameNumbered(t.fTimeScale);
    }
    bool ok = true;
    if (needsFixing) {
        g_Console.Print("FIX_Animation:: EXPORT need fixing!");
        // The duration comes from the longest key array at 30 keys per second; for example, 60
        // keys give 2 seconds.
        clip.dPeriod = static_cast<double>(most) / 30.0;
        auto spread = [&](std::vector<float>& times) {
            const double n = static_cast<double>(times.size());
            for (size_t i = 0; i < times.size(); ++i)
                times[i] = static_cast<float>(static_cast<double>(i) * clip.dPeriod * clip.dTicksPerSecond / n);
        };
        for (tNodeAnim& t : clip.tTracks) {
            spread(t.fTimeTranslation);
            spread(t.fTimeRotation);
            spread(t.fTimeScale);
        }
        ok = Save_Animation_To_Bin_File(&clip, path);
    } else {
        g_Console.Print("FIX_Animation:: EXPORT don't need fixing!");
    }
    // Loading added this local record to the manager's totals, and it never goes through
    // DeleteAnimation, so the totals are taken back here.
    g_SkinMeshMgr.m_uTotalAnimationBytes -= clip.uBytes;
    --g_SkinMeshMgr.m_iTotalNumberOfLoadedAnimations;
    FreeTracks(&clip);
    return ok;
}

bool ExportAnimationSet(const xfile::KeyframedAnimationSet* set, const char* path) {
    if (!set) {
        g_Console.Print("ERROR: pAnimationSet==NULL");
        return false;
    }
    strSkinMeshAnimation clip;
    clip.dTicksPerSecond = set->GetSourceTicksPerSecond();
    clip.dPeriod = set->GetPeriod();
    SkinMeshPrint("EXPORT!: dTicksPerSecond=%lf", clip.dTicksPerSecond);
    SkinMeshPrint("EXPORT!: dPeriod=%lf", clip.dPeriod);
    for (uint32_t a = 0; a < set->GetNumAnimations(); ++a) {
        const xfile::AnimationTrack& source = *set->GetAnimation(a);
        // A track with no keys at all stops the export before any file is written.
        if (source.Scale.empty() && source.Rotation.empty() && source.Translation.empty()) {
            g_Console.Print("ERROR in SkinMeshAnimation: Number of keys is zero!");
            return false;
        }
        tNodeAnim& track = clip.tTracks.emplace_back();
        CopyName(track.szNodeName, source.FrameName.c_str());
        // Base scale 1 and a base rotation whose fourth component is 1; the base translation stays
        // zero.
        track.vBaseScale[0] = track.vBaseScale[1] = track.vBaseScale[2] = 1.0f;
        track.qBaseRotation[3] = 1.0f;
        for (const xfile::KeyVector3& k : source.Translation) {
            // Key times are copied as they come, in source ticks, and each array keeps its own
            // count.
            track.fTimeTranslation.push_back(k.Time);
            track.vTranslation.push_back(k.Value);
        }
        for (const xfile::KeyQuaternion& k : source.Rotation) {
            track.fTimeRotation.push_back(k.Time);
            track.qRotation.push_back(k.Value);
        }
        for (const xfile::KeyVector3& k : source.Scale) {
            track.fTimeScale.push_back(k.Time);
            track.vScale.push_back(k.Value);
        }
    }
    // Set before saving, since the writer takes the header's track count from iNumTracks.
    clip.iNumTracks = static_cast<uint32_t>(clip.tTracks.size());
    return Save_Animation_To_Bin_File(&clip, path);
}
