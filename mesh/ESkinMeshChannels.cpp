// The animation channels of a skinned instance: starting and blending clips, the state machine,
// and the per-frame advance and evaluation of channel 0.
#include <algorithm>
#include <cstdio>

#include "core/CoreHooks.h"
#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/FrameFacts.h"
#include "core/StringHelpers.h"
#include "mesh/ESkinMesh.h"
#include "mesh/ESkinMeshMgr.h"
#include "mesh/MeshHooks.h"

namespace {

// An owner of this class returns from UpdateAnimation before any blending or sampling.
constexpr uint32_t kClassNeverAnimated = 1024;
// Owners of these classes stop animating after game frame kStopFrame unless their flags contain
// kFlagKeepsAnimating.
constexpr uint32_t kClassesStoppingLate[] = {256, 64};
constexpr uint32_t kStopFrame = 350;
constexpr uint32_t kFlagKeepsAnimating = 0x1;

}  // namespace

const strSkinMeshAnimation* ESkinMesh::Clip(int index) const {
    // Out-of-range indexes, including the -1 of a failed lookup, and a missing model give null.
    if (!m_pSkinMeshBase || index < 0 || index >= m_pSkinMeshBase->m_iNumAnimations) return nullptr;
    return m_pSkinMeshBase->m_tAnimations[index];
}

int ESkinMesh::FindAnimationAndLoadIfNotPresent(const char* name) {
    ESkinMeshBase* base = m_pSkinMeshBase;
    // An empty name (a scene's or an action's clip left blank) asks for no clip.
    if (!base || !name || !*name) return -1;
    // Lookup order: a loaded slot, then the refused set, then the model's own folder, then the
    // common set; any other name is refused.
    int slot = base->FindAnimation(name);
    // A refused name returns FindAnimation's -1 at once, with no loading and no message.
    if (slot >= 0 || base->Refuses(name)) return slot;
    if (base->HasAnimationName(name)) {
        if (base->LoadOwnAnimation(name) < 0) return -1;
        // Every live instance re-resolves its link fields after the load, because the new clip is
        // in the model they share.
        for (ESkinMesh* instance : LiveInstances()) instance->ResolveLinkFields();
        slot = base->FindAnimation(name);
        // The slot is read again from the model; a miss is only logged and gives -1.
        if (slot < 0) g_Console.Print("FATAL INTERNAL ERROR in FindAnimationAndLoadIfNotPresent(): #1");
        return slot;
    }
    if (g_SkinMeshMgr.IsCommonName(name)) {
        // A clip that cannot be loaded has been said by the cache.
        if (!g_SkinMeshMgr.LoadAnimationToCommonCache(name)) return -1;
        slot = base->FindAnimation(name);
        if (slot < 0) g_Console.Print("FATAL INTERNAL ERROR in FindAnimationAndLoadIfNotPresent(): #2");
        return slot;
    }
    // Refused and reported here, so later requests for the name stop at Refuses above.
    base->RefuseMissingClip(name);
    return -1;
}

void ESkinMesh::StartChannel(int channel, int clip, const char* name, bool loop) {
    strAnimPlayingParams& c = m_AnimPlayingParams[channel];
    // The channel is reset to defaults first, so time, blend and finished state from the previous
    // clip do not carry over.
    c = strAnimPlayingParams{};
    // The mask mode is the channel number itself.
    c.uMaskMode = static_cast<uint32_t>(channel);
    c.iAktAnim = clip;
    c.bLoop = loop ? 1 : 0;
    CopyBounded(c.szName, name);
}

void ESkinMesh::SetAnimation(const char* name, bool loop) {
    const int clip = FindAnimationAndLoadIfNotPresent(name);
    // An unknown or refused name leaves every channel as it was.
    if (clip < 0) return;
    // A hard set idles every other channel and plays channel 0 at once, with no blend.
    for (int j = 1; j < kChannels; ++j) m_uChannelState[j] = CHANNEL_IDLE;
    StartChannel(0, clip, name, loop);
    m_uChannelState[0] = CHANNEL_PLAYING;
}

void ESkinMesh::BlendToAnimation(const char* name, bool loop, float blendTime) { BlendChannel(0, name, loop, blendTime); }

void ESkinMesh::BlendChannel(int channel, const char* name, bool loop, float blendTime) {
    const int clip = FindAnimationAndLoadIfNotPresent(name);
    if (clip < 0) return;
    StartChannel(channel, clip, name, loop);
    strAnimPlayingParams& c = m_AnimPlayingParams[channel];
    // Total and remaining blend time both start at blendTime; AdvanceBlend counts the remaining
    // time down.
    c.dBlendTime = c.dBlendLeft = blendTime;
    m_uChannelState[channel] = CHANNEL_BLENDING;
    // Blending channel 0 idles the other channels, as SetAnimation does.
    if (channel == 0)
        for (int j = 1; j < kChannels; ++j) m_uChannelState[j] = CHANNEL_IDLE;
    // From where every node stands now to the clip's first pose.
    for (strNode& n : m_pNodes) {
        n.vFromT = n.vT;
        n.qFrom = n.qR;
        n.vFromS = n.vS;
    }
    // The clip is sampled at the channel's reset time into the link fields, which become the blend
    // targets.
    ResetLinkFields();
    SampleAnimation(*Clip(clip), c);
    for (strNode& n : m_pNodes) {
        // On channels other than 0 only nodes whose mask bit for that channel is set get a new
        // target; the others keep the target they had.
        if (channel != 0 && !n.bMask[channel - 1]) continue;
        const strLinkField* f = n.pLinkField;
        // A node without a link field blends toward zero translation, the default rotation and
        // unit scale.
        n.vToT = f ? f->vTranslation : DV{};
        n.qTo = f ? f->qRotation : pmath::Quaternion{};
        n.vToS = f ? f->vScale : DV{1.0f, 1.0f, 1.0f};
    }
}

