/*
 * Draws a scene's 3D frame with OpenGL. init has to succeed once, with a GL context current,
 * before draw does more than clear the screen. Each frame the queue yields instances and batches,
 * the instances go into one shared buffer, and the passes run in a fixed order: opaque batches,
 * sky, lines, transparent batches, points. Each pass counts on the depth and colour left by the
 * earlier ones. drawBatch depends on the program pair and uniforms that draw has set up for the
 * frame.
 */
#include "platform/window/Renderer3d.h"

// Makes the GL headers declare the newer functions, glCreateShader among them, as plain
// prototypes. It has to stand before both includes, because gl.h may pull in glext.h itself.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>
#include <string>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/fx/LineRenderer.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/render3d/Camera.h"
#include "platform/engine/render3d/Light.h"
#include "platform/engine/render3d/Renderer.h"
#include "platform/engine/render3d/ShapeMesh.h"

namespace sky {

namespace {

// The lit shader comes in four builds: with or without point lights (POINT_LIGHTS: per pixel, paid for only
// when a lamp, flame or blast is near) and with or without textures (TEXTURES: for batches that wear
// them), so a software renderer's pixel computes only what it shows.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;   // 2..5, per instance
layout(location = 6) in mat3 iNormal;  // 6..8
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iSurface;  // texture slot, top faces' slot, tile across, tile along
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyLight;     // ambient from above
uniform vec3 uGroundLight;  // ambient from below
uniform vec3 uCamPos;
uniform vec3 uShapeMin;     // the batch's shape's box, so texture coordinates run from a face's corner
uniform vec3 uShapeSize;
uniform float uRim;         // round shapes: their outline lit a little, so limbs read against the body
out vec3 vWorld;
out vec4 vLitColor;  // its colour in that light, and its alpha
#ifdef TEXTURES
out vec3 vLight;     // the light falling on it
out vec3 vUv;        // u, v, layer (negative: none)
#endif
#ifdef POINT_LIGHTS
out vec3 vNormal;
out vec3 vColor;
#endif
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(iNormal * aNormal);
    // Lit per vertex by the sun and the sky: the faces of boxes are flat and round shapes fine enough
    // that it reads the same, and the software renderer's pixels are what a frame costs.
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 light = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5) + uLightColor * diffuse;
    vec3 toEye = normalize(uCamPos - world.xyz);
    light += uRim * pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.35 * (uSkyLight + uLightColor * 0.5);
    vLitColor = vec4(iColor.rgb * light, iColor.a);
#ifdef POINT_LIGHTS
    vNormal = n;
    vColor = iColor.rgb;
#endif

#ifdef TEXTURES
    vLight = light;
    // Texture coordinates in metres from the face's corner, along the two axes of the face the normal
    // leaves: a wall's bays and floors, a road's length. A whole number of repeats fits each face.
    vec3 scale = vec3(length(iModel[0].xyz), length(iModel[1].xyz), length(iModel[2].xyz));
    vec3 f3 = (aPos - uShapeMin) / uShapeSize;  // 0..1 over the shape
    vec3 m3 = uShapeSize * scale;               // the shape's size in metres
    vec3 an = abs(aNormal);
    vec2 f, side;
    bool up = false;
    if (an.y >= an.x && an.y >= an.z) { f = f3.xz; side = m3.xz; up = aNormal.y > 0.0; }
    else if (an.x >= an.z) { f = vec2(f3.z, 1.0 - f3.y); side = m3.zy; }
    else { f = vec2(f3.x, 1.0 - f3.y); side = m3.xy; }
    vec2 tile = iSurface.zw;
    vec2 uv;
    if (tile.x <= 0.0) {
        // Stretched once across the narrower side, repeated along the longer: a road's lanes.
        bool swap = side.x > side.y;
        vec2 fs = swap ? f.yx : f;
        vec2 ss = swap ? side.yx : side;
        uv = vec2(fs.x, tile.y > 0.0 ? fs.y * max(floor(ss.y / tile.y + 0.5), 1.0) : fs.y);
    } else {
        uv = f * max(floor(side / tile + 0.5), vec2(1.0));
    }
    float layer = up && iSurface.y >= 0.0 ? iSurface.y : iSurface.x;
    vUv = vec3(uv, layer);
#endif
    gl_Position = uViewProj * world;
})";
// Point light falls off with the square of the remaining reach: at 5 units from a light of range
// 10, reach is 0.5 and the factor 0.25. The textured build adds it to the untinted light too, so
// parts of a picture that keep their own paint are lit as well. A negative layer leaves the plain
// lit colour.
const char* kLitFs = R"(
in vec3 vWorld;
in vec4 vLitColor;
#ifdef TEXTURES
in vec3 vLight;
in vec3 vUv;
uniform sampler2DArray uTextures;
#endif
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#ifdef POINT_LIGHTS
in vec3 vNormal;
in vec3 vColor;
uniform int uPointCount;
uniform vec4 uPointPos[4];    // position, range
uniform vec3 uPointColor[4];  // colour times intensity
uniform vec4 uPointSpot[4];   // direction, cosine of half the cone (-1: all round)
#endif
out vec4 frag;
void main() {
    vec3 lit = vLitColor.rgb;
#ifdef TEXTURES
    vec3 light = vLight;
#endif
#ifdef POINT_LIGHTS
    // Per pixel: a light near a large face is far from all its corners.
    vec3 more = vec3(0.0);
    vec3 n = normalize(vNormal);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float reach = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        vec3 l = d / max(dist, 1e-4);
        float cone = uPointSpot[i].w > -1.0 ? smoothstep(uPointSpot[i].w, mix(uPointSpot[i].w, 1.0, 0.2),
                                                          dot(-l, uPointSpot[i].xyz)) : 1.0;
        more += uPointColor[i] * (reach * reach * cone * max(dot(n, l), 0.0));
    }
    lit += vColor * more;
