// SPDX-License-Identifier: GPL-3.0-or-later
// Faces are flat, so a face's light is the same all over it and is worked out per vertex
// (split into the ambient part and the sun's part, which a shadow darkens); the fragments
// only add the procedural texture, the ground's grain, the shadow and the fog (by view
// depth), which keeps a software rasteriser fast. SHADOWS (quality 2) adds the sun's
// shadow map; without it nothing of it is computed. SURFACE 1 draws what has a grain or is
// too big for its fog to be taken at its corners (the ground, fields, roads), SURFACE 2
// what has a procedural texture as well; everything else (vehicles, props, buildings)
// takes its fog per vertex and its fragments do next to nothing, as a software rasteriser
// runs every line of a shader for every pixel.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iTex;
layout(location = 10) in vec4 iOffset;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
#if SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowLift;
out vec3 vShadow;
#endif
out vec3 vAmb;
out vec3 vSun;
out float vDepth;
flat out float vAlpha;
#if SURFACE
out vec2 vUv;
out vec2 vGround;
flat out float vMode;
flat out float vGrain;
#else
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start)
#endif
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    mat3 m = mat3(iModel);
    // The cofactor matrix turns normals correctly under uneven scale.
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec3 n = normalize(cof * aNormal * sign(determinant(m)));
    bool tinted = aColor.a > 0.5;
    vec3 base = tinted ? (iTex.w > 0.5 ? aColor.rgb : iColor.rgb) : aColor.rgb;
    float diff = max(dot(n, uSunDir), 0.0);
    // Hemisphere ambient: the sky's light from above, the ground's from below.
    vec3 amb = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vAmb = base * amb * 0.62;
    vSun = base * uSunColor * diff * 0.72;
    // A ghost's instance (tex.w 2 or -1) is see-through in every part.
    vAlpha = tinted || iTex.w > 1.5 || iTex.w < -0.5 ? iColor.a : 1.0;
    vDepth = -(uView * w).z;
#if SURFACE
    vMode = tinted ? iTex.x : 0.0;
    vUv = aUv * iTex.yz + iOffset.xy;
    vGround = w.xz * iOffset.z;
    vGrain = iOffset.w;
#else
    // The fog blends towards its colour as the sum of the two parts, so each takes its share.
    float f = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f);
    vAmb = mix(vAmb, uFogColor, f);
    vSun *= 1.0 - f;
#endif
#if SHADOWS
    // Looked up a little out along the normal, so that a lit face does not shadow itself.
    vShadow = (uShadowMatrix * (w + vec4(n * uShadowLift, 0.0))).xyz;
#else
    // Without a shadow to darken the sun's part the two parts travel as one.
    vAmb += vSun;
#endif
    gl_Position = uViewProj * w;
}
