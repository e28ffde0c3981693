// The engine's saved state: every object in use with its model, names, flags, placement, parameter
// blocks and its instance's own state, then the ambient sound. The file starts with a tag and a
// version; each object is one record whose byte length comes first, so a reader can pass over a
// record it cannot use (an id already present, a model that no longer loads) and stay in step.
// Everything in the file is checked against the file: counts and lengths are bounded, texts are
// terminated, a file that ends early or carries a wrong tag is refused.
#include <cstring>
#include <string>
#include <vector>

#include "collision/ERigidBodySimulation.h"
#include "core/BinaryStream.h"
#include "core/EConsole.h"
#include "core/StringHelpers.h"
#include "mesh/ESkinMesh.h"
#include "platform/os/Files.h"
#include "world/EEngine.h"
#include "world/EEngineObject.h"

namespace {

constexpr char kTag[8] = {'Q', 'V', 'S', 'T', 'A', 'T', 'E', 0};
constexpr int32_t kVersion = 2;
constexpr uint32_t kRecordEnd = 0x444E4552;  // "REND"
// A record is written here first, so that its length can go before it.
constexpr const char* kScratchFile = "save\\state_record.tmp";
// The largest record a reader accepts: a skinned instance with its ragdoll is far below it.
constexpr uint32_t kMaxRecordBytes = 16u << 20;

// ---- Texts inside the raw parameter blocks ----------------------------------------------------

// Every text field of a block read from a file ends inside its field.
template <size_t N>
void Terminate(char (&text)[N]) {
    text[N - 1] = 0;
}
template <class T, size_t N>
void Terminate(T (&texts)[N]) {
    for (T& t : texts) Terminate(t);
}
template <class... Texts>
void TerminateAll(Texts&... texts) {
    (Terminate(texts), ...);
}

// A block read back from a file may carry any bytes: each text field of the block is cut at its
// end. A text field added to a block must be listed here.
void TerminateTexts(strActionParams& a) {
    TerminateAll(a.m_szActionIf, a.m_szActionIfNot, a.m_szDefaultSet, a.m_szDefaultUnset, a.m_szDestSet,
                 a.m_szDestUnset, a.m_szSetIfPickedUp, a.m_szSetIfOnTarget, a.m_szActivateAIAction, a.m_szTargetName,
                 a.m_szSoundActivate, a.m_szSoundDeactivate, a.m_szAmbientSound, a.m_szMusic, a.m_szStartWorld,
                 a.m_szRunScript, a.m_szConsolePrint, a.m_szHandOver, a.m_szKickObject, a.m_szKillObject,
                 a.m_szKillCharacter, a.m_szTeleportObjectHere, a.m_szTeleportCharacterHere, a.m_szGreenPointFor,
                 a.m_szRedPointFor, a.m_szRemoveJointsFor, a.m_szSpreadAttachmentsFor, a.m_szDirectionPointerTo,
                 a.m_szPassBlockersOn, a.m_szPassBlockersOff, a.m_szCameraPositioning, a.m_szCameraMoveTo,
                 a.m_szCameraLookFrom, a.m_szCameraLookFromSocket, a.m_szKnobObject, a.m_szKnobSocket,
                 a.m_szDefaultSetFX, a.m_szDefaultUnsetFX, a.m_szDefaultAnimation, a.m_szDestinationAnimation,
                 a.m_szAnimForObject, a.m_szAnimForAnimation, a.m_szBezierStart, a.m_szBezierForObject,
                 a.m_szBezierForNode, a.m_szVoices, a.m_szHeroDialogue, a.m_szDialogue0, a.m_szDialogueActors,
                 a.m_szNewObjective, a.m_szNewHint, a.m_szRadio, a.m_szRespawnCharacter, a.m_szRespawnPhases,
                 a.m_szRespawnUnless, a.m_szRespawnLastAction, a.m_szRespawnOnAlertAction, a.m_szRespawnEnemyType,
                 a.m_szRespawnForceWeapon, a.m_szRespawnForceSkinMesh, a.m_szSetPhaseFor, a.m_szPhaseName,
                 a.m_szCharacterRunsTo, a.m_szCharacterRunTarget, a.m_szCharacterBezier, a.m_szCharacterPhaseOnTarget,
                 a.m_szCharacterRunAnimation, a.m_szShootTarget, a.m_szShootWeapon, a.m_szAfterPickup,
                 a.m_szViewBezierWalk, a.m_szViewLookAt, a.m_szBwObject, a.m_szBwCharacter, a.m_szCountdownAction,
                 a.m_szVehicleTarget, a.m_szVehicleStopTargetting);
}

void TerminateTexts(strDeathParams& d) {
    TerminateAll(d.m_szHandleDeathIf, d.m_szSetWhenDead, d.m_szUnsetWhenDead, d.m_szSetWhenHit, d.m_szUnsetWhenHit,
                 d.m_szConsolePrint, d.m_szFXOnHit, d.m_szFXOnDeath, d.m_szFXOnGroundHit, d.m_szFXInHighestPoint,
                 d.m_szDeadAnimName, d.m_szHitAnimName, d.m_szSoundName, d.m_szSoundNameWhenHit,
                 d.m_szActivateObjectName, d.m_szActivateObjectOnHit, d.m_szDestroyObjectName,
                 d.m_szKillIfHPLessThanObject, d.m_szMoveBeforeDeathObject, d.m_szCreateMeshOnDeath,
                 d.m_szCreateMeshOnGroundHit, d.m_szCreatedMeshName, d.m_szTeleportNames);
}

void TerminateTexts(strLightControlParams& l) { Terminate(l.m_szLights); }
void TerminateTexts(strLightBlinking&) {}
void TerminateTexts(strTexturePaint& t) { Terminate(t.m_szTextureName); }
void TerminateTexts(strPlotek& p) { TerminateAll(p.m_szLeft, p.m_szRight); }
void TerminateTexts(strBezierMovingParameters& b) { Terminate(b.m_szStartNode); }

// ---- One record's fields, in both directions --------------------------------------------------

// What a record says of its object: taken from the object when written, given to a new object
// when read.
struct ObjectRecord {
    uint8_t kind = 0;
    char fileName[EObjectSlot::kFileNameSize] = {};
    char name[EObjectSlot::kNameSize] = {};
    uint32_t pesel[3] = {};
    uint32_t flags = 0, flags2 = 0, flags3 = 0;
    DV position, scale, startPosition, diffuse;
    EOrientation orientation, startOrientation;
    int32_t viewDistance = 0, sector = 0;
    float hitPoints = 0, radius = 0;
    float lightValues[2] = {};
    uint8_t dead = 0, hidden = 0, spawned = 0, animationLoop = 0, tied = 0;
    char animation[64] = {};
    char tieTarget[EObjectSlot::kTieNameSize] = {};
    char tieSocket[EObjectSlot::kTieNameSize] = {};
    char fx[64] = {};
    uint8_t hasAction = 0, hasDeath = 0, hasLightControl = 0, hasBlinking = 0, hasPaint = 0, hasPlotek = 0,
            hasBezier = 0, hasSound = 0;
    strActionParams action;
    strDeathParams death;
    strLightControlParams lightControl;
    strLightBlinking blinking;
    strTexturePaint paint;
    strPlotek plotek;
    strBezierMovingParameters bezier;
    char soundFile[256] = {};
    float soundDistance = 0;
    char soundVariable[64] = {};
};

template <class Block>
void TakeBlock(const Block* from, uint8_t& present, Block& to) {
    present = from != nullptr;
    if (from) to = *from;
}

void TakeObject(const EObjectSlot& o, ObjectRecord& r) {
    r.kind = o.Type;
    std::memcpy(r.fileName, o.m_szFileName, sizeof r.fileName);
    std::memcpy(r.name, o.m_szName, sizeof r.name);
    std::memcpy(r.pesel, o.pesel, sizeof r.pesel);
    r.flags = o.m_uFlags, r.flags2 = o.m_uFlags2, r.flags3 = o.m_uFlags3;
    r.position = o.m_vPosition, r.orientation = o.m_Orientation, r.scale = o.m_vScale;
    r.startPosition = o.m_vStartPosition, r.startOrientation = o.m_StartOrientation;
    r.viewDistance = o.m_iViewDistance, r.sector = o.m_iSector, r.hitPoints = o.m_fHitPoints;
    r.dead = o.m_bDead, r.hidden = o.m_bHidden, r.spawned = o.m_bSpawned;
    r.radius = o.m_fRadius, r.diffuse = o.m_vDiffuse;
    std::memcpy(r.lightValues, o.m_fLightValues, sizeof r.lightValues);
    std::memcpy(r.animation, o.m_szAnimation, sizeof r.animation);
    r.animationLoop = o.m_bAnimationLoop, r.tied = o.m_bTied;
    std::memcpy(r.tieTarget, o.m_szTieTarget, sizeof r.tieTarget);
    std::memcpy(r.tieSocket, o.m_szTieSocket, sizeof r.tieSocket);
    CopyBounded(r.fx, o.FX);
    TakeBlock(o.m_pActionParams, r.hasAction, r.action);
    TakeBlock(o.m_pDeathParams, r.hasDeath, r.death);
    TakeBlock(o.m_pLightControlParams, r.hasLightControl, r.lightControl);
    TakeBlock(o.m_pLightBlinking, r.hasBlinking, r.blinking);
    TakeBlock(o.m_pTexturePaint, r.hasPaint, r.paint);
    TakeBlock(o.m_pPlotek, r.hasPlotek, r.plotek);
    TakeBlock(o.m_pBezierParams, r.hasBezier, r.bezier);
    r.hasSound = o.m_pSoundParams != nullptr;
    if (const strSoundParams* s = o.m_pSoundParams) {
        std::memcpy(r.soundFile, s->m_szFile, sizeof r.soundFile);
        r.soundDistance = s->m_fDistance;
        std::memcpy(r.soundVariable, s->m_szVariable, sizeof r.soundVariable);
    }
}

// A present byte, then the block's bytes as they lie in memory.
template <class Block>
void RawBlock(BinaryTransfer& f, uint8_t& present, Block& block) {
    f.Value(present);
    if (!present) return;
    f.Value(block);
    if (!f.Writing()) TerminateTexts(block);
}

void TransferRecord(BinaryTransfer& f, ObjectRecord& r) {
    f.Value(r.kind);
    f.Text(r.fileName);
    f.Text(r.name);
    f.Value(r.pesel);
    f.Value(r.flags), f.Value(r.flags2), f.Value(r.flags3);
    f.Value(r.position), f.Orientation(r.orientation), f.Value(r.scale);
    f.Value(r.startPosition), f.Orientation(r.startOrientation);
    f.Value(r.viewDistance), f.Value(r.sector), f.Value(r.hitPoints);
    f.Value(r.dead), f.Value(r.hidden), f.Value(r.spawned);
    f.Value(r.radius), f.Value(r.lightValues), f.Value(r.diffuse);
    f.Text(r.animation), f.Value(r.animationLoop);
    f.Value(r.tied), f.Text(r.tieTarget), f.Text(r.tieSocket);
    f.Text(r.fx);
    RawBlock(f, r.hasAction, r.action);
    RawBlock(f, r.hasDeath, r.death);
    RawBlock(f, r.hasLightControl, r.lightControl);
    RawBlock(f, r.hasBlinking, r.blinking);
    RawBlock(f, r.hasPaint, r.paint);
    RawBlock(f, r.hasPlotek, r.plotek);
    RawBlock(f, r.hasBezier, r.bezier);
    f.Value(r.hasSound);
    if (r.hasSound) f.Text(r.soundFile), f.Value(r.soundDistance), f.Text(r.soundVariable);
}

// ---- Writing ----------------------------------------------------------------------------------

void WriteObject(FILE* f, EObjectSlot& o) {
    ObjectRecord r;
    TakeObject(o, r);
    BinaryTransfer out(f, true);
    TransferRecord(out, r);
    if (ESkinMesh* skin = o.SkinMesh()) skin->SaveState(f);
    else if (o.Type == OT_MESH) g_RigidBodySimulation.SaveGame(&o, f);
    FileWrite(f, &kRecordEnd, sizeof kRecordEnd);
}

// One object's record, with its length before it.
bool WriteRecord(FILE* file, EObjectSlot& o) {
    plat::CreateDirectory("save");
    FILE* scratch = plat::OpenFile(kScratchFile, "wb");
    if (!scratch) return false;
    WriteObject(scratch, o);
    std::fclose(scratch);
    std::vector<char> bytes;
    const bool read = plat::ReadFileBytes(kScratchFile, bytes);
    plat::DeleteFile(kScratchFile);
    if (!read) return false;
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    FileWrite(file, &length, sizeof length);
    FileWrite(file, bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

// ---- Reading ----------------------------------------------------------------------------------

// Reads and drops n bytes, a block at a time, up to the end of the file; false when it ended first.
bool Skip(FILE* f, uint32_t n) {
    char block[4096];
    while (n > 0) {
        const uint32_t step = n < sizeof block ? n : static_cast<uint32_t>(sizeof block);
        if (std::fread(block, 1, step, f) != step) return false;
        n -= step;
    }
    return true;
}

bool ReadRecordHead(FILE* f, ObjectRecord& r) {
    BinaryTransfer in(f, false);
    TransferRecord(in, r);
    return FileReadComplete(f);
}

// The saved object in a new slot, with everything the record gives it.
void Restore(EEngine& engine, EObjectSlot* o, const ObjectRecord& r) {
    std::memcpy(o->pesel, r.pesel, sizeof o->pesel);
    std::memcpy(o->m_szName, r.name, sizeof o->m_szName);
    o->m_uFlags3 = r.flags3;
    engine.SetObjectTransform(o, r.position, r.orientation, false, true);
    if (o->Type != OT_LIGHT) engine.SetObjectScaling(o, r.scale);
    o->m_vStartPosition = r.startPosition;
    o->m_StartOrientation = r.startOrientation;
    o->m_iViewDistance = r.viewDistance;
    o->m_iSector = r.sector;
    o->m_bHidden = r.hidden != 0;
    o->m_bSpawned = r.spawned != 0;
    if (o->Type == OT_LIGHT) {
        o->m_fRadius = r.radius;
        std::memcpy(o->m_fLightValues, r.lightValues, sizeof o->m_fLightValues);
        o->m_vDiffuse = r.diffuse;
    }
    if (r.hasAction) engine.SetActionParams(o, &r.action);
    if (r.hasDeath) engine.SetDeathParams(o, &r.death);
    o->m_fHitPoints = r.hitPoints;
    o->m_bDead = r.dead != 0;
    if (r.hasLightControl) engine.SetLightControlParams(o, &r.lightControl);
    if (r.hasBlinking) engine.SetLightBlinking(o, &r.blinking);
    if (r.hasPaint) engine.SetTexturePaint(o, &r.paint);
    if (r.hasPlotek) engine.SetPlotek(o, &r.plotek);
    if (r.hasBezier) engine.SetBezierMovingParameters(o, &r.bezier);
    if (r.hasSound) engine.SetSoundParams(o, r.soundFile, r.soundDistance, r.soundVariable);
    engine.SetFX(o, r.fx);
    if (r.tied) engine.TieToSocket(o, true, r.tieTarget, r.tieSocket);
    if (r.animation[0]) engine.SetObjectAnimation(o, r.animation, r.animationLoop, 0);
}

// Reads the record that starts here (its length already read); false when the file is damaged
// past this record. An object that cannot be made is logged and its record passed over.
bool ReadRecord(EEngine& engine, FILE* f, uint32_t length) {
    const long start = std::ftell(f);
    ObjectRecord r;
    if (!ReadRecordHead(f, r)) return false;
    EObjectSlot* o = nullptr;
    if (engine.FindObjectByPesel(r.pesel)) {
        g_Console.PrintStr3("Juz jest obiekt PESEL! ", "\"", r.name);
    } else {
        o = engine.CreateObject(r.kind, r.fileName, r.flags, r.flags2, &r.position, nullptr);
        if (!o) g_Console.PrintStr2("Load: Nie powiodlo sie dodanie obiektu ", r.name);
    }
    if (o && o->Type == OT_MESH && !o->Object) {
        g_Console.Print("Engine.Load: OT_MESH nie ma h->Object");
        engine.DeleteObject(o);
        o = nullptr;
    }
    if (o) {
        Restore(engine, o, r);
        if (ESkinMesh* skin = o->SkinMesh()) skin->ReadState(f);
        else if (o->Type == OT_MESH) g_RigidBodySimulation.LoadGame(o, o->m_szName, f);
        uint32_t end = 0;
        FileRead(f, &end, sizeof end);
        const long used = std::ftell(f) - start;
        // The instance's state must end where the record says: anything else is damage.
        if (end == kRecordEnd && used == static_cast<long>(length)) return true;
        g_Console.PrintStr2("Engine.Load: damaged record of ", r.name);
        engine.DeleteObject(o);
        if (used > static_cast<long>(length) || std::fseek(f, start + static_cast<long>(length), SEEK_SET) != 0)
            return false;
        return true;
    }
    const long used = std::ftell(f) - start;
    return used <= static_cast<long>(length) && Skip(f, length - static_cast<uint32_t>(used));
}

}  // namespace

bool EEngine::SaveState(FILE* file) {
    if (!file) return false;
    FileWrite(file, kTag, sizeof kTag);
    FileWriteInt(file, kVersion);
    FileWriteFloat(file, m_fLevelTime);
    uint32_t count = 0;
    for (int i = 0; i < kSearchedSlots; ++i) count += m_Objects[i].m_bUsed;
    FileWrite(file, &count, sizeof count);
    for (int i = 0; i < kSearchedSlots; ++i)
        if (m_Objects[i].m_bUsed && !WriteRecord(file, m_Objects[i])) {
            g_Console.Print("ERROR: EEngine::SaveState could not write a record");
            return false;
        }
    const char* ambient = g_EngineObject.m_szAmbient[0] ? g_EngineObject.m_szAmbient : g_EngineObject.m_szPendingAmbient;
    FileWriteString(file, ambient);
    FileWriteFloat(file, g_EngineObject.m_fAmbientTarget);
    return !std::ferror(file);
}

bool EEngine::LoadState(FILE* file) {
    if (!file) return false;
    char tag[sizeof kTag] = {};
    int32_t version = 0;
    FileRead(file, tag, sizeof tag);
    FileReadInt(file, &version);
    if (std::memcmp(tag, kTag, sizeof tag) != 0 || version != kVersion) {
        g_Console.Print("ERROR: EEngine::LoadState: not an engine state file");
        return false;
    }
    float levelTime = 0;
    uint32_t count = 0;
    FileReadFloat(file, &levelTime);
    FileRead(file, &count, sizeof count);
    if (!FileReadComplete(file) || count > static_cast<uint32_t>(kSearchedSlots)) {
        g_Console.Print("ERROR: EEngine::LoadState: damaged state file");
        return false;
    }
    m_fLevelTime = levelTime;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        FileRead(file, &length, sizeof length);
        if (!FileReadComplete(file) || length > kMaxRecordBytes || !ReadRecord(*this, file, length)) {
            g_Console.Print("ERROR: EEngine::LoadState: damaged state file");
            return false;
        }
    }
    return LoadAmbientSound(file);
}

bool EEngine::LoadAmbientSound(FILE* file) {
    if (!file) return false;
    char name[EEngineObject::kSoundNameSize] = {};
    float volume = 0;
    FileReadString(file, name, sizeof name);
    FileReadFloat(file, &volume);
    if (!FileReadComplete(file)) return false;
    if (name[0]) g_EngineObject.SetAmbientSound(name, volume);
    else g_EngineObject.StopAmbientSound();
    return true;
}