#ifdef TEXTURES
    light += more;
#endif
#endif
#ifdef TEXTURES
    if (vUv.z >= 0.0) {
        // Alpha says where the material's colour tints the picture and where it keeps its own paint.
        vec4 t = texture(uTextures, vUv);
        lit = t.rgb * mix(light, lit, t.a);
    }
#endif
    float fog = clamp((distance(vWorld, uCamPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    frag = vec4(mix(lit, uFogColor, fog), vLitColor.a);
})";

// The sky: a grid over the screen at the far plane, each corner coloured by the direction it looks, from
// the zenith's colour down to the horizon's with a glow round the sun; between corners the colour is only
// blended, which is all a software renderer's pixel then costs.
const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;  // towards the sun
uniform vec3 uSunColor;
out vec3 vColor;
const int kColumns = 16, kRows = 12;
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
    int cx = cell % kColumns + ((corner == 1 || corner == 4 || corner == 5) ? 1 : 0);
    int cy = cell / kColumns + ((corner == 2 || corner == 3 || corner == 5) ? 1 : 0);
    vec2 p = vec2(float(cx) / float(kColumns), float(cy) / float(kRows)) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0), b = uInvViewProj * vec4(p, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.6)) : mix(uHorizon, uHorizon * 0.8, min(-d.y * 4.0, 1.0));
    float s = max(dot(d, uSunDir), 0.0);
    vColor = c + uSunColor * (pow(s, 24.0) * 0.5 + pow(s, 6.0) * 0.15);
    gl_Position = vec4(p, 1.0, 1.0);
})";
const char* kSkyFs = R"(
in vec3 vColor;
out vec4 frag;
void main() { frag = vec4(vColor, 1.0); }
)";
// Has to equal kColumns * kRows * 6 in kSkyVs, two triangles a cell: 1152 vertices. Fewer would
// leave cells unpainted, more would run past the top row.
const int kSkyVertices = 16 * 12 * 6;

// Shared by lines and points, told apart by uPoints. A point shrinks with its depth,
// gl_Position.w, whose floor of 0.1 avoids a division by zero at the eye; the result stays between
// 1 and 64 pixels.
const char* kFlatVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aSize;
uniform mat4 uViewProj;
uniform float uPoints;
uniform float uViewportH;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vWorld = aPos;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
    gl_PointSize = uPoints > 0.5 ? clamp(aSize * uViewportH / max(gl_Position.w, 0.1), 1.0, 64.0) : 1.0;
})";

