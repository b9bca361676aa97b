// SPDX-License-Identifier: GPL-3.0-or-later
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec2 vHalf;
out vec4 vColor;
flat out vec4 vParams;
out vec2 vUv;
void main() {
    vLocal = aLocal;
    vHalf = aHalf;
    vColor = aColor;
    vParams = aParams;
    vUv = aUv;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
