// The renderer's shaders. Attribute locations are fixed here and in gl_renderer.cpp.
#include "platform/gl/gl_shaders.h"

namespace bs::platform::shaders {

// Per vertex: position, normal, colour, (accent, gloss). Per instance: the model matrix in
// four columns, the normal matrix in three, the body colour and the second colour.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aMaterial;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColorA;
layout(location = 12) in vec4 iColorB;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColorA;
out vec4 vColorB;
out vec3 vMaterial;
out vec2 vLocal;
out vec4 vLightPos;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColorA = aColor * iColorA;
    vColorB = aColor * iColorB;
    vMaterial = aMaterial;
    vLocal = aPos.xz;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// A key light from above with soft shadows, a sky-and-floor ambient, a highlight, and a
// lamp over the table whose light falls off towards the room.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColorA;
in vec4 vColorB;
in vec3 vMaterial;
in vec2 vLocal;
in vec4 vLightPos;
uniform vec3 uLightDir;
uniform vec3 uEye;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowsOn;
uniform vec3 uLampCentre;
uniform float uLampRadius;
// The mesh's radial pattern: (sectors, painted share of a sector, band start) and the ring.
uniform vec3 uPattern;
uniform vec2 uRing;
out vec4 fragColor;
float shadowAt(vec3 n) {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - max(dot(n, uLightDir), 0.0));
    float sum = 0.0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(i), float(j)) * uShadowTexel, p.z - bias));
    return sum / 9.0;
}
// A painted face: sectors round the edge band and a ring inside, as shares of the radius,
// with edges smoothed over one pixel.
float painted(vec2 p) {
    float r = length(p) * 2.0;
    float ar = max(fwidth(r), 1e-4);
    float band = 0.0;
    if (uPattern.x > 0.5) {
        float angle = atan(-p.y, p.x);
        float segment = fract(angle / 6.2831853 * uPattern.x);
        float as = max(fwidth(segment), 1e-4);
        band = smoothstep(uPattern.z - ar, uPattern.z + ar, r) * (1.0 - smoothstep(uPattern.y - as, uPattern.y + as, segment))
             * smoothstep(-as, as, segment);
    }
    float ring = uRing.y > uRing.x ? smoothstep(uRing.x - ar, uRing.x + ar, r) * (1.0 - smoothstep(uRing.y - ar, uRing.y + ar, r)) : 0.0;
    return max(band, ring);
}
void main() {
    float accent = vMaterial.z > 0.5 ? painted(vLocal) : vMaterial.x;
    vec4 vColor = mix(vColorA, vColorB, accent);
    float vGloss = vMaterial.y;
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    // Quads are seen from both sides; closed shapes never show their back faces anyway.
    if (dot(n, v) < 0.0) n = -n;
    float lit = max(dot(n, uLightDir), 0.0);
    float shadow = uShadowsOn > 0.5 ? shadowAt(n) : 1.0;
    float lamp = 1.0 - 0.5 * smoothstep(0.35 * uLampRadius, uLampRadius, length(vWorld.xz - uLampCentre.xz));
    vec3 ambient = mix(vec3(0.16, 0.15, 0.15), vec3(0.36, 0.36, 0.39), n.y * 0.5 + 0.5);
    vec3 h = normalize(uLightDir + v);
    float highlight = pow(max(dot(n, h), 0.0), 48.0) * vGloss;
    vec3 base = vColor.rgb;
    // Matt surfaces (the cloth) get a faint grain, so the felt does not look like paint.
    if (vGloss < 0.05) {
        vec2 cell = floor(vWorld.xz * 350.0);
        float grain = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
        base *= 0.965 + 0.07 * grain;
    }
    vec3 colour = base * (ambient + vec3(0.92, 0.89, 0.82) * lit * shadow) * lamp + highlight * shadow * 0.7;
    fragColor = vec4(colour, vColor.a);
}
)";

// Draws the meshes as the light sees them, to fill the shadow map. Position and model matrix use
// the same locations as in kMeshVertex, so one vertex array per mesh serves both programs, and the
// attributes not declared here are ignored. The position must be worked out as kMeshVertex works
// out vLightPos: if one changes without the other, the lit pass compares depths that do not belong
// together and shadows shift or vanish. Uniforms belong to a program, so uLightViewProj has to be
// set here as well as on the lit program.
const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
}
)";

// Has nothing to compute: the depth of each fragment is written by the fixed part of the pipeline,
// and the shadow framebuffer has no colour image to receive an output. The stage still has to
// exist, because an OpenGL ES 3.0 program does not link without a fragment shader. Colours never
// reach this pass, so a mesh with a low alpha casts as full a shadow as an opaque one.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Quads of the interface and of the world: (lx, ly) is the point inside the rectangle
// relative to its centre, (hx, hy) the rectangle's half size, then the corner radius and
// the kind: 0 plain or rounded rectangle, 1 glyph, 2 picture, 3 chip.
const char* const kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec2 aExtra;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec2 vExtra;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vExtra = aExtra;
    gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

// The kind arrives as an interpolated float, so it is rounded before the tests. Glyphs turn the
// atlas value into alpha around uGlyphEdge, over a width that follows the screen scale. Rounded
// rectangles use a signed distance, negative inside: with half size (50, 20) and radius 8, the
// point (50, 0) gives q = (8, -12), distance 0 and half coverage, while the corner (50, 20) gives
// about 3.3 and lies outside. A chip has eight inserts, each a third of a 45 degree sector. Nearly
// invisible fragments are discarded, so they leave neither colour nor depth.
const char* const kQuadFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec2 vExtra;
uniform sampler2D uAtlas;
uniform sampler2D uPicture;
uniform float uGlyphEdge;
out vec4 fragColor;
float coverage(float distance) {
    float w = max(fwidth(distance), 1e-4);
    return clamp(0.5 - distance / w, 0.0, 1.0);
}
void main() {
    int kind = int(vExtra.y + 0.5);
    vec4 c = vColor;
    if (kind == 1) {
        float d = texture(uAtlas, vUv).r;
        float w = max(fwidth(d), 1e-4) * 0.7;
        c.a *= smoothstep(uGlyphEdge - w, uGlyphEdge + w, d);
    } else if (kind == 2) {
        c *= texture(uPicture, vUv);
    } else if (kind == 3) {
        // A chip seen from above: body colour, white edge inserts, a thin inner ring and a
        // slightly darker rim.
        float r = length(vShape.xy) / max(vShape.z, 1e-4);
        float angle = atan(vShape.y, vShape.x);
        float segment = fract(angle / 6.2831853 * 8.0 + 0.0625);
        float insert = step(0.78, r) * step(segment, 0.33);
        float ring = step(0.57, r) * step(r, 0.62);
        vec3 body = c.rgb * (r > 0.95 ? 0.78 : 1.0);
        c.rgb = mix(body, vec3(0.97), max(insert, ring));
        c.a *= coverage((r - 1.0) * vShape.z);
    } else if (vExtra.x > 0.0) {
        vec2 q = abs(vShape.xy) - vShape.zw + vExtra.x;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vExtra.x;
        c.a *= coverage(d);
    }
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

}  // namespace bs::platform::shaders