// Fog moves the colour to the horizon's and also thins it: fully fogged, an alpha of 0.6 is down
// to 0.3.
const char* kFlatFs = R"(
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 frag;
void main() {
    float fog = clamp((distance(vWorld, uCamPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    frag = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * (1.0 - fog * 0.5));
})";

// Returns the shader, which the caller then owns, or 0 after logging the reason. GLSL wants the
// version line first, so the defines go between it and the source, and the sources above carry no
// version line of their own.
unsigned compile(GLenum kind, const char* src, const char* defines) {
    GLuint s = glCreateShader(kind);
    const char* parts[3] = {"#version 330 core\n", defines, src};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error(std::string("window: shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Both stages get the same defines, since the outputs of one must match the inputs of the other.
// Both are compiled before either is checked, so errors in the two show up in the same run.
// Returns 0 on failure.
unsigned link(const char* vs, const char* fs, const char* defines = "") {
    GLuint v = compile(GL_VERTEX_SHADER, vs, defines), f = compile(GL_FRAGMENT_SHADER, fs, defines);
    if (!v || !f) {  // the one that did compile is not kept either
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here and goes when the program does, so the
    // program is the one thing left to free.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::error(std::string("window: shader does not link: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

// init sets ready_ as its last step, so the deletes run only after a complete setup. The GL
// context has to be current still.
Renderer3d::~Renderer3d() {
    if (!ready_) return;
    for (auto& levels : meshes_)
        for (Mesh& m : levels) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
            glDeleteVertexArrays(1, &m.vao);
        }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteVertexArrays(1, &lineVao_);
    for (const LitProgram& p : lit_) glDeleteProgram(p.id);
    glDeleteProgram(flatProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteVertexArrays(1, &skyVao_);
}

// A uniform that a build lacks, such as uTextures without TEXTURES, gets location -1, and GL
// ignores writes to -1. That lets draw and drawBatch set the same fields whichever build is in
// use. Locations belong to one program, so each build looks up its own.
bool Renderer3d::makeLit(LitProgram& p, const char* defines) {
    p.id = link(kLitVs, kLitFs, defines);
    if (!p.id) return false;
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProj = at("uViewProj"), p.lightDir = at("uLightDir"), p.lightColor = at("uLightColor");
    p.skyLight = at("uSkyLight"), p.groundLight = at("uGroundLight"), p.camPos = at("uCamPos");
    p.fogColor = at("uFogColor"), p.fogRange = at("uFogRange"), p.shapeMin = at("uShapeMin");
    p.shapeSize = at("uShapeSize"), p.rim = at("uRim"), p.textures = at("uTextures");
    p.pointCount = at("uPointCount"), p.pointPos = at("uPointPos"), p.pointColor = at("uPointColor");
    p.pointSpot = at("uPointSpot");
    return true;
}

// Returns false as soon as a lit build fails, or after them if the flat or sky program did; ready_
// is then not set and draw stops after its clear.
bool Renderer3d::init() {
    flatProgram_ = link(kFlatVs, kFlatFs);
    skyProgram_ = link(kSkyVs, kSkyFs);
    // The order is an index that draw and drawBatch compute: add 1 for textures and 2 for point
    // lights, so a textured batch near a lamp uses entry 3.
    const char* defines[4] = {"", "#define TEXTURES\n", "#define POINT_LIGHTS\n",
                              "#define POINT_LIGHTS\n#define TEXTURES\n"};
    for (int i = 0; i < 4; ++i)
        if (!makeLit(lit_[i], defines[i])) return false;
    if (!flatProgram_ || !skyProgram_) return false;
    sInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
    sZenith_ = glGetUniformLocation(skyProgram_, "uZenith");
    sHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
    sSunDir_ = glGetUniformLocation(skyProgram_, "uSunDir");
    sSunColor_ = glGetUniformLocation(skyProgram_, "uSunColor");
    // A core context refuses to draw without a bound vertex array, so the sky has one although it
    // reads no attributes.
    glGenVertexArrays(1, &skyVao_);  // the sky's triangle comes from the vertex number alone
    fViewProj_ = glGetUniformLocation(flatProgram_, "uViewProj");
    fCamPos_ = glGetUniformLocation(flatProgram_, "uCamPos");
    fFogColor_ = glGetUniformLocation(flatProgram_, "uFogColor");
    fFogRange_ = glGetUniformLocation(flatProgram_, "uFogRange");
    fPoints_ = glGetUniformLocation(flatProgram_, "uPoints");
    fViewportH_ = glGetUniformLocation(flatProgram_, "uViewportH");
    // makeMeshes binds this buffer, so it has to be generated first. Its storage is allocated
    // later, in draw.
    glGenBuffers(1, &instanceVbo_);
    makeMeshes();
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    // The vertex array remembers the layout and the buffer bound when each pointer is set, so
    // lineVbo_ is bound before the pointers. When flushLines reallocates the storage the buffer's
    // name stays the same and these pointers still hold.
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), (void*)offsetof(LineVertex, pos));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), (void*)offsetof(LineVertex, color));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(LineVertex), (void*)offsetof(LineVertex, size));
    glBindVertexArray(0);
    // draw empties both lists each frame with clear, which keeps their capacity, so they
    // reallocate only when a frame needs more than any before it.
    lines_.reserve(4096);
    points_.reserve(4096);
    ready_ = true;
    return true;
}

// Uploads every shape at every detail level once, each with its own vertex array, and keeps its
// index count and box for drawBatch.
void Renderer3d::makeMeshes() {
    for (int s = 0; s < ShapeMesh::kShapes; ++s)
        for (int l = 0; l < ShapeMesh::levels(Primitive(s)); ++l) {
            const ShapeMesh shape = ShapeMesh::build(Primitive(s), l);
            Mesh& m = meshes_[s][l];
            glGenVertexArrays(1, &m.vao);
            glGenBuffers(1, &m.vbo);
            glGenBuffers(1, &m.ebo);
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
            glBufferData(GL_ARRAY_BUFFER, shape.vertices.size() * sizeof(ShapeVertex), shape.vertices.data(),
                         GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                                  (void*)offsetof(ShapeVertex, position));
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                                  (void*)offsetof(ShapeVertex, normal));
            // The element buffer binding is stored in the vertex array, so m.vao has to be bound
            // at this point; drawBatch then gets the indices by binding the vertex array alone.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
            // Indices are 16 bits, matching GL_UNSIGNED_SHORT in drawBatch, so one level of a
            // shape can address at most 65536 vertices.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, shape.indices.size() * sizeof(uint16_t),
                         shape.indices.data(), GL_STATIC_DRAW);
            // The instance attributes read the shared instance buffer; drawBatch points them at its range.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            // These locations have to agree with the layout numbers in kLitVs, 2 to 10, where a
            // mat4 takes four and a mat3 three. A divisor of 1 moves them on once per instance
            // instead of once per vertex.
            for (int a = kInstanceModel; a <= kInstanceSurface; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            m.count = static_cast<int>(shape.indices.size());
            // The box starts inside out, so the first vertex sets both corners.
            Vec3 lo(1e9f), hi(-1e9f);
            for (const ShapeVertex& v : shape.vertices)
                lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
            m.min = lo;
            m.size = glm::max(hi - lo, Vec3(1e-3f));  // a flat shape's thickness is never divided by zero
        }
    glBindVertexArray(0);
}