bool ESkinMesh::IsAnimationFinished() const {
    // Unused and idle channels count as finished, playing ones report bFinished, and any other
    // state, blending among them, counts as unfinished.
    switch (m_uChannelState[0]) {
        case CHANNEL_NONE:
        case CHANNEL_IDLE: return true;
        case CHANNEL_PLAYING:
        case CHANNEL_PLAYING_ALT: return m_AnimPlayingParams[0].bFinished != 0;
        default: return false;
    }
}

void ESkinMesh::ResolveChannels() {
    // Slot indexes are looked up again by name, so a channel follows its clip when slots change; a
    // name no longer found gives -1.
    for (strAnimPlayingParams& c : m_AnimPlayingParams)
        if (c.szName[0] && m_pSkinMeshBase) c.iAktAnim = m_pSkinMeshBase->FindAnimation(c.szName);
}

void ESkinMesh::Pose(strNode& node, const DV& t, const pmath::Quaternion& r, const DV& s) {
    node.vT = t;
    node.qR = r;
    node.vS = s;
    // The matrix is rebuilt from the same scale, rotation and translation, so the parts and mLocal
    // agree after every Pose.
    node.mLocal = pmath::MatrixFromTransformation(s, r, t);
}

void ESkinMesh::UpdateAnimation() {
    if (!m_bCreated || !g_Settings.m_bUpdateModels || g_Settings.m_bGamePause || !m_hObject) return;
    m_dFrameDelta = g_FrameFacts.frameTime;
    const uint32_t ownerClass = g_MeshHooks.ownerClass(m_hObject);
    if (ownerClass == kClassNeverAnimated) return;
    // An owner of class 64 stops at game frame 351 unless its flags contain bit 0x1.
    if (std::find(std::begin(kClassesStoppingLate), std::end(kClassesStoppingLate), ownerClass) !=
            std::end(kClassesStoppingLate) &&
        g_CoreHooks.gameFrame() > kStopFrame && !(g_MeshHooks.ownerFlags(m_hObject) & kFlagKeepsAnimating))
        return;
    // Blending runs first; if the blend ends this frame the state becomes playing and
    // EvaluateChannel0 samples the clip in the same call.
    AdvanceBlend();
    EvaluateChannel0();
    // Set whenever this point is reached, even if neither step changed a node.
    m_bPoseChanged = 1;
    ++s_uPosesEvaluated;
}

void ESkinMesh::AdvanceBlend() {
    if (m_uChannelState[0] != CHANNEL_BLENDING) return;
    strAnimPlayingParams& c = Channel0();
    // Remaining time falls by frame time scaled by the global skin-mesh speed.
    c.dBlendLeft -= m_dFrameDelta * g_Settings.m_fSkinMeshSpeed;
    // Once time runs out the channel switches to playing from time 0.
    if (c.dBlendLeft < 0.0) {
        m_uChannelState[0] = CHANNEL_PLAYING;
        c.dBlendLeft = 0.0;
        c.dTime = 0.0;
        return;
    }
    // w is the part of the blend done: dBlendTime 0.5 and dBlendLeft 0.2 give w 0.6; a zero blend
    // time gives w 0, the start pose.
    const float w =
        c.dBlendTime > 0.0 ? std::clamp(static_cast<float>(1.0 - c.dBlendLeft / c.dBlendTime), 0.0f, 1.0f) : 0.0f;
    for (strNode& n : m_pNodes)
        Pose(n, n.vFromT + (n.vToT - n.vFromT) * w, pmath::Slerp(n.qFrom, n.qTo, w), n.vFromS + (n.vToS - n.vFromS) * w);
    // Node 0 also takes the clip's description rotation, as in EvaluateChannel0.
    if (const strSkinMeshAnimation* clip = Clip(c.iAktAnim)) m_pNodes[0].mLocal = m_pNodes[0].mLocal * clip->mDescRotation;
}

void ESkinMesh::EvaluateChannel0() {
    const uint32_t state = m_uChannelState[0];
    // Only playing and hold states are sampled; a hold keeps its time, since only the playing
    // state advances it.
    if (state != CHANNEL_PLAYING && state != CHANNEL_HOLD) return;
    strAnimPlayingParams& c = Channel0();
    const strSkinMeshAnimation* clip = Clip(c.iAktAnim);
    if (!clip) return;
    // With time advance off, the channel uses the external time and a zero step.
    if (!m_bAdvanceTime) {
        c.dStep = 0.0;
        c.dTime = m_dExternalTime;
    } else if (state == CHANNEL_PLAYING) {
        // Step is frame time times global speed times the clip's description value: 0.02 s, speed
        // 1 and value 30 advance the clip by 0.6.
        c.dStep = m_dFrameDelta * g_Settings.m_fSkinMeshSpeed * clip->dDescValue;
        c.dTime += c.dStep;
    }
    ResetLinkFields();
    SampleAnimation(*clip, c);
    // A node with a link field takes the sampled pose; otherwise it takes its loaded matrix when
    // m_uDefaultPose is set, or the identity pose when not.
    for (strNode& n : m_pNodes) {
        if (const strLinkField* f = n.pLinkField) {
            n.mLocal = f->mLocal;
            n.vT = f->vTranslation;
            n.qR = f->qRotation;
            n.vS = f->vScale;
        } else if (m_uDefaultPose) {
            n.mLocal = n.mLoad;
        } else {
            Pose(n, {}, {}, {1.0f, 1.0f, 1.0f});
        }
    }
    // The description rotation is multiplied after node 0's sampled local matrix.
    m_pNodes[0].mLocal = m_pNodes[0].mLocal * clip->mDescRotation;
}
