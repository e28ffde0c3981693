/*
 * Turns a line-based effect file into an EffectDesc and runs the result against a Device.
 * CreateEffectFromFile reads and strips the file, ParseEffect fills the parameters, techniques and
 * passes, and Device::MakeEffect builds the effect. An Effect keeps every parameter value as
 * floats, and its handles are the addresses of its Parameter and Technique entries, which the
 * shown code fills only in the constructor. A draw follows Begin, then BeginPass, CommitChanges
 * after any Set calls, EndPass and End. BeginPass pushes the pass's render states, program,
 * textures and parameters to the device in that order.
 */
#include "platform/gfx/Effect.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/os/Files.h"

namespace gfx {
namespace {

// Maps a type word to its kind and shape: scalars are 1x1, vectors one row of n columns, matrices
// rows by columns.
struct TypeName {
    const char* name;
    ParamType type;
    uint32_t rows, columns;
};

// ParseParameter scans the whole table and keeps the last match, but the names are distinct, so at
// most one entry matches.
constexpr TypeName kTypes[] = {
    {"bool", ParamType::Bool, 1, 1},          {"int", ParamType::Int, 1, 1},
    {"float", ParamType::Float, 1, 1},        {"float2", ParamType::Float, 1, 2},
    {"float3", ParamType::Float, 1, 3},       {"float4", ParamType::Float, 1, 4},
    {"float3x3", ParamType::Float, 3, 3},     {"float4x4", ParamType::Float, 4, 4},
    {"texture2d", ParamType::Texture2D, 1, 1}, {"texturecube", ParamType::TextureCube, 1, 1},
};

struct StateName {
    const char* name;
    RenderState state;
};

// Render-state names that @state accepts; any other state must be written as its plain number
// below RS_COUNT.
constexpr StateName kStates[] = {
    {"ZENABLE", RS_ZENABLE},           {"ZWRITEENABLE", RS_ZWRITEENABLE},   {"ZFUNC", RS_ZFUNC},
    {"CULLMODE", RS_CULLMODE},         {"ALPHABLENDENABLE", RS_ALPHABLENDENABLE},
    {"SRCBLEND", RS_SRCBLEND},         {"DESTBLEND", RS_DESTBLEND},         {"BLENDOP", RS_BLENDOP},
    {"ALPHATESTENABLE", RS_ALPHATESTENABLE}, {"ALPHAREF", RS_ALPHAREF},     {"ALPHAFUNC", RS_ALPHAFUNC},
    {"FILLMODE", RS_FILLMODE},
};

// Must be non-empty, must not start with a digit, and may hold only letters, digits and
// underscores: "_x1" passes, "1x" and "a-b" fail.
bool ValidIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// "name[8]" gives name and 8; "name" gives 0 elements.
bool SplitArray(const std::string& word, std::string& name, uint32_t& elements) {
    // With no '[', substr(0, npos) keeps the whole word as the name.
    size_t open = word.find('[');
    elements = 0;
    name = word.substr(0, open);
    if (open == std::string::npos) return ValidIdentifier(name);
    if (word.back() != ']') return false;
    // strtol stops at ']', so "weights[8]" gives 8, while "weights[]" and "weights[x]" give 0 and
    // are refused, like anything above 1024.
    long n = std::strtol(word.c_str() + open + 1, nullptr, 10);
    if (n <= 0 || n > 1024) return false;
    elements = static_cast<uint32_t>(n);
    return ValidIdentifier(name);
}

// Reads the rest of an "@param" line as type, name or name[n], and then a sampler unit for
// textures or an optional "block" for the rest.
bool ParseParameter(std::istringstream& words, EffectDesc& desc, std::string& error) {
    std::string typeWord, nameWord;
    words >> typeWord >> nameWord;
    const TypeName* type = nullptr;
    for (const TypeName& t : kTypes)
        if (typeWord == t.name) type = &t;
    // The comma operator stores the message and then returns false, the error idiom used
    // throughout this parser.
    if (!type) return error = "unknown type " + typeWord, false;
    EffectParameterDesc p;
    if (!SplitArray(nameWord, p.name, p.elements)) return error = "bad parameter name " + nameWord, false;
    p.type = type->type;
    p.rows = type->rows;
    p.columns = type->columns;
    if (p.type == ParamType::Texture2D || p.type == ParamType::TextureCube) {
        // "@param texture2d diffuse 3" binds to sampler 3; a texture array, a missing unit or a
        // unit outside 0..15 is refused.
        if (!(words >> p.samplerUnit) || p.samplerUnit < 0 || p.samplerUnit >= static_cast<int32_t>(kMaxSamplers) ||
            p.elements)
            return error = "texture " + p.name + " needs one sampler unit 0..15", false;
    } else if (std::string storage; words >> storage) {
        // A block keeps its array with std140's 16-byte stride: float4 and float4x4 arrays only.
        if (storage != "block" || p.type != ParamType::Float || !p.elements || p.columns != 4)
            return error = "only a float4 or float4x4 array can be a block: " + p.name, false;
        p.block = true;
    }
    // Names must be unique, since GetParameterByName returns the first entry with the name.
    for (const EffectParameterDesc& other : desc.parameters)
        if (other.name == p.name) return error = "parameter " + p.name + " declared twice", false;
    desc.parameters.push_back(p);
    return true;
}

// Accepts "@state CULLMODE 1" or "@state 22 1"; the value is read as a long and cast, so -1
// becomes 0xFFFFFFFF.
bool ParseState(std::istringstream& words, EffectPassDesc& pass, std::string& error) {
    std::string name;
    long value = 0;
    if (!(words >> name >> value)) return error = "a state needs a name and a value", false;
    for (const StateName& s : kStates)
        if (name == s.name) return pass.states.emplace_back(s.state, static_cast<uint32_t>(value)), true;
    char* end = nullptr;
    // A non-null *end means the name is not entirely digits; an empty name cannot reach here
    // because the read above succeeded.
    long number = std::strtol(name.c_str(), &end, 10);
    if (*end || number < 0 || number >= RS_COUNT) return error = "unknown state " + name, false;
    pass.states.emplace_back(static_cast<RenderState>(number), static_cast<uint32_t>(value));
    return true;
}

}  // namespace

// Gives the GLSL type of one element: float4x4 gives "mat4", float3 gives "vec3" and float gives
// "float"; the array count is not part of it.
std::string GlslType(const EffectParameterDesc& p) {
    switch (p.type) {
        case ParamType::Bool: return "bool";
        case ParamType::Int: return "int";
        case ParamType::Texture2D: return "sampler2D";
        case ParamType::TextureCube: return "samplerCube";
        case ParamType::Float: break;
    }
    if (p.rows > 1) return "mat" + std::to_string(p.rows);
    return p.columns == 1 ? "float" : "vec" + std::to_string(p.columns);
}

// Each line starting with '@' is a command, and every other line joins the GLSL of the open
// section (@common, @vertex or @pixel) or must be blank.
bool ParseEffect(const std::string& text, EffectDesc& desc, std::string& error) {
    desc = EffectDesc{};
    std::istringstream lines(text);
    std::string line;
    std::string* source = nullptr;  // where GLSL lines go
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty() || line[0] != '@') {
            if (source) *source += line + "\n";
            else if (line.find_first_not_of(" \t\r") != std::string::npos)
                return error = "line " + std::to_string(number) + ": text outside a section", false;
            continue;
        }
        std::istringstream words(line.substr(1));
        std::string keyword;
        words >> keyword;
        // Both pointers are taken before this line's command runs, so "@pass" adds to the newest
        // technique and "@state" goes to its newest pass.
        EffectTechniqueDesc* technique = desc.techniques.empty() ? nullptr : &desc.techniques.back();
        EffectPassDesc* pass = technique && !technique->passes.empty() ? &technique->passes.back() : nullptr;
        bool ok = true;
        // Every command closes the open section. This matters beyond ending the GLSL: a later
        // "@pass" can grow the passes vector and move the string that source points at.
        source = nullptr;
        if (keyword == "param") {
            ok = ParseParameter(words, desc, error);
        } else if (keyword == "common") {
            source = &desc.common;
        } else if (keyword == "technique") {
            EffectTechniqueDesc t;
            // The technique is pushed even with a bad name, but the error return below ends
            // parsing anyway.
            ok = static_cast<bool>(words >> t.name) && ValidIdentifier(t.name);
            if (!ok) error = "a technique needs a name";
            desc.techniques.push_back(t);
        } else if (keyword == "pass") {
            ok = technique != nullptr;
            if (ok) technique->passes.emplace_back();
            else error = "a pass outside a technique";
        } else if (keyword == "state" || keyword == "vertex" || keyword == "pixel") {
            ok = pass != nullptr;
            if (!ok) error = "@" + keyword + " outside a pass";
            else if (keyword == "state") ok = ParseState(words, *pass, error);
            else source = keyword == "vertex" ? &pass->vertex : &pass->pixel;
        } else {
            ok = false;
            error = "unknown section @" + keyword;
        }
        if (!ok) return error = "line " + std::to_string(number) + ": " + error, false;
    }
    // Checked only after the whole text, so a technique may be followed by @param or @common lines
    // before its passes.
    if (desc.techniques.empty()) return error = "no technique", false;
    for (const EffectTechniqueDesc& t : desc.techniques)
        if (t.passes.empty()) return error = "technique " + t.name + " has no pass", false;
    return true;
}

