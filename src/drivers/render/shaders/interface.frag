// SPDX-License-Identifier: GPL-3.0-or-later
// One program per kind of shape (MODE), so that a software rasteriser, which runs every
// side of a branch, only pays for the shape at hand. Quads of one kind are drawn together
// where no other quad lies between them (batchRuns).
in vec2 vLocal;
flat in vec2 vHalf;
in vec4 vColor;
flat in vec4 vParams;
in vec2 vUv;
uniform sampler2D uAtlas;
out vec4 oColor;
float roundBox(vec2 p, vec2 h, float r) {
    vec2 q = abs(p) - h + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
const float PI = 3.14159265;
void main() {
    float r = vParams.y;
    float a = 1.0;
#if MODE == 0
    a = clamp(0.5 - roundBox(vLocal, vHalf, r), 0.0, 1.0);
#elif MODE == 1
    float d = roundBox(vLocal, vHalf, r);
    float t = vParams.z;
    a = clamp(0.5 - (abs(d + t * 0.5) - t * 0.5), 0.0, 1.0);
#elif MODE == 2
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.7, 0.004);
    a = smoothstep(0.5 - w, 0.5 + w, d);
#elif MODE == 8
    // An outlined glyph, its fill over its dark edge. The edge is the glyph grown by p1 (in
    // distance-field units) joined with the glyph moved r (in atlas units) to the lower
    // right, at opacity p2, read as the quad (a pixel wider than the glyph's box on each
    // side) maps the glyph's cell; the fill is read as the glyph's own box maps it.
    vec2 uvPerPixel = vec2(dFdx(vUv).x / dFdx(vLocal).x, dFdy(vUv).y / dFdy(vLocal).y);
    float df = texture(uAtlas, vUv + vLocal * uvPerPixel / vHalf).r;
    float wf = max(fwidth(df) * 0.7, 0.004);
    float fill = vColor.a * smoothstep(0.5 - wf, 0.5 + wf, df);
    float d = texture(uAtlas, vUv).r;
    float s = texture(uAtlas, vUv - vec2(r)).r;
    float w = max(fwidth(d) * 0.7, 0.004);
    float edge = max(smoothstep(0.5 - vParams.z - w, 0.5 - vParams.z + w, d),
                     smoothstep(0.5 - w, 0.5 + w, s)) * vParams.w * vColor.a;
    // The two layers blended into one, as drawing the edge and then the fill would.
    float both = fill + edge * (1.0 - fill);
    oColor = vec4(vColor.rgb * (fill / max(both, 1e-5)), both);
    return;
#elif MODE == 3 || MODE == 5
    // Clockwise from the top (screen y grows downwards).
    float ang = atan(vLocal.x, -vLocal.y);
    float turns = fract(ang / (2.0 * PI) - vParams.w + 1.0);
    float arcWidth = max(fwidth(turns), 1e-4);
    float frac = vParams.z;
    float mask = frac >= 1.0 ? 1.0 : clamp((frac - turns) / arcWidth + 0.5, 0.0, 1.0);
#if MODE == 3
    a = clamp(0.5 - roundBox(vLocal, vHalf, r), 0.0, 1.0) * mask;
#else
    float d = abs(length(vLocal) - (vHalf.x - r * 0.5)) - r * 0.5;
    a = clamp(0.5 - d, 0.0, 1.0) * mask;
#endif
#elif MODE == 4
    // Pointing along +x: corners (-h.x, -h.y), (-h.x, h.y), (h.x, 0).
    vec2 p = vLocal;
    vec2 n1 = normalize(vec2(vHalf.y, 2.0 * vHalf.x));
    vec2 n2 = vec2(n1.x, -n1.y);
    float c = dot(n1, vec2(vHalf.x, 0.0));
    float d = max(-vHalf.x - p.x, max(dot(p, n1) - c, dot(p, n2) - c));
    a = clamp(0.5 - d, 0.0, 1.0);
#elif MODE == 6
    // Filled, with a white rim of p1 pixels at opacity p2.
    float d = roundBox(vLocal, vHalf, r);
    float fill = clamp(0.5 - d, 0.0, 1.0);
    float rim = clamp(0.5 - (abs(d + vParams.z * 0.5) - vParams.z * 0.5), 0.0, 1.0) * vParams.w;
    vec3 c = mix(vColor.rgb, vec3(1.0), rim / max(vColor.a + rim * (1.0 - vColor.a), 1e-4));
    oColor = vec4(c, max(vColor.a * fill, rim));
    return;
#elif MODE == 7
    // A raised face: its darker edge below (p1 pixels deep) and, when p2 > 0, a light
    // band over its upper part.
    float depth = vParams.z;
    vec2 fh = vec2(vHalf.x, vHalf.y - depth * 0.5);
    float dFace = roundBox(vLocal - vec2(0.0, -depth * 0.5), fh, r);
    float dEdge = roundBox(vLocal - vec2(0.0, depth * 0.5), fh, r);
    float face = clamp(0.5 - dFace, 0.0, 1.0);
    float edge = clamp(0.5 - dEdge, 0.0, 1.0);
    vec3 c = mix(vColor.rgb * 0.45, vColor.rgb, face);
    vec2 hh = vec2(fh.x - 3.0, fh.y * 0.42);
    float dBand = roundBox(vLocal - vec2(0.0, -depth * 0.5 - fh.y + 3.0 + hh.y), hh, r * 0.8);
    c = mix(c, vec3(1.0), 0.10 * vParams.w * clamp(0.5 - dBand, 0.0, 1.0));
    oColor = vec4(c, vColor.a * max(face, edge));
    return;
#endif
    oColor = vec4(vColor.rgb, vColor.a * a);
}