void Renderer3d::draw(const Scene& scene, Vec2 screen) {
    // Reset ahead of the early return, so a frame without a camera reports zero. Sky, lines and
    // points are not counted.
    drawn_ = drawCalls_ = 0;
    Camera* cam = Camera::main();
    // The sky from the camera's background colour: deeper overhead, paler at the horizon, which the fog
    // and the clear take so far things melt into it.
    const Vec3 bg = cam ? Vec3(cam->backgroundColor) : Vec3(0.19f, 0.30f, 0.47f);
    // With the default background the horizon comes to about (0.56, 0.63, 0.73) and the zenith to
    // (0.16, 0.26, 0.40).
    const Vec3 zenith = bg * 0.85f, horizon = glm::mix(bg, Vec3(0.86f, 0.9f, 0.95f), 0.55f);
    glClearColor(horizon.x, horizon.y, horizon.z, 1);
    // Clearing depth obeys the depth mask, so each pass below that turns depth writes off has to
    // turn them on again, or the next frame would keep this one's depth.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Comes after the clear, so without a camera the window shows plain background instead of
    // stale pixels.
    if (!ready_ || !cam) return;

    const RenderQueue::View view = RenderQueue::View::of(*cam, screen);
    const Vec3 eye = view.eye;
    // The floor of 1 keeps the fog's start and end apart, as the shaders divide by their
    // difference. A far clip of 1000 gives fog from 150 to 600, half thick at 375.
    const float farClip = std::max(cam->farClip, 1.f);
    const Vec2 fog{farClip * 0.15f, farClip * 0.6f};

    // The sun: a directional light that is on, else a default one.
    Vec3 lightDir = glm::normalize(Vec3(0.4f, -1.f, 0.3f));
    Vec3 lightColor{0.85f, 0.85f, 0.8f};
    // The direction is the way the light travels, so the shader and the sky both negate it to face
    // the sun.
    if (const Light* sun = Light::sun(scene)) {
        lightDir = sun->object().forward();
        lightColor = Vec3(sun->color) * sun->intensity;
    }

    // Each batch names a range of the instance array by first and count, so the array has to be
    // uploaded whole and in this order.
    queue_.build(scene, view);
    textures_.sync();
    const std::vector<DrawInstance>& inst = queue_.instances();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Grows to twice the need, so a slowly filling scene does not reallocate each frame: 300
    // instances against room for 256 make room for 600. The null data only reserves storage; the
    // call below fills it.
    if (inst.size() > instanceCapacity_) {
        instanceCapacity_ = inst.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity_ * sizeof(DrawInstance), nullptr, GL_STREAM_DRAW);
    }
    if (!inst.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, inst.size() * sizeof(DrawInstance), inst.data());

    glEnable(GL_DEPTH_TEST);
    pointCount_ = gatherLights(scene, eye);
    // The light count picks the pair for the whole frame, entries 0 and 1 without point lights, 2
    // and 3 with them.
    litNow_ = &lit_[pointCount_ > 0 ? 2 : 0];  // and the next one for textured batches
    // Uniform values live in their program, so both of the pair are filled now and drawBatch can
    // switch between them without setting the frame's values again.
    for (int i = 0; i < 2; ++i) {
        const LitProgram& L = litNow_[i];
        glUseProgram(L.id);
        glUniform1i(L.textures, 0);
        glUniformMatrix4fv(L.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
        glUniform3fv(L.lightDir, 1, glm::value_ptr(lightDir));
        glUniform3fv(L.lightColor, 1, glm::value_ptr(lightColor));
        // Ambient: the sky's blue from above, the ground's warmer bounce from below, so a body's upper and
        // lower sides part even in shade.
        glUniform3f(L.skyLight, 0.38f, 0.42f, 0.5f);
        glUniform3f(L.groundLight, 0.24f, 0.22f, 0.2f);
        glUniform3fv(L.camPos, 1, glm::value_ptr(eye));
        glUniform3fv(L.fogColor, 1, glm::value_ptr(horizon));
        glUniform2fv(L.fogRange, 1, glm::value_ptr(fog));
        // Only the POINT_LIGHTS builds have these uniforms. Their arrays hold 4 entries in kLitFs,
        // which kPointLights must not exceed.
        if (pointCount_ > 0) {
            glUniform1i(L.pointCount, pointCount_);
            glUniform4fv(L.pointPos, pointCount_, glm::value_ptr(pointPos_[0]));
            glUniform3fv(L.pointColor, pointCount_, glm::value_ptr(pointColour_[0]));
            glUniform4fv(L.pointSpot, pointCount_, glm::value_ptr(pointSpot_[0]));
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures_.texture());
    // The loop and whatever ran before may have left another program bound; 0 matches none, so the
    // first batch binds its own.
    usedProgram_ = 0;

    // Opaque: no blending, back faces culled, the queue's front-to-back order.
    glDisable(GL_BLEND);
    const std::vector<DrawBatch>& batches = queue_.batches();
    // b outlives the loop: it stops at the first transparent batch, where the later pass takes
    // over. This needs the queue to list opaque batches first.
    size_t b = 0;
    for (; b < batches.size() && !batches[b].transparent; ++b) drawBatch(batches[b]);

    // The sky where nothing opaque stands: at the far plane, behind everything drawn so far.
    glUseProgram(skyProgram_);
    const glm::mat4 invViewProj = glm::inverse(view.viewProj);
    glUniformMatrix4fv(sInvViewProj_, 1, GL_FALSE, glm::value_ptr(invViewProj));
    glUniform3fv(sZenith_, 1, glm::value_ptr(zenith));
    glUniform3fv(sHorizon_, 1, glm::value_ptr(horizon));
    glUniform3fv(sSunDir_, 1, glm::value_ptr(-lightDir));
    // Capped at 1 so that a very intense sun does not swamp the sky with its glow.
    glUniform3fv(sSunColor_, 1, glm::value_ptr(glm::min(lightColor, Vec3(1))));
    glDisable(GL_CULL_FACE);
    // The sky's depth is exactly 1, the same as the cleared buffer, so the usual GL_LESS would
    // reject all of it. Drawing it after the opaque batches spares the pixels they cover.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, kSkyVertices);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);

    lines_.clear();
    points_.clear();
    gatherLines(scene, view.cullingMask);
    // The grid is for bare scenes; a textured ground shows movement by itself.
    if (showGrid && queue_.textured() == 0) drawGrid(eye);
    // Stays on for the lines, transparent batches and points, and is still on when draw returns.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(fViewProj_, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(fCamPos_, 1, glm::value_ptr(eye));
    glUniform3fv(fFogColor_, 1, glm::value_ptr(horizon));
    glUniform2fv(fFogRange_, 1, glm::value_ptr(fog));
    // Turns a size in world units at depth 1 into pixels: a height of 720 and a 60 degree field of
    // view give 360 / tan(30), about 624, so a particle of size 1 is about 62 pixels wide at depth
    // 10.
    glUniform1f(fViewportH_, screen.y * 0.5f / std::tan(glm::radians(cam->fieldOfView) * 0.5f));
    glUniform1f(fPoints_, 0.f);
    glDisable(GL_CULL_FACE);
    // Lines are drawn with depth writes on and before the transparent batches, so glass in front
    // of a line blends over it.
    flushLines(GL_LINES, lines_);

    // Transparent: blended over everything opaque, farthest first, without writing depth.
    if (b < batches.size()) {
        // The sky and flat programs were bound without usedProgram_ being told, so it has to be
        // forgotten or drawBatch could skip a bind it needs.
        usedProgram_ = 0;
        glDepthMask(GL_FALSE);
        for (; b < batches.size(); ++b) drawBatch(batches[b]);
        glDepthMask(GL_TRUE);
        // fPoints_ below is a location in the flat program and glUniform writes to the bound one.
        // The uniforms set before the lines are still in it.
        glUseProgram(flatProgram_);
    }

    // Without this GL ignores the shader's gl_PointSize.
    glEnable(GL_PROGRAM_POINT_SIZE);
    glUniform1f(fPoints_, 1.f);
    // Points are tested against depth but do not write it, so overlapping particles do not cut
    // holes in each other.
    glDepthMask(GL_FALSE);
    flushLines(GL_POINTS, points_);
    glDepthMask(GL_TRUE);
    glDisable(GL_PROGRAM_POINT_SIZE);
    glDisable(GL_CULL_FACE);
    // The last batch may have been a mirrored one, which leaves clockwise faces as the front.
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
}

// Draws one batch with a single instanced call. Shape and level are clamped, so a value out of
// range picks the nearest mesh instead of reading outside meshes_.
void Renderer3d::drawBatch(const DrawBatch& b) {
    const int shape = std::clamp(static_cast<int>(b.shape), 0, ShapeMesh::kShapes - 1);
    const Mesh& m = meshes_[shape][std::clamp(b.level, 0, ShapeMesh::levels(b.shape) - 1)];
    if (ShapeMesh::twoSided(b.shape)) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Mirroring turns a triangle's winding round; without the swap, culling would remove the
        // outside and show the inside.
        glFrontFace(b.mirrored ? GL_CW : GL_CCW);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The instance attributes are aimed again for every batch, starting at its first instance:
    // with first = 10 they begin ten whole DrawInstance records into the buffer. The pointers
    // refer to the buffer bound just above.
    const size_t base = static_cast<size_t>(b.first) * sizeof(DrawInstance);
    const GLsizei stride = sizeof(DrawInstance);
    // A matrix attribute takes one location per column, so the model needs four pointers, each a
    // Vec4 further on, and the normal matrix three.
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(kInstanceModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(DrawInstance, model) + c * sizeof(Vec4)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(kInstanceNormal + c, 3, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(DrawInstance, normal) + c * sizeof(Vec3)));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + offsetof(DrawInstance, color)));
    glVertexAttribPointer(kInstanceSurface, 4, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + offsetof(DrawInstance, surface)));
    const LitProgram& L = litNow_[b.textured ? 1 : 0];
    if (usedProgram_ != L.id) glUseProgram(usedProgram_ = L.id);
    glUniform3fv(L.shapeMin, 1, glm::value_ptr(m.min));
    glUniform3fv(L.shapeSize, 1, glm::value_ptr(m.size));
    // Shapes with more than one detail level count as round and get the lit outline; the rest get
    // none.
    glUniform1f(L.rim, ShapeMesh::levels(b.shape) > 1 ? 1.f : 0.f);
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr, b.count);
    drawn_ += b.count;
    ++drawCalls_;
}

