"""Animation clips and controllers (assets/anim/<Name>.clip.json, <Name>.controller.json).

How the fighters are put together decides the axes used here. Each fighter's model object is
turned by a look rotation: its local +z is the fighter's forward in the field, its local +x the
sideways direction, its local y the view axis. The child "Body" carries the picture and a rest
rotation that lays the picture flat, its +x along the model's forward. So:
  - a lunge or recoil moves Body's position.z (the model's forward), a sway its position.x;
  - scale.x stretches the picture along the forward, scale.y across it;
  - rotation.z spins the picture in its own plane (Euler z is applied first, about the
    picture's normal); the rest angle of the flat-laying rotation is 0 there, so a full turn
    runs from 0 to 360.
Nothing here writes the model's own rotation: the game turns the model.
"""

import json
import os

BODY = "Body"
DIGIT = "Digit"


def track(prop, keys, path=BODY, interpolation=None):
    t = {"path": path, "property": prop, "keys": [[round(k, 4), v] for k, v in keys]}
    if path == "":
        del t["path"]
    if interpolation:
        t["interpolation"] = interpolation
    return t


def scale_xy(keys, path=BODY, interpolation="smooth"):
    return [track("scale.x", keys, path, interpolation), track("scale.y", keys, path, interpolation)]


def clip(length, loop, tracks, events=None):
    c = {"length": length, "loop": loop, "tracks": tracks}
    if events:
        c["events"] = events
    return c


# ---------------------------------------------------------------- the finger


def finger_clips():
    return {
        # A slow breath.
        "FingerIdle": clip(1.6, True, scale_xy([(0, 1.0), (0.8, 1.045), (1.6, 1.0)])),
        # Two steps a loop: a hop on each (the body swells toward the view) and a sway.
        "FingerRun": clip(0.4, True, scale_xy([(0, 1.0), (0.1, 1.07), (0.2, 1.0), (0.3, 1.07),
                                               (0.4, 1.0)])
                          + [track("position.x", [(0, 0), (0.1, 0.05), (0.2, 0), (0.3, -0.05),
                                                  (0.4, 0)], interpolation="smooth"),
                             # The gait: a lean to each side with each step.
                             track("rotation.z", [(0, 0), (0.1, 7), (0.2, 0), (0.3, -7), (0.4, 0)],
                                   interpolation="smooth")]),
        # A red flash (green and blue dip; the colour multiplies the picture) and a shake.
        "FingerHit": clip(0.3, False, scale_xy([(0, 1.0), (0.05, 0.86), (0.3, 1.0)]) + [
            track("color.g", [(0, 1), (0.04, 0.3), (0.3, 1)]),
            track("color.b", [(0, 1), (0.04, 0.3), (0.3, 1)]),
            track("position.x", [(0, 0), (0.05, 0.08), (0.1, -0.08), (0.15, 0.05), (0.2, -0.03),
                                 (0.3, 0)]),
        ]),
        # Knocked flat: the open-hand picture, a quarter turn, a bump and a settle, then holds.
        "FingerDie": clip(0.6, False, scale_xy([(0, 1.0), (0.12, 1.15), (0.6, 0.8)]) + [
            track("picture", [(0, "finger"), (0.1, "finger_down")]),
            track("rotation.z", [(0, 0), (0.6, -80)], interpolation="smooth"),
            track("color.a", [(0, 1), (0.6, 0.75)], interpolation="smooth"),
        ]),
        # Draws back, then a quick lunge forward and back, stretching along the forward.
        "FingerKick": clip(0.4, False, [
            track("position.z", [(0, 0), (0.06, -0.1), (0.14, 0.45), (0.4, 0)],
                  interpolation="smooth"),
            track("scale.x", [(0, 1), (0.06, 0.88), (0.14, 1.2), (0.4, 1)],
                  interpolation="smooth"),
        ]),
    }


