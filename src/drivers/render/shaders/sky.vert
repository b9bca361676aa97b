// SPDX-License-Identifier: GPL-3.0-or-later
uniform vec3 uRay[4];  // at the screen's corners: lower left, lower right, upper left, upper right
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform ivec2 uGrid;
out vec3 vColor;
void main() {
    // Two triangles a cell: corners (0,0) (1,0) (1,1), (0,0) (1,1) (0,1).
    int cell = gl_VertexID / 6, k = gl_VertexID % 6;
    ivec2 corner = ivec2(k == 1 || k == 2 || k == 4 ? 1 : 0, k == 2 || k == 4 || k == 5 ? 1 : 0);
    vec2 t = vec2(ivec2(cell % uGrid.x, cell / uGrid.x) + corner) / vec2(uGrid);
    vec3 ray = mix(mix(uRay[0], uRay[1], t.x), mix(uRay[2], uRay[3], t.x), t.y);
    float up = clamp(ray.y * inversesqrt(dot(ray, ray)), 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, sqrt(up));
    // Just above the horizon a pale band, as haze.
    vColor = mix(c, mix(uHorizon, vec3(1.0), 0.25), (1.0 - smoothstep(0.0, 0.08, up)) * 0.6);
    gl_Position = vec4(t * 2.0 - 1.0, 1.0, 1.0);
}