// Fills the point light arrays, nearest reach first, and returns how many entries are valid.
// Lights that are directional, from another scene or without range or intensity are passed over.
int Renderer3d::gatherLights(const Scene& scene, Vec3 eye) {
    // The point and spot lights nearest the camera, by how far their reach falls short of it.
    struct Near {
        const Light* light = nullptr;
        float score = 0;
    } best[kPointLights];
    int n = 0;
    for (const Handle<Light>& h : Light::enabledList().items()) {
        const Light* l = h.get();
        if (!l || l->type == LightType::Directional || &l->scene() != &scene || l->range <= 0.f ||
            l->intensity <= 0.f)
            continue;
        // A light 30 away with range 25 scores 5 and beats one 12 away with range 4, which scores
        // 8. Below zero the camera is inside the light's range.
        const float score = glm::distance(l->object().position(), eye) - l->range;
        // Insertion into a short sorted list. When it is full, the search starts past the end and
        // the worst entry falls off: with four slots holding 1, 3, 5, 9, a new 4 gives 1, 3, 4, 5.
        int at = n < kPointLights ? n++ : kPointLights;
        while (at > 0 && best[at - 1].score > score) {
            if (at < kPointLights) best[at] = best[at - 1];
            --at;
        }
        if (at < kPointLights) best[at] = {l, score};
    }
    for (int i = 0; i < n; ++i) {
        const Light& l = *best[i].light;
        pointPos_[i] = Vec4(l.object().position(), l.range);
        pointColour_[i] = Vec3(l.color) * l.intensity;
        // A spot of 60 degrees stores cos(30), about 0.87. The clamp keeps a spot's value above 0,
        // so it cannot be mistaken for the -1 that means no cone.
        const float cosHalf = l.type == LightType::Spot
                                  ? std::cos(glm::radians(std::clamp(l.spotAngle, 1.f, 179.f)) * 0.5f)
                                  : -1.f;
        pointSpot_[i] = Vec4(l.object().forward(), cosHalf);
    }
    return n;
}

