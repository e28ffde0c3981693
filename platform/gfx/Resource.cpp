/*
 * Implements device resources and their CPU-side copies. Each resource registers with the shared
 * ledger when it is built and unregisters when it is destroyed, keeping the device's count of
 * default-pool resources and clearing any binding slot that points at it. Buffers and lockable
 * textures hand out their own CPU copy on a lock. The matching unlock passes the locked range, or
 * the whole level, to a virtual upload hook that derived classes fill in. Texture-level surfaces
 * are separate resources that point back at their texture.
 */
#include "platform/gfx/Resource.h"

#include <algorithm>
#include <utility>

namespace gfx {

namespace {
// Starts at 1, so no resource is ever given serial 0; each constructed resource takes the next
// value.
uint64_t g_nextSerial = 1;
}  // namespace

Resource::Resource(std::shared_ptr<ResourceLedger> ledger, Pool pool)
    : m_ledger(std::move(ledger)), m_pool(pool), m_serial(g_nextSerial++) {
    // The destructor undoes this for the same pool. The count therefore tracks live default-pool
    // resources of this ledger, texture-level surfaces included.
    if (m_pool == POOL_DEFAULT) ++m_ledger->liveDefaultPool;
}

Resource::~Resource() {
    if (m_pool == POOL_DEFAULT) --m_ledger->liveDefaultPool;
    // Every slot of the device still holding this resource is emptied, whatever kind of binding it
    // is. The ledger is shared, so it is still valid here even after the device is gone.
    for (const Resource*& slot : m_ledger->bound)
        if (slot == this) slot = nullptr;
}

Buffer::Buffer(std::shared_ptr<ResourceLedger> ledger, Pool pool, uint32_t length, uint32_t usage)
    : Resource(std::move(ledger), pool), m_data(length), m_usage(usage) {}

Result Buffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    // offset may equal the length. With size 0 that locks an empty range, and Unlock then uploads
    // nothing.
    if (!data || m_locked || offset > m_data.size()) return ERR_INVALIDCALL;
    // Example: length 100, offset 40, size 0 gives size 60.
    if (size == 0) size = static_cast<uint32_t>(m_data.size()) - offset;
    // Written as a subtraction so offset + size cannot overflow. With length 100 and offset 40, a
    // size of 70 is refused because 70 > 60.
    if (size > m_data.size() - offset) return ERR_INVALIDCALL;
    m_locked = true;
    // A read-only lock leaves the copy clean, so Unlock sends nothing to the backend.
    m_dirty = (flags & LOCK_READONLY) == 0;
    m_lockFlags = flags;
    m_lockOffset = offset;
    m_lockSize = size;
    *data = m_data.data() + offset;
    return OK;
}

Result Buffer::Unlock() {
    if (!m_locked) return ERR_INVALIDCALL;
    m_locked = false;
    // Uploads only the range that was locked, with the flags of that lock, after the lock flag is
    // already cleared.
    if (m_dirty && m_lockSize > 0) Upload(m_lockOffset, m_lockSize, m_lockFlags);
    return OK;
}

VertexBuffer::VertexBuffer(std::shared_ptr<ResourceLedger> ledger, Pool pool, uint32_t length, uint32_t usage,
                           uint32_t fvf)
    : Buffer(std::move(ledger), pool, length, usage), m_fvf(fvf) {}

IndexBuffer::IndexBuffer(std::shared_ptr<ResourceLedger> ledger, Pool pool, uint32_t length, uint32_t usage,
                         IndexFormat format)
    : Buffer(std::move(ledger), pool, length, usage), m_format(format) {}

