// SPDX-License-Identifier: GPL-3.0-or-later
// Billboards facing the camera: round puffs or drops, or small flat flakes. They fade out
// near the camera (the chase camera sits in the dust) and into the fog like everything
// else.
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uLight;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec2 uNear;  // clear up to this distance from the camera, full from this one
uniform vec3 uShape;  // where the edge starts to fade and where it is clear; 1 = round
out vec2 vCorner;
out vec4 vColor;
void main() {
    // A round puff is drawn as an octagon hugging the circle where it turns clear, which
    // shades little more than the puff (a square around it shaded twice its area).
    vec2 corner = aCorner * (uShape.z > 0.5 ? uShape.y : 1.0);
    vec3 w = iPosSize.xyz + (uRight * corner.x + uUp * corner.y) * iPosSize.w;
    float depth = -(uView * vec4(w, 1.0)).z;
    float f = clamp((depth - uFog.x) * uFog.y, 0.0, 1.0);
    vColor = vec4(mix(iColor.rgb * uLight, uFogColor, f * f * (3.0 - 2.0 * f)),
                  iColor.a * smoothstep(uNear.x, uNear.y, depth));
    vCorner = corner;
    gl_Position = uViewProj * vec4(w, 1.0);
}
