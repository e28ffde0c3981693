/*
 * Implements the recording backend around one process-wide NullScript, made on first use. The
 * system and each device take their scripted answers from it and append to its records. Creation
 * of resources fails as often as the script's counters say, then falls through to the base Device.
 * Nothing is drawn: every target is taken to hold the last clear colour, and screen-space draws
 * can be reduced to the rectangle and texture span they cover.
 */
#include "platform/gfx/NullSystem.h"

#include "platform/gfx/VertexDeclaration.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace gfx {

NullScript& NullBackend() {
    static NullScript script;
    return script;
}

// The same static object is overwritten with defaults, so references already taken to it stay
// valid.
void ResetNullBackend() { NullBackend() = NullScript{}; }

std::unique_ptr<System> CreateNullSystem() {
    if (NullBackend().systemUnavailable) return nullptr;
    return std::make_unique<NullSystem>();
}

namespace {

// Adds to one of the backend's records while it has room.
template <class Log, class... Args>
void Keep(Log& log, Args&&... args) {
    // Entries past the cap are dropped, so the first kMaxRecords stay.
    if (log.size() < NullScript::kMaxRecords) log.emplace_back(std::forward<Args>(args)...);
}

void Record(const char* call) { Keep(NullBackend().calls, call); }

// Takes the next scripted answer, if any.
// Counts down a scripted number of failures; true when this call fails.
bool ScriptedFailure(int& failures) {
    // A negative count behaves like zero.
    if (failures <= 0) return false;
    --failures;
    return true;
}

// Leaves answer untouched when nothing is scripted, so each caller sets its default first.
bool NextScripted(std::deque<Result>& answers, Result& answer) {
    if (answers.empty()) return false;
    answer = answers.front();
    answers.pop_front();
    return true;
}

}  // namespace

NullDevice::NullDevice(const PresentParameters& parameters, uint32_t behaviourFlags)
    : Device(parameters, behaviourFlags, NullBackend().caps) {}

Result NullDevice::TestCooperativeLevel() {
    // With nothing scripted, m_state is kept, so the device stays in the last state answered.
    NextScripted(NullBackend().cooperativeLevels, m_state);
    return m_state;
}

Result NullDevice::ResetDevice(const PresentParameters& parameters) {
    Record("Reset");
    // A device that is still lost cannot be reset yet.
    if (m_state == ERR_DEVICELOST) return ERR_DEVICELOST;
    Result result = OK;
    NextScripted(NullBackend().resetResults, result);
    // A reset scripted as lost also marks the device lost, so later resets are refused until
    // TestCooperativeLevel is scripted back out of it.
    if (result == ERR_DEVICELOST) m_state = ERR_DEVICELOST;
    if (Failed(result)) return result;
    // The new parameters are kept only on success.
    m_parameters = parameters;
    m_state = OK;
    return OK;
}

std::unique_ptr<VertexBuffer> NullDevice::MakeVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                                           Pool pool) {
    if (ScriptedFailure(NullBackend().vertexBufferFailures)) return nullptr;
    return Device::MakeVertexBuffer(length, usage, fvf, pool);
}

std::unique_ptr<Texture> NullDevice::MakeTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                                 Format format, Pool pool) {
    if (ScriptedFailure(NullBackend().textureFailures)) return nullptr;
    return Device::MakeTexture(width, height, levels, usage, format, pool);
}

std::unique_ptr<Surface> NullDevice::MakeDepthStencilSurface(uint32_t width, uint32_t height, Format format) {
    if (ScriptedFailure(NullBackend().depthSurfaceFailures)) return nullptr;
    return Device::MakeDepthStencilSurface(width, height, format);
}

void NullDevice::ApplyRenderState(RenderState state, uint32_t value) {
    Keep(NullBackend().renderStates, state, value);
}