// Appends to lines_ and points_, which draw has just cleared. The mask is the camera's, one bit
// per layer: layer 3 shows only if bit 3 is set, and & 31 keeps the shift within an int.
void Renderer3d::gatherLines(const Scene& scene, int mask) {
    auto seen = [&](const Component& c) {
        return &c.scene() == &scene && c.isActiveAndEnabled() && (mask & (1 << (c.object().layer() & 31)));
    };
    for (const Handle<LineRenderer>& h : LineRenderer::enabledList().items()) {
        const LineRenderer* l = h.get();
        if (!l || !seen(*l)) continue;
        const int n = l->positionCount();
        // A loop closes only with three points or more. Zero or one point gives -1 or 0 segments,
        // so nothing is drawn.
        const int segments = l->loop && n > 2 ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            // Colour runs by point number, not by length: with 5 points the first segment goes
            // from 0 to 0.25. A loop's closing segment wraps to point 0 and fades back from the
            // end colour to the start colour.
            const float t0 = n > 1 ? float(i) / (n - 1) : 0, t1 = n > 1 ? float((i + 1) % n) / (n - 1) : 0;
            lines_.push_back({l->worldPosition(i), glm::mix(l->startColor, l->endColor, t0), 1});
            lines_.push_back({l->worldPosition((i + 1) % n), glm::mix(l->startColor, l->endColor, t1), 1});
        }
    }
    for (const Handle<ParticleSystem>& h : ParticleSystem::enabledList().items()) {
        const ParticleSystem* ps = h.get();
        if (!ps || !seen(*ps)) continue;
        for (const ParticleSystem::Particle& p : ps->particles()) {
            Vec4 c = ps->startColor;
            // Alpha falls to 30 percent over a particle's life; halfway through it is at 65
            // percent. A lifetime of zero would divide by zero, so it keeps full alpha.
            if (p.lifetime > 0) c.w *= 1.f - std::clamp(p.age / p.lifetime, 0.f, 1.f) * 0.7f;
            points_.push_back({p.position, c, p.size});
        }
    }
}

