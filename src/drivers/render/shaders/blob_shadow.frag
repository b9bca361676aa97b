// SPDX-License-Identifier: GPL-3.0-or-later
// Blob shadows: a soft dark disc on the ground, fading with the fog.
in vec2 vUv;
in float vDepth;
uniform vec2 uFog;
uniform float uShadowDark;
out vec4 oColor;
void main() {
    float f = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    float r = length(vUv - vec2(0.5)) * 2.0;
    oColor = vec4(0.02, 0.03, 0.02,
                  (1.0 - smoothstep(0.35, 1.0, r)) * 0.62 * uShadowDark * (1.0 - f));
}