Result NullDevice::ReadTarget(const Surface& renderTarget, Surface& destination) {
    Record("GetRenderTargetData");
    auto* pixels = reinterpret_cast<uint32_t*>(destination.Pixels());
    // Every destination pixel gets the last clear colour as four bytes, whatever the source target
    // holds.
    std::fill_n(pixels, size_t{destination.Width()} * destination.Height(), m_clearColour);
    return OK;
}

void NullDevice::WriteBackBuffer(int32_t, int32_t, uint32_t, uint32_t, const uint32_t*, uint32_t) {
    Record("UpdateSurface");
}

void NullDevice::Draw(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    Record("DrawPrimitive");
    if (NullBackend().recordScreenDraws) RecordScreenDraw(type, startVertex, primitiveCount);
}

void NullDevice::RecordScreenDraw(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    const uint32_t fvf = GetFVF();
    const auto* buffer = dynamic_cast<const VertexBuffer*>(Bound(ResourceLedger::SLOT_STREAM));
    // Only pre-transformed vertices with a bound stream and a nonzero stride leave a record.
    if ((fvf & 0x00E) != FVF_XYZRHW || !buffer || StreamStride() == 0) return;
    // A list takes three vertices per triangle; any other type takes primitiveCount + 2, so two
    // triangles are 6 vertices in a list and 4 otherwise.
    const uint32_t count = type == PT_TRIANGLELIST ? 3 * primitiveCount : primitiveCount + 2;
    // Texture coordinates follow 16 bytes of position, plus 4 bytes when FVF_DIFFUSE is set and 4
    // more when 0x080 is set; with diffuse alone they start at byte 20.
    const uint32_t texcoords = 16 + ((fvf & FVF_DIFFUSE) ? 4 : 0) + ((fvf & 0x080) ? 4 : 0);
    const bool textured = (fvf >> FVF_TEXCOUNT_SHIFT & 0xF) > 0;
    const size_t first = StreamOffset() + size_t{startVertex} * StreamStride();
    // A draw reaching past the buffer's length is not recorded.
    if (first + size_t{count} * StreamStride() > buffer->Length()) return;
    // The bounds start inverted so that the first vertex sets them, and aligned starts true so
    // that any corner can clear it.
    ScreenDraw d{1e30f, 1e30f, -1e30f, -1e30f, BoundTexture(0), 1e30f, 1e30f, -1e30f, -1e30f, true};
    if (count > 0 && (fvf & FVF_DIFFUSE)) std::memcpy(&d.colour, buffer->Data() + first + 16, 4);
    struct Corner {
        float x, y, u, v;
    };
    std::vector<Corner> corners;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* vertex = buffer->Data() + first + size_t{i} * StreamStride();
        Corner c{};
        std::memcpy(&c.x, vertex, 4);
        std::memcpy(&c.y, vertex + 4, 4);
        // Untextured corners keep u and v at zero, giving a span of 0 to 0.
        if (textured) {
            std::memcpy(&c.u, vertex + texcoords, 4);
            std::memcpy(&c.v, vertex + texcoords + 4, 4);
        }
        d.left = std::min(d.left, c.x), d.right = std::max(d.right, c.x);
        d.top = std::min(d.top, c.y), d.bottom = std::max(d.bottom, c.y);
        d.uLeft = std::min(d.uLeft, c.u), d.uRight = std::max(d.uRight, c.u);
        d.vTop = std::min(d.vTop, c.v), d.vBottom = std::max(d.vBottom, c.v);
        corners.push_back(c);
    }
    // One rectangle: every corner at one of its ends, with the matching end of the coordinates.
    for (const Corner& c : corners) {
        const bool atLeft = c.x == d.left, atTop = c.y == d.top;
        d.aligned = d.aligned && (atLeft || c.x == d.right) && (atTop || c.y == d.bottom) &&
                    c.u == (atLeft ? d.uLeft : d.uRight) && c.v == (atTop ? d.vTop : d.vBottom);
    }
    // Only six vertices, such as two list triangles, count as one rectangle; a four-vertex strip
    // is never aligned.
    d.aligned = d.aligned && count == 6;
    Keep(NullBackend().screenDraws, d);
}