def finger_controller():
    return {
        "writeDefaults": True,
        "parameters": [
            {"name": "Speed", "type": "float", "default": 0},
            {"name": "Hit", "type": "trigger"},
            {"name": "Die", "type": "trigger"},
            {"name": "Kick", "type": "trigger"},
            {"name": "Reset", "type": "trigger"},
        ],
        "layers": [{
            "name": "Base Layer",
            "weight": 1,
            "defaultState": "Idle",
            "states": [
                {"name": "Idle", "clip": "FingerIdle", "transitions": [
                    {"to": "Run", "conditions": [
                        {"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]},
                {"name": "Run", "clip": "FingerRun", "transitions": [
                    {"to": "Idle", "conditions": [
                        {"parameter": "Speed", "mode": "less", "threshold": 0.1}]}]},
                {"name": "Hit", "clip": "FingerHit", "transitions": [
                    {"to": "Run", "exitTime": 1.0, "conditions": [
                        {"parameter": "Speed", "mode": "greater", "threshold": 0.1}]},
                    {"to": "Idle", "exitTime": 1.0}]},
                {"name": "Die", "clip": "FingerDie"},
                {"name": "Kick", "clip": "FingerKick", "transitions": [
                    {"to": "Idle", "exitTime": 1.0}]},
            ],
            # Checked in this order, and a trigger taken now leaves the others set for the next
            # frame: when two arrive together the later one in this list is where it ends.
            "anyState": [
                {"to": "Hit", "conditions": [{"parameter": "Hit"}]},
                {"to": "Kick", "conditions": [{"parameter": "Kick"}]},
                {"to": "Die", "conditions": [{"parameter": "Die"}]},
                {"to": "Idle", "conditions": [{"parameter": "Reset"}]},
            ],
        }],
    }


# ---------------------------------------------------------------- the foot


def foot_clips():
    return {
        "FootIdle": clip(2.0, True, scale_xy([(0, 1.0), (1.0, 1.035), (2.0, 1.0)])),
        # Kicked back by the shot (toward the top of the field), squashed along the forward.
        "FootThrow": clip(0.2, False, [
            track("position.z", [(0, 0), (0.05, -0.16), (0.2, 0)], interpolation="smooth"),
            track("scale.x", [(0, 1), (0.05, 0.9), (0.2, 1)], interpolation="smooth"),
        ]),
        # A full spin while shrinking, then holds.
        "FootDie": clip(1.0, False, [
            track("rotation.z", [(0, 0), (1.0, 360)]),
        ] + scale_xy([(0, 1.0), (1.0, 0.5)]) + [
            track("color.a", [(0, 1), (1.0, 0.7)]),
        ]),
        # Bounces with a wiggle and wiggling toes, looping.
        "FootCelebrate": clip(0.5, True, scale_xy([(0, 1.0), (0.25, 1.16), (0.5, 1.0)]) + [
            track("rotation.z", [(0, 0), (0.125, 9), (0.375, -9), (0.5, 0)],
                  interpolation="smooth"),
            track("picture", [(0, "foot"), (0.125, "foot_wiggle"), (0.25, "foot"),
                              (0.375, "foot_wiggle")]),
        ]),
    }


def foot_controller():
    return {
        "writeDefaults": True,
        "parameters": [
            {"name": "Die", "type": "trigger"},
            {"name": "Throw", "type": "trigger"},
            {"name": "Celebrate", "type": "trigger"},
            {"name": "Reset", "type": "trigger"},
        ],
        "layers": [{
            "name": "Base Layer",
            "weight": 1,
            "defaultState": "Idle",
            "states": [
                {"name": "Idle", "clip": "FootIdle", "transitions": [
                    {"to": "Throw", "conditions": [{"parameter": "Throw"}]}]},
                # Each shot restarts the recoil.
                {"name": "Throw", "clip": "FootThrow", "transitions": [
                    {"to": "Throw", "conditions": [{"parameter": "Throw"}]},
                    {"to": "Idle", "exitTime": 1.0}]},
                {"name": "Die", "clip": "FootDie"},
                {"name": "Celebrate", "clip": "FootCelebrate"},
            ],
            "anyState": [
                {"to": "Celebrate", "conditions": [{"parameter": "Celebrate"}]},
                {"to": "Die", "conditions": [{"parameter": "Die"}]},
                {"to": "Idle", "conditions": [{"parameter": "Reset"}]},
            ],
        }],
    }


# ---------------------------------------------------------------- countdown and small clips


def countdown_clips():
    pop = []
    alpha = []
    for n in range(3):
        pop += [(n, 1.45), (n + 0.22, 1.0), (n + 0.99, 1.0)]
        alpha += [(n, 0.4), (n + 0.12, 1.0), (n + 0.8, 1.0), (n + 0.99, 0.5)]
    pop.append((3.0, 1.0))
    alpha.append((3.0, 0.5))
    return {
        "CountdownHidden": clip(0.1, False, [track("active", [(0, False)], path=DIGIT)]),
        "CountdownRun": clip(3.0, False, [
            track("active", [(0, True), (3.0, False)], path=DIGIT),
            track("picture", [(0, "count_3"), (1.0, "count_2"), (2.0, "count_1")], path=DIGIT),
            track("scale.x", pop, path=DIGIT),
            track("scale.y", pop, path=DIGIT),
            track("color.a", alpha, path=DIGIT),
        ], events=[{"time": 3.0, "function": "OnCountDownEndEvent"}]),
    }


def countdown_controller():
    return {
        "writeDefaults": True,
        "parameters": [{"name": "StartCountDown", "type": "trigger"}],
        "layers": [{
            "name": "Base Layer",
            "weight": 1,
            "defaultState": "Hidden",
            "states": [
                {"name": "Hidden", "clip": "CountdownHidden", "transitions": [
                    {"to": "Run", "conditions": [{"parameter": "StartCountDown"}]}]},
                {"name": "Run", "clip": "CountdownRun", "transitions": [
                    {"to": "Hidden", "exitTime": 1.0}]},
            ],
            # A second start while running begins again from 3.
            "anyState": [
                {"to": "Run", "conditions": [{"parameter": "StartCountDown"}]},
            ],
        }],
    }


def small_clips():
    return {
        # The magazine's own scale, which the scene sets to 0.3: a pop to 0.39 and back.
        "MagazineRefill": clip(0.3, False, [
            track(axis, [(0, 0.3), (0.09, 0.39), (0.3, 0.3)], path="", interpolation="smooth")
            for axis in ("scale.x", "scale.y", "scale.z")
        ]),
        "OverlayPulse": clip(1.2, True, scale_xy([(0, 1.0), (0.6, 1.06), (1.2, 1.0)], path="")),
    }


def _dump(data):
    return json.dumps(data, indent=2) + "\n"


def write_all(root):
    folder = f"{root}/anim"
    os.makedirs(folder, exist_ok=True)
    written = []
    clips = {}
    for group in (finger_clips(), foot_clips(), countdown_clips(), small_clips()):
        clips.update(group)
    controllers = {
        "Finger": finger_controller(),
        "Foot": foot_controller(),
        "Countdown": countdown_controller(),
    }
    for name, data in clips.items():
        path = f"{folder}/{name}.clip.json"
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(_dump(data))
        written.append(path)
    for name, data in controllers.items():
        path = f"{folder}/{name}.controller.json"
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(_dump(data))
        written.append(path)
    return written