// One zeroed float per value (p.Count()) with no texture; every technique starts valid.
Effect::Effect(const EffectDesc& desc, Device* device) : m_desc(desc), m_device(device) {
    for (const EffectParameterDesc& p : m_desc.parameters) {
        Parameter parameter{p, std::vector<float>(p.Count(), 0.0f), nullptr};
        m_parameters.push_back(std::move(parameter));
    }
    for (const EffectTechniqueDesc& t : m_desc.techniques) m_techniques.push_back(Technique{&t, true});
}

Effect::~Effect() = default;

// A handle is only compared with the entries' addresses, so an unknown handle gives null instead
// of being dereferenced.
Effect::Parameter* Effect::FindParameter(FxHandle handle) {
    for (Parameter& p : m_parameters)
        if (&p == handle) return &p;
    return nullptr;
}

const Effect::Parameter* Effect::FindParameter(FxHandle handle) const {
    for (const Parameter& p : m_parameters)
        if (&p == handle) return &p;
    return nullptr;
}

const Effect::Technique* Effect::FindTechnique(FxHandle handle) const {
    for (const Technique& t : m_techniques)
        if (&t == handle) return &t;
    return nullptr;
}

// A non-null parent always fails, since parameters are looked up only at the top level.
FxHandle Effect::GetParameterByName(FxHandle parent, const char* name) const {
    if (parent || !name) return nullptr;
    for (const Parameter& p : m_parameters)
        if (p.desc.name == name) return &p;
    return nullptr;
}

