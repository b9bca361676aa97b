"""A tiny model that shows the conventions; the real ones live in the other *_models.py."""

import kit


def sample_wheel():
    tyre = kit.material("tyre", (0.08, 0.08, 0.08), roughness=0.9)
    kit.cylinder("wheel", 0.5, 0.3, (0, 0, 0), tyre, axis="X")


MODELS = {"sample_wheel": sample_wheel}
