// SPDX-License-Identifier: GPL-3.0-or-later
in vec2 vCorner;
in vec4 vColor;
uniform vec3 uShape;  // where the edge starts to fade and where it is clear; 1 = round
out vec4 oColor;
void main() {
    float r = length(vCorner) * 2.0;
    float a = mix(1.0, 1.0 - smoothstep(uShape.x, uShape.y, r), uShape.z);
    oColor = vec4(vColor.rgb, vColor.a * a);
}
