// SPDX-License-Identifier: GPL-3.0-or-later
// The sun's depth for the shadow map: only where casters are.
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (iModel * vec4(aPos, 1.0));
}
