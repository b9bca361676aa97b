# SPDX-License-Identifier: GPL-3.0-or-later
"""Shared building blocks for the model scripts.

Conventions every model keeps (the game relies on them):
- Blender units are metres; Z is up; the model's front faces -Y and its left side is +X
  (the exporter turns this into glTF's +Z forward, +Y up). The origin is on the ground in the
  middle of the footprint, except for models the game centres (coin, wheel).
- Materials have a base colour and a roughness. A material whose name starts with "paint"
  is the tint slot: a scene colour other than white repaints it.
- Parts that move are objects of their own with the names the game looks for (wheel_fl,
  steer_fl, reel, ...), their origin at the pivot; everything else may be joined.

Node groups: inside `with group("wheel_fl", pivot, parent="steer_fl"):` every object made
belongs to that group; `merge()` joins each group into one object named after it, with its
origin at the pivot (so the game turns it about the right point). Objects made outside any
group are left as they are, so scripts that do not use groups see no change.
"""

import contextlib
import math

import bmesh
import bpy
from mathutils import Matrix, Vector

_materials = {}
_groups = []  # (name, pivot, parent name or None), in the order they were opened
_current = []


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()
    _groups.clear()
    _current.clear()


def material(name, rgb, roughness=0.6, metallic=0.0):
    """One material per name within a model; the same name gives the same material."""
    if name in _materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (rgb[0], rgb[1], rgb[2], 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    m.diffuse_color = (rgb[0], rgb[1], rgb[2], 1.0)
    m.roughness = roughness
    m.metallic = metallic
    _materials[name] = m
    return m


def _finish_object(o, name, mat, parent):
    o.name = name
    if mat is not None:
        o.data.materials.clear()
        o.data.materials.append(mat)
    if parent is not None:
        set_parent(o, parent)
    if _current:
        o["group"] = _current[-1]
    return o


def _rot(rot):
    return [math.radians(a) for a in rot]


def box(name, size, loc, mat=None, bevel=0.0, rot=(0, 0, 0), parent=None, segments=2):
    bpy.ops.mesh.primitive_cube_add(size=1, location=loc, rotation=_rot(rot))
    o = bpy.context.active_object
    o.scale = size
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    if bevel > 0:
        mod = o.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = "ANGLE"
    return _finish_object(o, name, mat, parent)


def cylinder(name, radius, depth, loc, mat=None, axis="Z", vertices=24, rot=None, parent=None, radius2=None,
             bevel=0.0):
    r = rot or {"X": (0, 90, 0), "Y": (90, 0, 0), "Z": (0, 0, 0)}[axis]
    if radius2 is None:
        bpy.ops.mesh.primitive_cylinder_add(vertices=vertices, radius=radius, depth=depth, location=loc,
                                            rotation=_rot(r))
    else:
        bpy.ops.mesh.primitive_cone_add(vertices=vertices, radius1=radius, radius2=radius2, depth=depth,
                                        location=loc, rotation=_rot(r))
    o = bpy.context.active_object
    if bevel > 0:
        mod = o.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = 1
        mod.limit_method = "ANGLE"
        mod.angle_limit = math.radians(60)
    return _finish_object(o, name, mat, parent)


def sphere(name, radius, loc, mat=None, scale=(1, 1, 1), segments=16, parent=None, rings=None):
    """A UV sphere built from its own points (Blender's sphere operator does not give the same
    triangles from one build to the next)."""
    rings = rings or segments // 2
    verts = [(0, 0, -radius)]
    for r in range(1, rings):
        a = math.pi * r / rings - math.pi / 2
        for s in range(segments):
            b = 2 * math.pi * s / segments
            verts.append((radius * math.cos(a) * math.cos(b), radius * math.cos(a) * math.sin(b),
                          radius * math.sin(a)))
    verts.append((0, 0, radius))
    top = len(verts) - 1
    faces = []
    for s in range(segments):
        t = (s + 1) % segments
        faces.append((0, 1 + t, 1 + s))
        for r in range(rings - 2):
            a, b = 1 + r * segments, 1 + (r + 1) * segments
            faces.append((a + s, a + t, b + t, b + s))
        last = 1 + (rings - 2) * segments
        faces.append((last + s, last + t, top))
    verts = [(x * scale[0], y * scale[1], z * scale[2]) for x, y, z in verts]
    o = mesh_object(name, verts, faces, mat, loc)
    if parent is not None:
        set_parent(o, parent)
    return o


def empty(name, loc, parent=None):
    """A pivot with no mesh of its own (a steering knuckle, say)."""
    o = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(o)
    o.location = loc
    if parent is not None:
        set_parent(o, parent)
    return o


def set_parent(child, parent):
    m = child.matrix_world.copy()
    child.parent = parent
    child.matrix_world = m


# --------------------------------------------------------------------------- meshes from points


def mesh_object(name, verts, faces, mat=None, loc=(0, 0, 0)):
    """An object from a vertex list and faces (index tuples), in model space plus loc."""
    me = bpy.data.meshes.new(name)
    me.from_pydata([Vector(v) + Vector(loc) for v in verts], [], faces)
    me.validate()
    me.update()
    o = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(o)
    return _finish_object(o, name, mat, None)


def _bm_object(name, bm, mat):
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    me.update()
    o = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(o)
    return _finish_object(o, name, mat, None)


def prism(name, profile, length, loc, mat=None, axis="X", bevel=0.0):
    """A closed profile (list of (u, v) points) swept straight along an axis: X sweeps a (y, z)
    profile, Y an (x, z) one, Z an (x, y) plan. Good for bonnets, mudguards, cabs."""
    n = len(profile)
    verts = []
    for side in (-0.5, 0.5):
        for u, v in profile:
            if axis == "X":
                verts.append((side * length, u, v))
            elif axis == "Y":
                verts.append((u, side * length, v))
            else:
                verts.append((u, v, side * length))
    faces = [tuple(range(n - 1, -1, -1)), tuple(range(n, 2 * n))]
    for i in range(n):
        j = (i + 1) % n
        faces.append((i, j, n + j, n + i))
    o = mesh_object(name, verts, faces, mat, loc)
    _fix_normals(o)
    if bevel > 0:
        mod = o.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = 1
        mod.limit_method = "ANGLE"
    return o


def _fix_normals(o):
    bm = bmesh.new()
    bm.from_mesh(o.data)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.to_mesh(o.data)
    bm.free()


def tube(name, points, radius, mat=None, vertices=8):
    """A round pipe through a list of points (exhausts, handrails, auger tubes, hoses)."""
    parts = []
    for a, b in zip(points[:-1], points[1:]):
        a, b = Vector(a), Vector(b)
        d = b - a
        bpy.ops.mesh.primitive_cylinder_add(vertices=vertices, radius=radius, depth=d.length,
                                            location=(a + b) / 2)
        o = bpy.context.active_object
        o.rotation_euler = d.to_track_quat("Z", "Y").to_euler()
        parts.append(_finish_object(o, name, mat, None))
    return parts


def tyre(name, radius, width, mat, segments=28, lug=None, rim_ratio=0.62, chevron=1.0, loc=(0, 0, 0)):
    """A tyre on an axle along X, centred at loc: a rounded carcass with staggered lugs whose
    ends sweep round into a chevron, so the tread reads when the wheel turns."""
    lug = lug if lug is not None else radius * 0.07
    rc = radius - lug
    ri = radius * rim_ratio
    h = rc - ri
    w = width
    prof = [(-0.44 * w, ri), (-0.5 * w, ri + 0.55 * h), (-0.42 * w, rc), (0.0, rc), (0.42 * w, rc),
            (0.5 * w, ri + 0.55 * h), (0.44 * w, ri)]
    bm = bmesh.new()
    rings = []
    for j in range(segments):
        a = 2 * math.pi * j / segments
        rings.append([bm.verts.new((x, r * math.cos(a), r * math.sin(a))) for x, r in prof])
    tread = []
    for j in range(segments):
        k = (j + 1) % segments
        for i in range(len(prof) - 1):
            f = bm.faces.new((rings[j][i], rings[j][i + 1], rings[k][i + 1], rings[k][i]))
            if (i == 2 and j % 2 == 0) or (i == 3 and j % 2 == 1):
                tread.append(f)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    out = bmesh.ops.extrude_discrete_faces(bm, faces=tread)
    for f in out["faces"]:
        for v in f.verts:
            rr = math.hypot(v.co.y, v.co.z)
            s = (rr + lug) / rr
            v.co.y *= s
            v.co.z *= s
    # Sweep the lugs round in proportion to how far they are from the middle of the tread.
    step = 2 * math.pi / segments
    for v in bm.verts:
        a = chevron * step * abs(v.co.x) / (0.5 * w)
        c, s = math.cos(a), math.sin(a)
        y, z = v.co.y, v.co.z
        v.co.y, v.co.z = c * y - s * z, s * y + c * z
        v.co += Vector(loc)
    return _bm_object(name, bm, mat)


def wheel(prefix, radius, width, loc, tyre_mat, rim_mat, hub_mat=None, segments=28, rim_ratio=0.62,
          outward=1.0, lug=None):
    """A whole wheel: tyre, a dished rim and a hub with studs facing outward (+X when outward is 1,
    -X when -1)."""
    x, y, z = loc
    tyre(prefix + "_tyre", radius, width, tyre_mat, segments=segments, rim_ratio=rim_ratio, loc=loc, lug=lug)
    ri = radius * rim_ratio
    rim_seg = max(12, segments // 2)
    cylinder(prefix + "_rim", ri * 1.01, width * 0.86, loc, rim_mat, axis="X", vertices=rim_seg)
    hub_mat = hub_mat or rim_mat
    cylinder(prefix + "_hub", ri * 0.42, 0.08, (x + outward * width * 0.45, y, z), hub_mat, axis="X",
             vertices=10)
    cylinder(prefix + "_cap", ri * 0.18, 0.1, (x + outward * width * 0.5, y, z), hub_mat, axis="X", vertices=8)


@contextlib.contextmanager
def group(name, pivot=(0, 0, 0), parent=None):
    """Everything made inside belongs to the named node (see the module's notes)."""
    if name not in [g[0] for g in _groups]:
        _groups.append((name, tuple(pivot), parent))
    _current.append(name)
    try:
        yield
    finally:
        _current.pop()


def begin(name="body"):
    """Opens the group that the rest of a model goes into (its fixed body)."""
    if name not in [g[0] for g in _groups]:
        _groups.append((name, (0, 0, 0), None))
    _current.clear()
    _current.append(name)


def _apply_modifiers(o):
    bpy.context.view_layer.objects.active = o
    for mod in list(o.modifiers):
        bpy.ops.object.modifier_apply(modifier=mod.name)


def merge():
    """Joins every group into one object named after it, origin at its pivot, parented as
    asked. A group with no mesh becomes an empty at its pivot (a steering knuckle)."""
    made = {}
    for name, pivot, parent in _groups:
        objs = [o for o in bpy.context.scene.objects if o.get("group") == name and o.type == "MESH"]
        if not objs:
            made[name] = empty("__" + name, pivot)
        else:
            for o in objs:
                bpy.ops.object.select_all(action="DESELECT")
                _apply_modifiers(o)
                bpy.context.view_layer.objects.active = o
                o.select_set(True)
                bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
                o.select_set(False)
            bpy.ops.object.select_all(action="DESELECT")
            for o in objs:
                o.select_set(True)
            bpy.context.view_layer.objects.active = objs[0]
            if len(objs) > 1:
                bpy.ops.object.join()
            o = bpy.context.view_layer.objects.active
            bpy.ops.object.select_all(action="DESELECT")
            # Move the origin to the pivot without moving the mesh.
            o.data.transform(Matrix.Translation(-Vector(pivot)))
            o.location = pivot
            bm = bmesh.new()
            bm.from_mesh(o.data)
            bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-5)
            bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
            bm.to_mesh(o.data)
            bm.free()
            _sharpen(o.data)
            del o["group"]
            made[name] = o
    # Rename only after joining, so no half-built object holds a wanted name.
    for name, o in made.items():
        o.name = name
        if o.type == "MESH":
            o.data.name = name
    # The merged models are solids with their faces turned outward: back faces are never
    # seen, so their materials are single-sided and a software rasteriser is spared them.
    for m in bpy.data.materials:
        m.use_backface_culling = True
    # World matrices are only brought up to date by a scene update; parenting reads them.
    bpy.context.view_layer.update()
    for name, pivot, parent in _groups:
        if parent is not None:
            set_parent(made[name], made[parent])


def _sharpen(me):
    """Flat faces, as the game draws them. Smooth normals are left out on purpose: Blender sums
    a vertex's face normals in whatever order its threads finish, so smooth normals differ in
    the last bits from one build to the next, and the files would not be reproducible. The
    models need no texture coordinates (no textures), so those go too."""
    for f in me.polygons:
        f.use_smooth = False
    me.use_auto_smooth = False
    while me.uv_layers:
        me.uv_layers.remove(me.uv_layers[0])


def finish():
    """Applies modifiers so that the exported mesh is what the model shows."""
    for o in bpy.context.scene.objects:
        if o.type == "MESH" and o.modifiers:
            bpy.context.view_layer.objects.active = o
            for mod in list(o.modifiers):
                bpy.ops.object.modifier_apply(modifier=mod.name)


def export(path):
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_yup=True, export_apply=True,
                              export_cameras=False, export_lights=False, export_animations=False,
                              export_extras=False)