void NullDevice::DrawIndexed(PrimitiveType, int32_t, uint32_t, uint32_t, uint32_t instances) {
    Record("DrawIndexedPrimitive");
    Keep(NullBackend().drawnInstances, instances);
}

Result NullDevice::Clear(uint32_t flags, uint32_t colour, float, uint32_t) {
    Record("Clear");
    // Depth- or stencil-only clears leave the colour as it was.
    if (flags & CLEAR_TARGET) m_clearColour = colour;
    return OK;
}

Result NullDevice::BeginScene() {
    Record("BeginScene");
    // The call is recorded before the check, so refused calls appear in the record too.
    if (m_inScene) return ERR_INVALIDCALL;
    m_inScene = true;
    return OK;
}

Result NullDevice::EndScene() {
    Record("EndScene");
    if (!m_inScene) return ERR_INVALIDCALL;
    m_inScene = false;
    return OK;
}

Result NullDevice::Present() {
    Record("Present");
    if (m_inScene) return ERR_INVALIDCALL;
    // Any state other than OK, not only a lost one, makes Present answer lost.
    return m_state == OK ? OK : ERR_DEVICELOST;
}

Result NullDevice::ReadBackBuffer(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t* argb) {
    if (!argb || x + width > m_parameters.backBufferWidth || y + height > m_parameters.backBufferHeight)
        return ERR_INVALIDCALL;
    // Rows are packed tightly, width pixels each, with no pitch.
    for (uint32_t i = 0; i < width * height; ++i) argb[i] = m_clearColour;
    return OK;
}

Result NullSystem::GetAdapterDisplayMode(DisplayMode& mode) {
    if (NullBackend().displayModeFails) return ERR_NOTAVAILABLE;
    // A fixed mode, independent of the scripted mode list.
    mode = DisplayMode{1024, 768, 60, FMT_X8R8G8B8};
    return OK;
}

Result NullSystem::GetAdapterIdentifier(AdapterIdentifier& identifier) {
    identifier = {"null", "Recording device"};
    return OK;
}

uint32_t NullSystem::GetAdapterModeCount(Format format) {
    uint32_t count = 0;
    for (const DisplayMode& m : NullBackend().displayModes) count += m.format == format;
    return count;
}

Result NullSystem::EnumAdapterModes(Format format, uint32_t index, DisplayMode& mode) {
    for (const DisplayMode& m : NullBackend().displayModes) {
        if (m.format != format) continue;
        // The index counts only modes of the asked format: index 1 of FMT_X8R8G8B8 gives 800 by
        // 600 with the default list.
        if (index-- == 0) {
            mode = m;
            return OK;
        }
    }
    return ERR_INVALIDCALL;
}

Result NullSystem::CheckDeviceFormat(Format, uint32_t, Format format) {
    return NullBackend().unsupportedFormats.count(format) ? ERR_NOTAVAILABLE : OK;
}

Result NullSystem::CheckDepthStencilMatch(Format, Format, Format depthFormat) {
    return NullBackend().unmatchedDepthFormats.count(depthFormat) ? ERR_NOTAVAILABLE : OK;
}

Result NullSystem::CreateDevice(plat::WindowHandle, uint32_t behaviourFlags, const PresentParameters& parameters,
                                std::unique_ptr<Device>& device) {
    Record("CreateDevice");
    // Flags are kept even for creations that then fail.
    NullBackend().createFlags.push_back(behaviourFlags);
    if (NullBackend().createFailures > 0) {
        --NullBackend().createFailures;
        return ERR_NOTAVAILABLE;
    }
    device = std::make_unique<NullDevice>(parameters, behaviourFlags);
    return OK;
}

}  // namespace gfx