uint32_t FullMipChain(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    // Counts halvings of the larger side until it reaches 1. For 64 x 16 the side goes 64, 32, 16,
    // 8, 4, 2, which is six steps, so the result is 7 levels.
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

// A level count of 0 asks for the full chain, and a larger count is cut down to it. A 64 x 16
// texture asked for 10 levels gets 7.
BaseTexture::BaseTexture(std::shared_ptr<ResourceLedger> ledger, Pool pool, ResourceType type, uint32_t width,
                         uint32_t height, uint32_t levels, uint32_t usage, Format format)
    : Resource(std::move(ledger), pool),
      m_type(type),
      m_width(width),
      m_height(height),
      m_levels(levels == 0 ? FullMipChain(width, height) : std::min(levels, FullMipChain(width, height))),
      m_usage(usage),
      m_format(format) {
    // Render targets and depth-stencil textures get no copies, so m_copies stays empty and every
    // lock, unlock and LevelData call on them fails or returns null.
    if (IsRenderTarget() || (usage & USAGE_DEPTHSTENCIL)) return;
    for (uint32_t face = 0; face < Faces(); ++face)
        for (uint32_t level = 0; level < m_levels; ++level)
            m_copies.emplace_back(LevelBytes(format, LevelWidth(level), LevelHeight(level)));
    m_lockedLevels.assign(m_copies.size(), false);
}

// The shift clamps to 1, so small levels never reach 0. A width of 10 gives 5, 2, 1, 1 for levels
// 1 to 4.
uint32_t BaseTexture::LevelWidth(uint32_t level) const { return std::max(1u, m_width >> level); }
uint32_t BaseTexture::LevelHeight(uint32_t level) const { return std::max(1u, m_height >> level); }

Result BaseTexture::LockFace(uint32_t face, uint32_t level, LockedRect& rect) {
    // Same face-major index as the copies. On a cube with 3 levels, face 2 level 1 is copy 7.
    size_t index = size_t{face} * m_levels + level;
    // Each face-level pair can hold only one lock, so locking it twice fails until it is unlocked.
    if (m_copies.empty() || face >= Faces() || level >= m_levels || m_lockedLevels[index]) return ERR_INVALIDCALL;
    m_lockedLevels[index] = true;
    rect.bits = m_copies[index].data();
    // The pitch comes from the format and the level width, so rows are laid out as LevelPitch
    // says.
    rect.pitch = static_cast<int32_t>(LevelPitch(m_format, LevelWidth(level)));
    return OK;
}

Result BaseTexture::UnlockFace(uint32_t face, uint32_t level) {
    size_t index = size_t{face} * m_levels + level;
    if (m_copies.empty() || face >= Faces() || level >= m_levels || !m_lockedLevels[index]) return ERR_INVALIDCALL;
    m_lockedLevels[index] = false;
    // The whole level is sent again, whatever part of it the caller changed.
    UploadLevel(face, level, m_copies[index].data());
    return OK;
}

const uint8_t* BaseTexture::LevelData(uint32_t face, uint32_t level) const {
    if (m_copies.empty() || face >= Faces() || level >= m_levels) return nullptr;
    return m_copies[size_t{face} * m_levels + level].data();
}

Result BaseTexture::GenerateMipSubLevels(uint32_t firstMissing) {
    // Level 0 has no level above it, so it cannot be generated, and render targets have no mip
    // hook here.
    if (firstMissing == 0 || firstMissing > m_levels || IsRenderTarget()) return ERR_INVALIDCALL;
    // firstMissing equal to the level count is accepted and does nothing.
    if (firstMissing < m_levels) GenerateLevels(firstMissing);
    return OK;
}

Texture::Texture(std::shared_ptr<ResourceLedger> ledger, Pool pool, uint32_t width, uint32_t height,
                 uint32_t levels, uint32_t usage, Format format)
    : BaseTexture(std::move(ledger), pool, RTYPE_TEXTURE, width, height, levels, usage, format) {}

Result Texture::GetSurfaceLevel(uint32_t level, std::unique_ptr<Surface>& surface) {
    if (level >= GetLevelCount()) return ERR_INVALIDCALL;
    // The surface gets the texture's ledger and pool and keeps a pointer to this texture. As a
    // resource of its own, it also counts as a live default-pool resource while it exists.
    surface = std::make_unique<Surface>(Ledger(), GetPool(), Surface::Kind::TextureLevel, LevelWidth(level),
                                        LevelHeight(level), GetFormat(), this, level);
    return OK;
}

CubeTexture::CubeTexture(std::shared_ptr<ResourceLedger> ledger, Pool pool, uint32_t edge, uint32_t levels,
                         uint32_t usage, Format format)
    : BaseTexture(std::move(ledger), pool, RTYPE_CUBETEXTURE, edge, edge, levels, usage, format) {}

Surface::Surface(std::shared_ptr<ResourceLedger> ledger, Pool pool, Kind kind, uint32_t width, uint32_t height,
                 Format format, const Resource* target, uint32_t level)
    : Resource(std::move(ledger), pool),
      m_kind(kind),
      m_width(width),
      m_height(height),
      m_format(format),
      m_target(target),
      m_level(level) {
    // Only system-memory surfaces own pixels, tightly packed. The product is computed in size_t.
    if (kind == Kind::SystemMemory) m_pixels.resize(size_t{width} * height * BytesPerTexel(format));
}

Result Surface::LockRect(LockedRect& rect, uint32_t flags) {
    if (m_kind != Kind::SystemMemory) return ERR_INVALIDCALL;
    rect.bits = m_pixels.data();
    // Rows are tightly packed, matching the buffer size allocated in the constructor.
    rect.pitch = static_cast<int32_t>(m_width * BytesPerTexel(m_format));
    return OK;
}

}  // namespace gfx