def render_preview(path, size=512):
    """Three quarters from the front (and NAME_rear.png from behind) on a grey ground under a
    sky-grey background, so shapes and colours can be judged as in a bright day."""
    scene = bpy.context.scene
    objs = [o for o in scene.objects if o.type == "MESH"]
    if not objs:
        return
    lo = [min((o.matrix_world @ v.co)[i] for o in objs for v in o.data.vertices) for i in range(3)]
    hi = [max((o.matrix_world @ v.co)[i] for o in objs for v in o.data.vertices) for i in range(3)]
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    extent = max(b - a for a, b in zip(lo, hi))
    world = bpy.data.worlds.new("preview_world")
    world.color = (0.62, 0.68, 0.74)
    scene.world = world
    bpy.ops.mesh.primitive_plane_add(size=extent * 6 + 4, location=(centre[0], centre[1], lo[2] - 0.002))
    ground = bpy.context.active_object
    ground.data.materials.append(material("__preview_ground", (0.36, 0.5, 0.28), 0.9))
    cam = bpy.data.objects.new("preview_cam", bpy.data.cameras.new("preview_cam"))
    scene.collection.objects.link(cam)
    scene.camera = cam
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "MATERIAL"
    scene.display.shading.show_shadows = True
    scene.display.shading.show_cavity = True
    scene.display.shading.cavity_type = "WORLD"
    scene.display.shading.background_type = "WORLD"
    # Single-sided models are drawn as the game draws them: a face turned the wrong way shows
    # as a hole.
    scene.display.shading.show_backface_culling = all(m.use_backface_culling for m in bpy.data.materials
                                                      if not m.name.startswith("__"))
    scene.render.resolution_x = size
    scene.render.resolution_y = size
    d = extent * 1.4 + 1.0
    for suffix, sx, sy in (("", 0.75, -1.0), ("_rear", -0.7, 1.0)):
        cam.location = (centre[0] + d * sx, centre[1] + d * sy, centre[2] + d * 0.55)
        direction = [c - p for c, p in zip(centre, cam.location)]
        cam.rotation_euler = Vector(direction).to_track_quat("-Z", "Y").to_euler()
        scene.render.filepath = path[:-4] + suffix + ".png"
        bpy.ops.render.render(write_still=True)
    bpy.data.objects.remove(cam)
    bpy.data.objects.remove(ground)


def torus(name, major, minor, loc, mat=None, rot=(0, 0, 0), major_segments=16, minor_segments=6):
    bpy.ops.mesh.primitive_torus_add(major_radius=major, minor_radius=minor, major_segments=major_segments,
                                     minor_segments=minor_segments, location=loc, rotation=_rot(rot))
    return _finish_object(bpy.context.active_object, name, mat, None)


def sheet(name, rows, mat=None, thickness=0.0):
    """A surface through a grid of points (rows of equal length), optionally given a thickness:
    curved panels such as mouldboards and crop dividers."""
    verts = [p for row in rows for p in row]
    n = len(rows[0])
    faces = [(r * n + c, r * n + c + 1, (r + 1) * n + c + 1, (r + 1) * n + c)
             for r in range(len(rows) - 1) for c in range(n - 1)]
    o = mesh_object(name, verts, faces, mat)
    if thickness:
        mod = o.modifiers.new("solid", "SOLIDIFY")
        mod.thickness = thickness
        mod.offset = 0
    return o