FxHandle Effect::GetTechniqueByName(const char* name) const {
    if (!name) return nullptr;
    for (const Technique& t : m_techniques)
        if (t.desc->name == name) return &t;
    return nullptr;
}

// The search starts after the given technique: with three techniques and the first as after,
// indices 1 and 2 are checked; ERR_FAIL when none is valid.
Result Effect::FindNextValidTechnique(FxHandle after, FxHandle* next) const {
    if (!next) return ERR_INVALIDCALL;
    *next = nullptr;
    size_t start = 0;
    if (after) {
        const Technique* t = FindTechnique(after);
        if (!t) return ERR_INVALIDCALL;
        start = static_cast<size_t>(t - m_techniques.data()) + 1;
    }
    for (size_t i = start; i < m_techniques.size(); ++i) {
        if (m_techniques[i].valid) {
            *next = &m_techniques[i];
            return OK;
        }
    }
    return ERR_FAIL;
}

// The technique cannot change between Begin and End.
Result Effect::SetTechnique(FxHandle technique) {
    const Technique* t = FindTechnique(technique);
    if (!t || !t->valid || m_begun) return ERR_INVALIDCALL;
    m_current = t;
    return OK;
}

// Pointer subtraction, so m_current must already be set by SetTechnique or Begin.
uint32_t Effect::CurrentTechniqueIndex() const { return static_cast<uint32_t>(m_current - m_techniques.data()); }

// The flags argument is ignored; with no technique chosen, the first is used, and ParseEffect
// guarantees there is one.
Result Effect::Begin(uint32_t* passes, uint32_t) {
    if (!m_current) m_current = &m_techniques.front();
    if (m_begun || !m_current->valid) return ERR_INVALIDCALL;
    m_begun = true;
    if (passes) *passes = static_cast<uint32_t>(m_current->desc->passes.size());
    return OK;
}

// States come first, then StartPass sets the pass program, and only then are textures bound and
// parameters sent for that program.
Result Effect::BeginPass(uint32_t pass) {
    if (!m_begun || m_inPass || pass >= m_current->desc->passes.size()) return ERR_INVALIDCALL;
    m_inPass = true;
    m_pass = pass;
    ApplyPassStates(pass);
    StartPass(CurrentTechniqueIndex(), pass);
    BindTextures();
    SendParameters(CurrentTechniqueIndex(), pass);
    return OK;
}

// Goes through Device::SetRenderState, so the device keeps the values and GetRenderState reads
// them back; EndPass does not restore them.
void Effect::ApplyPassStates(uint32_t pass) const {
    if (!m_device) return;
    for (const auto& [state, value] : m_current->desc->passes[pass].states) m_device->SetRenderState(state, value);
}

// Only parameters given a texture through SetTexture touch their stage, a null one included, which
// unbinds it.
void Effect::BindTextures() const {
    if (!m_device) return;
    for (const Parameter& p : m_parameters)
        if (p.textureAssigned) m_device->SetTexture(static_cast<uint32_t>(p.desc.samplerUnit), p.texture);
}

// Pushes textures and parameters set after BeginPass without restarting the pass.
Result Effect::CommitChanges() {
    if (!m_inPass) return ERR_INVALIDCALL;
    BindTextures();
    SendParameters(CurrentTechniqueIndex(), m_pass);
    return OK;
}

