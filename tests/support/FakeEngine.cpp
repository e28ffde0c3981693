/*
 * Holds the one FakeEngine record and points every render hook at it through lambdas that capture
 * nothing, so a test sets fields before a call and reads them after. InstallFakeEngine resets the
 * record and installs the general hooks, then InstallEffectHooks adds the object, sound, explosion
 * and segment hooks. Objects reach the renderer as FakeObject entries of effectObjects, and Fake
 * casts the DrawVisibility pointers back to them.
 */
#include "support/FakeEngine.h"

#include "core/StringHelpers.h"
#include "render/RenderHooks.h"

namespace test {

FakeEngine g_FakeEngine;

namespace {

// The pointer must point at a FakeObject. The const_cast lets the setter hooks change the record
// behind a const pointer.
FakeObject* Fake(const DrawVisibility* object) {
    return static_cast<FakeObject*>(const_cast<DrawVisibility*>(object));
}

// A sound handle of the fake engine: any address that is not null.
SoundRecord* FakeSound() {
    // A function-local static gives every call the same non-null address, so all looping sounds
    // share one handle.
    static char sound;
    return reinterpret_cast<SoundRecord*>(&sound);
}

void InstallEffectHooks(RenderHooks& h) {
    h.worldName = [] { return g_FakeEngine.worldName.c_str(); };
    // The lookup ignores case, skips deleted objects and returns the first live match.
    h.findObject = [](const char* name) -> const DrawVisibility* {
        for (FakeObject& o : g_FakeEngine.effectObjects)
            if (!o.deleted && StrICmp(o.name.c_str(), name) == 0) return &o;
        return nullptr;
    };
    h.effectObject = [](const DrawVisibility* object, EffectObject& out) {
        // A null or deleted object reports failure and leaves out untouched.
        if (!object || Fake(object)->deleted) return false;
        out = Fake(object)->facts;
        return true;
    };
    h.objectSocket = [](const DrawVisibility* object, const char* socket, DV& position, EOrientation* orientation) {
        FakeObject* o = Fake(object);
        // A missing socket name also fails. Otherwise the socket lies at the object's current
        // position plus its offset: position (1,0,0) with offset (0,2,0) gives (1,2,0).
        if (!o || o->deleted || !o->sockets.count(socket)) return false;
        position = o->facts.position + o->sockets.at(socket);
        if (orientation) *orientation = o->facts.orientation;
        return true;
    };
    h.createEffectMesh = [](const char* file, uint32_t flags, uint32_t, const DV& position,
                            const EOrientation* orientation, const DV& scale) -> const DrawVisibility* {
        // effectObjects is a deque, so the returned pointer stays valid as more objects are added.
        // Mesh objects get an empty name, so findObject never returns them for a non-empty name.
        FakeObject& o = g_FakeEngine.AddObject("", position);
        o.file = file;
        o.m_uFlags = flags;
        o.scale = scale;
        if (orientation) o.facts.orientation = *orientation;
        return &o;
    };
    h.moveObject = [](const DrawVisibility* object, const DV& position) { Fake(object)->facts.position = position; };
    h.turnObject = [](const DrawVisibility* object, const EOrientation& o) { Fake(object)->facts.orientation = o; };
    h.scaleObject = [](const DrawVisibility* object, const DV& scale) { Fake(object)->scale = scale; };
    h.setObjectFlags = [](const DrawVisibility* object, uint32_t value, uint32_t mask) {
        FakeObject* o = Fake(object);
        // Only the bits in mask change. Flags 0b1010 with value 0b0101 and mask 0b0011 give
        // 0b1001.
        o->m_uFlags = (o->m_uFlags & ~mask) | (value & mask);
    };
    h.deleteObject = [](const DrawVisibility* object) {
        // The count rises on every call, even for an object not in effectObjects. A found object
        // is only marked deleted, never erased, so pointers to it stay valid.
        ++g_FakeEngine.deletedObjects;
        for (FakeObject& o : g_FakeEngine.effectObjects)
            if (&o == object) o.deleted = true;
    };
    h.applyExplosion = [](const DV& position, float strength) { g_FakeEngine.explosions.emplace_back(position, strength); };
    h.playSound3D = [](const char* file, const DV&, float) { g_FakeEngine.sounds.emplace_back(file); };
    h.startLoopingSound3D = [](const char* file, const DV&, float) {
        g_FakeEngine.sounds.emplace_back(file);
        return FakeSound();
    };
    h.releaseSound = [](SoundRecord*) { ++g_FakeEngine.releasedSounds; };
    h.effectSegment = [](const EffectSegment& query, EffectHit& hit) {
        g_FakeEngine.segments.push_back(query);
        // Every query is recorded before it is answered. With no segment function set, the hit
        // stays untouched and the query reports nothing hit.
        return g_FakeEngine.segment && g_FakeEngine.segment(query, hit);
    };
}

}  // namespace

FakeObject& FakeEngine::AddObject(const std::string& name, const DV& position) {
    FakeObject& o = effectObjects.emplace_back();
    o.name = name;
    o.facts.position = position;
    return o;
}

void InstallFakeEngine() {
    // The record is reset first, so nothing left by an earlier test reaches the new hooks.
    g_FakeEngine = FakeEngine{};
    RenderHooks& h = g_RenderHooks;
    h.quitOnError = [](const char* why) {
        g_FakeEngine.quitRequested = true;
        g_FakeEngine.quitReason = why;
    };
    h.menuActive = [] { return g_FakeEngine.menuActive; };
    h.cutscenePlaying = [] { return g_FakeEngine.cutscenePlaying; };
    h.engineFrame = [] { return g_FakeEngine.frame; };
    h.cameraPosition = [] { return g_FakeEngine.cameraPosition; };
    h.gameFrame = [] { return g_FakeEngine.gameFrame; };
    h.introRunning = [] { return g_FakeEngine.introRunning; };
    h.levelTime = [] { return g_FakeEngine.levelTime; };
    h.engineClock = [] { return g_FakeEngine.engineClock; };
    h.objectTable = [] { return g_FakeEngine.objects; };
    h.setCameraFarZ = [](float distance) { g_FakeEngine.cameraFarZ = distance; };
    h.setClearColour = [](uint32_t colour) { g_FakeEngine.clearColour = colour; };
    h.createSkyDome = [](const char*) { return g_FakeEngine.skyDome; };
    h.objectLightSet = [](const DrawVisibility* object) { return Fake(object)->lightSet; };
    InstallEffectHooks(h);
}

}  // namespace test