void Renderer3d::drawGrid(Vec3 around) {
    // Lines every 2 units around the camera, snapped to the grid so they stay put as it moves.
    const float step = 2.f;
    const int half = 40;
    // A camera at x = 7.3 centres the grid on 6, and the lines reach 80 units to each side of
    // that.
    const float cx = std::floor(around.x / step) * step, cz = std::floor(around.z / step) * step;
    const float ext = step * half;
    const Vec4 minor{0.55f, 0.6f, 0.65f, 0.35f}, major{0.75f, 0.8f, 0.85f, 0.6f};
    for (int i = -half; i <= half; ++i) {
        const float x = cx + i * step, z = cz + i * step;
        // Every fifth line, at multiples of 10 in world units, is brighter. Testing the world
        // position rather than i keeps the same lines bright as the camera moves.
        const Vec4 cxl = std::fmod(std::fabs(x), step * 5) < 0.01f ? major : minor;
        const Vec4 czl = std::fmod(std::fabs(z), step * 5) < 0.01f ? major : minor;
        // Raised 0.01 so that a floor at height zero does not flicker through the lines.
        lines_.push_back({{x, 0.01f, cz - ext}, cxl, 1});
        lines_.push_back({{x, 0.01f, cz + ext}, cxl, 1});
        lines_.push_back({{cx - ext, 0.01f, z}, czl, 1});
        lines_.push_back({{cx + ext, 0.01f, z}, czl, 1});
    }
}

// Expects the flat program in use with uPoints set to suit the mode. Lines and points share one
// buffer in turn; GL runs commands in order, so the second upload does not disturb the first draw.
void Renderer3d::flushLines(unsigned mode, std::vector<LineVertex>& verts) {
    if (verts.empty()) return;
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    if (verts.size() > lineCapacity_) {
        lineCapacity_ = verts.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, lineCapacity_ * sizeof(LineVertex), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, verts.size() * sizeof(LineVertex), verts.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
    glBindVertexArray(0);
}

}  // namespace sky