// StopPass runs after m_inPass is cleared.
Result Effect::EndPass() {
    if (!m_inPass) return ERR_INVALIDCALL;
    m_inPass = false;
    StopPass();
    return OK;
}

// A pass still open makes End fail, so EndPass must come first.
Result Effect::End() {
    if (!m_begun || m_inPass) return ERR_INVALIDCALL;
    m_begun = false;
    return OK;
}

// Copies min(count, size) values: SetMatrix on a float4 copies only 4, and a short array leaves
// the later values unchanged.
Result Effect::SetFloatArray(FxHandle handle, const float* values, uint32_t count) {
    Parameter* p = FindParameter(handle);
    if (!p || !values || p->desc.type == ParamType::Texture2D || p->desc.type == ParamType::TextureCube)
        return ERR_INVALIDCALL;
    size_t n = std::min<size_t>(count, p->values.size());
    if (!std::equal(values, values + n, p->values.begin())) {
        std::copy_n(values, n, p->values.begin());
        // The version grows only when a value actually changes.
        ++p->version;
    }
    return OK;
}

Result Effect::SetBool(FxHandle handle, bool value) {
    float v = value ? 1.0f : 0.0f;
    return SetFloatArray(handle, &v, 1);
}

Result Effect::SetInt(FxHandle handle, int32_t value) {
    float v = static_cast<float>(value);
    return SetFloatArray(handle, &v, 1);
}

Result Effect::SetFloat(FxHandle handle, float value) { return SetFloatArray(handle, &value, 1); }
Result Effect::SetVector(FxHandle handle, const float* xyzw) { return SetFloatArray(handle, xyzw, 4); }
Result Effect::SetMatrix(FxHandle handle, const float* m) { return SetFloatArray(handle, m, 16); }

Result Effect::SetValue(FxHandle handle, const void* data, uint32_t bytes) {
    // The byte count is rounded down to whole floats: 10 bytes set 2 values.
    return SetFloatArray(handle, static_cast<const float*>(data), bytes / sizeof(float));
}

Result Effect::SetTexture(FxHandle handle, const BaseTexture* texture) {
    Parameter* p = FindParameter(handle);
    if (!p || (p->desc.type != ParamType::Texture2D && p->desc.type != ParamType::TextureCube)) return ERR_INVALIDCALL;
    p->texture = texture;
    // Lets BindTextures tell an assigned null, which unbinds, from a parameter never set, whose
    // stage is left alone.
    p->textureAssigned = true;
    return OK;
}

Result Effect::GetBool(FxHandle handle, bool& value) const {
    const Parameter* p = FindParameter(handle);
    if (!p || p->values.empty()) return ERR_INVALIDCALL;
    value = p->values[0] != 0.0f;
    return OK;
}

// Copies at most the parameter's size and leaves the rest of the caller's buffer unchanged.
Result Effect::GetFloatArray(FxHandle handle, float* values, uint32_t count) const {
    const Parameter* p = FindParameter(handle);
    if (!p || !values) return ERR_INVALIDCALL;
    std::copy_n(p->values.begin(), std::min<size_t>(count, p->values.size()), values);
    return OK;
}

const BaseTexture* Effect::GetTextureValue(FxHandle handle) const {
    const Parameter* p = FindParameter(handle);
    return p ? p->texture : nullptr;
}

// The largest effect file read: the game's own take a few kilobytes. One that goes on past it (a
// damaged copy's hole of a gigabyte) is refused whole, since an effect cut short builds nothing.
constexpr size_t kEffectFileBytes = size_t{4} << 20;

// A missing path or failed read gives ERR_INVALIDCALL, an overlong file or bad text
// ERR_INVALIDDATA, and a backend that makes no effect ERR_FAIL; the flags argument is ignored.
Result CreateEffectFromFile(Device& device, const char* path, uint32_t, std::unique_ptr<Effect>& effect,
                            std::string* errors) {
    std::vector<char> bytes;
    bool longer = false;
    if (!path || !plat::ReadFileUpTo(path, bytes, kEffectFileBytes, &longer)) return ERR_INVALIDCALL;
    if (longer) {
        if (errors) *errors = "the file is longer than the " + std::to_string(kEffectFileBytes) + " bytes an effect may take";
        return ERR_INVALIDDATA;
    }
    std::string text(bytes.begin(), bytes.end());
    // Dropping every '\r' lets files with CRLF line ends parse the same as LF ones.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    EffectDesc desc;
    std::string error;
    if (!ParseEffect(text, desc, error)) {
        if (errors) *errors = error;
        return ERR_INVALIDDATA;
    }
    effect = device.MakeEffect(desc);
    return effect ? OK : ERR_FAIL;
}

}  // namespace gfx
