// SPDX-License-Identifier: GPL-3.0-or-later
in vec3 vAmb;
in vec3 vSun;
in float vDepth;
flat in float vAlpha;
#if SURFACE
in vec2 vUv;
in vec2 vGround;
flat in float vMode;
flat in float vGrain;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start)
// Smoothed value noise on the integer lattice, hashed in integer arithmetic: a software
// rasteriser works this out several times faster than it reads a filtered texture.
float lattice(vec2 p) {
    vec2 i = floor(p);
    vec2 f = p - i;
    f = f * f * (3.0 - 2.0 * f);
    uvec2 c = uvec2(ivec2(i));
    uvec4 h = (uvec4(c.x, c.x + 1u, c.x, c.x + 1u) * 0x9E3779B1u) ^
              (uvec4(c.y, c.y, c.y + 1u, c.y + 1u) * 0x85EBCA77u);
    h = (h ^ (h >> 15u)) * 0x2C1B3C6Du;
    vec4 v = vec4(h >> 8u) * (1.0 / 16777215.0);
    vec2 r = mix(v.xy, v.zw, f.y);
    return mix(r.x, r.y, f.x);
}
#endif
#if SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowDark;
uniform float uShadowReach;
#endif
out vec4 oColor;
void main() {
    float sun = 1.0;
#if SHADOWS
    // One filtered tap: linear filtering of a compared depth texture blends the four
    // nearest comparisons, which softens the shadow's edge at a quarter of the reads of
    // four taps (the fill rate is what a software rasteriser runs short of).
    // Only where the map reaches and the sun lights the face; the rasteriser skips the
    // lookup for a block of pixels that all lie outside.
    if (vDepth < uShadowReach && vSun.r + vSun.g + vSun.b > 0.0) {
        float mapped = texture(uShadowMap, vShadow);
#ifdef GL_ES
        if (any(lessThan(vShadow.xy, vec2(0.0))) || any(greaterThan(vShadow.xy, vec2(1.0))))
            mapped = 1.0;
#endif
        sun = 1.0 - uShadowDark * (1.0 - mapped);
    }
#endif
#if SURFACE
    float f = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    float k = 1.0;
#if SURFACE == 2
    // Textures without branches: a software rasteriser would run every branch anyway.
    float stripes = step(0.5, fract(vUv.x));
    float checker = mod(floor(vUv.x) + floor(vUv.y), 2.0);
    k = vMode < 1.5 ? stripes : checker;
#endif
    // The ground's grain: patches of a few metres and a fine grain (its lattice turned, so
    // that no rows line up with the fields and roads), each faded out where its cells
    // shrink below a pixel (as a mipmap would calm it) instead of shimmering. The weights
    // give each the spread of a sum of octaves.
    vec2 fineAt = mat2(0.8, 0.6, -0.6, 0.8) * vGround * 96.0, patchAt = vGround * 12.0;
    float fineFade = 1.0 - smoothstep(0.35, 0.9, length(fwidth(fineAt)));
    float patchFade = 1.0 - smoothstep(0.35, 0.9, length(fwidth(patchAt)));
    float nz = 0.65 * (lattice(fineAt) - 0.5) * fineFade + 0.5 * (lattice(patchAt) - 0.5) * patchFade;
    float grain = 1.0 + vGrain * nz;
#endif
#if SHADOWS
    vec3 lit = vAmb + vSun * sun;
#else
    vec3 lit = vAmb;
#endif
#if SURFACE
    vec3 c = lit * mix(0.72, 1.0, k) * grain;
    oColor = vec4(mix(c, uFogColor, f * f * (3.0 - 2.0 * f)), vAlpha);
#else
    oColor = vec4(lit, vAlpha);
#endif
}
