"""Shared building blocks for the model scripts.

Conventions every model keeps (the game relies on them):
- Blender units are metres; Z is up; the model's front faces -Y and its left side is +X
  (the exporter turns this into glTF's +Z forward, +Y up). The origin is on the ground in the
  middle of the footprint, except for models the game centres (coin, wheel).
- Materials have a base colour and a roughness. A material whose name starts with "paint"
  is the tint slot: a scene colour other than white repaints it.
- Parts that move are objects of their own with the names the game looks for (wheel_fl,
  steer_fl, reel, ...), their origin at the pivot; everything else may be joined.
"""

import math

import bpy

_materials = {}


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()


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
    _materials[name] = m
    return m


def _finish_object(o, name, mat, parent):
    o.name = name
    if mat is not None:
        o.data.materials.clear()
        o.data.materials.append(mat)
    if parent is not None:
        set_parent(o, parent)
    return o


def box(name, size, loc, mat=None, bevel=0.0, rot=(0, 0, 0), parent=None):
    bpy.ops.mesh.primitive_cube_add(size=1, location=loc, rotation=[math.radians(a) for a in rot])
    o = bpy.context.active_object
    o.scale = size
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    if bevel > 0:
        mod = o.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = 2
        mod.limit_method = "ANGLE"
    return _finish_object(o, name, mat, parent)


def cylinder(name, radius, depth, loc, mat=None, axis="Z", vertices=24, rot=None, parent=None):
    r = rot or {"X": (0, 90, 0), "Y": (90, 0, 0), "Z": (0, 0, 0)}[axis]
    bpy.ops.mesh.primitive_cylinder_add(vertices=vertices, radius=radius, depth=depth, location=loc,
                                        rotation=[math.radians(a) for a in r])
    return _finish_object(bpy.context.active_object, name, mat, parent)


def sphere(name, radius, loc, mat=None, scale=(1, 1, 1), segments=16, parent=None):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=segments // 2, radius=radius, location=loc)
    o = bpy.context.active_object
    o.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    bpy.ops.object.shade_smooth()
    return _finish_object(o, name, mat, parent)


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


def finish():
    """Applies modifiers so that the exported mesh is what the model shows."""
    for o in bpy.context.scene.objects:
        if o.type == "MESH" and o.modifiers:
            bpy.context.view_layer.objects.active = o
            for mod in list(o.modifiers):
                bpy.ops.object.modifier_apply(modifier=mod.name)


def export(path):
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_yup=True, export_apply=True,
                              export_cameras=False, export_lights=False, export_animations=False)


def render_preview(path, size=512):
    scene = bpy.context.scene
    objs = [o for o in scene.objects if o.type == "MESH"]
    if not objs:
        return
    lo = [min((o.matrix_world @ v.co)[i] for o in objs for v in o.data.vertices) for i in range(3)]
    hi = [max((o.matrix_world @ v.co)[i] for o in objs for v in o.data.vertices) for i in range(3)]
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    extent = max(b - a for a, b in zip(lo, hi))
    cam = bpy.data.objects.new("preview_cam", bpy.data.cameras.new("preview_cam"))
    scene.collection.objects.link(cam)
    d = extent * 1.6 + 1.0
    cam.location = (centre[0] + d * 0.75, centre[1] - d, centre[2] + d * 0.6)
    direction = [c - p for c, p in zip(centre, cam.location)]
    from mathutils import Vector
    cam.rotation_euler = Vector(direction).to_track_quat("-Z", "Y").to_euler()
    scene.camera = cam
    sun = bpy.data.objects.new("preview_sun", bpy.data.lights.new("preview_sun", "SUN"))
    sun.rotation_euler = (math.radians(40), 0, math.radians(30))
    scene.collection.objects.link(sun)
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "MATERIAL"
    scene.render.resolution_x = size
    scene.render.resolution_y = size
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    bpy.data.objects.remove(cam)
    bpy.data.objects.remove(sun)
