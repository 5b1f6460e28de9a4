"""Builds the characters' models as binary glTF: a low-poly humanoid of the character's height and
build, its own colours and features, an eleven-joint skeleton and the clips that the avatar's
animator controller names. Also writes that controller, so state lengths always match the clips.
Every part is bound rigidly to one joint. Standard library only; the output is stable."""

import json
import math
import zlib
from pathlib import Path

from glb import GlbWriter

ROOT, SPINE, HEAD, UARM_L, LARM_L, UARM_R, LARM_R, ULEG_L, LLEG_L, ULEG_R, LLEG_R = range(11)
JOINT_NAMES = ["Hips", "Spine", "Head", "UpperArm.L", "LowerArm.L", "UpperArm.R", "LowerArm.R",
               "UpperLeg.L", "LowerLeg.L", "UpperLeg.R", "LowerLeg.R"]
PARENTS = [None, ROOT, SPINE, SPINE, UARM_L, SPINE, UARM_R, ROOT, ULEG_L, ROOT, ULEG_R]

# build -> (width factor, head diameter / height, leg length / height)
BUILDS = {"round": (1.45, 0.26, 0.33), "tiny": (0.95, 0.24, 0.37), "slim": (0.78, 0.14, 0.50),
          "normal": (1.0, 0.17, 0.46), "broad": (1.22, 0.16, 0.41), "bulky": (1.35, 0.13, 0.43)}


# ---- small vector and quaternion helpers (tuples) ----

def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def quat(axis, degrees):
    half = math.radians(degrees) / 2
    s = math.sin(half)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(half))


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def rotate(q, v):
    x, y, z, w = q
    u = (x, y, z)
    uv = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    uuv = (u[1] * uv[2] - u[2] * uv[1], u[2] * uv[0] - u[0] * uv[2], u[0] * uv[1] - u[1] * uv[0])
    return tuple(v[i] + 2 * (w * uv[i] + uuv[i]) for i in range(3))


def X(d):
    return quat((1, 0, 0), d)


def Y(d):
    return quat((0, 1, 0), d)


def Z(d):
    return quat((0, 0, 1), d)


IDENTITY = (0.0, 0.0, 0.0, 1.0)


def hex_rgb(text):
    h = text.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


def shade(rgb, factor):
    return tuple(min(1.0, c * factor) for c in rgb)


# ---- geometry: lists of triangles bound to a joint ----

class Geometry:
    def __init__(self):
        self.positions, self.normals, self.colors, self.joints, self.indices = [], [], [], [], []

    def _tri(self, a, b, c, n, color, joint):
        base = len(self.positions)
        for p in (a, b, c):
            self.positions.append(tuple(round(v, 5) for v in p))
            self.normals.append(tuple(round(v, 5) for v in n))
            self.colors.append(tuple(round(v, 4) for v in color))
            self.joints.append(joint)
        self.indices += [base, base + 1, base + 2]

    def _smooth(self, points, normals, faces, color, joint):
        base = len(self.positions)
        for p, n in zip(points, normals):
            self.positions.append(tuple(round(v, 5) for v in p))
            self.normals.append(tuple(round(v, 5) for v in n))
            self.colors.append(tuple(round(v, 4) for v in color))
            self.joints.append(joint)
        for f in faces:
            self.indices += [base + i for i in f]

    def box(self, centre, size, color, joint, rotation=IDENTITY, taper=1.0):
        """A box; taper narrows its top face in x and z (1 = straight)."""
        hx, hy, hz = (s / 2 for s in size)
        corners = []
        for y in (-hy, hy):
            f = taper if y > 0 else 1.0
            for z in (-hz, hz):
                for x in (-hx, hx):
                    corners.append(add(centre, rotate(rotation, (x * f, y, z * f))))
        # faces as corner indices, counter-clockwise seen from outside (right-handed)
        faces = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
        for a, b, c, d in faces:
            pa, pb, pc = corners[a], corners[b], corners[c]
            u = tuple(pb[i] - pa[i] for i in range(3))
            v = tuple(pc[i] - pa[i] for i in range(3))
            n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
            length = math.sqrt(sum(x * x for x in n)) or 1.0
            n = tuple(x / length for x in n)
            self._tri(corners[a], corners[b], corners[c], n, color, joint)
            self._tri(corners[a], corners[c], corners[d], n, color, joint)

    def ellipsoid(self, centre, radii, color, joint, segments=10, rings=7, top_only=False):
        points, normals, faces = [], [], []
        last_ring = rings // 2 + 1 if top_only else rings
        for r in range(last_ring + 1):
            phi = math.pi * r / rings
            for s in range(segments + 1):
                theta = 2 * math.pi * s / segments
                n = (math.sin(phi) * math.cos(theta), math.cos(phi), math.sin(phi) * math.sin(theta))
                points.append(add(centre, (n[0] * radii[0], n[1] * radii[1], n[2] * radii[2])))
                scaled = (n[0] / radii[0], n[1] / radii[1], n[2] / radii[2])
                length = math.sqrt(sum(x * x for x in scaled)) or 1.0
                normals.append(tuple(x / length for x in scaled))
        width = segments + 1
        for r in range(last_ring):
            for s in range(segments):
                a, b = r * width + s, r * width + s + 1
                c, d = (r + 1) * width + s, (r + 1) * width + s + 1
                faces += [(a, b, d), (a, d, c)]
        self._smooth(points, normals, faces, color, joint)

    def cylinder(self, centre, radius, height, color, joint, segments=10, rotation=IDENTITY, top_radius=None):
        top_radius = radius if top_radius is None else top_radius
        ring = []
        for s in range(segments):
            theta = 2 * math.pi * s / segments
            ring.append((math.cos(theta), math.sin(theta)))
        h = height / 2

        def at(x, y, z):
            return add(centre, rotate(rotation, (x, y, z)))

        for s in range(segments):
            (c0, s0), (c1, s1) = ring[s], ring[(s + 1) % segments]
            b0, b1 = at(c0 * radius, -h, s0 * radius), at(c1 * radius, -h, s1 * radius)
            t0, t1 = at(c0 * top_radius, h, s0 * top_radius), at(c1 * top_radius, h, s1 * top_radius)
            mid = (c0 + c1) / 2, (s0 + s1) / 2
            n = rotate(rotation, (mid[0], 0, mid[1]))
            self._tri(b0, t1, b1, n, color, joint)
            self._tri(b0, t0, t1, n, color, joint)
            self._tri(at(0, h, 0), t1, t0, rotate(rotation, (0, 1, 0)), color, joint)
            self._tri(at(0, -h, 0), b0, b1, rotate(rotation, (0, -1, 0)), color, joint)


# ---- the figure ----

def builds_of(characters):
    """One build per character: its height band's builds in turn, and never the build of an earlier
    character of the same height, so two characters of one height differ in outline."""
    taken = {}
    builds = []
    for index, (_, height, *_) in enumerate(characters):
        band = ("round", "tiny") if height < 1.45 else ("bulky",) if height > 2.35 else ("slim", "normal", "broad")
        used = taken.setdefault(height, set())
        choices = [band[(index + k) % len(band)] for k in range(len(band))]
        build = next((b for b in choices if b not in used), choices[0])
        used.add(build)
        builds.append(build)
    return builds


class Figure:
    """Joint positions and part sizes of one character, in metres, in glTF axes (+y up, +z front)."""

    def __init__(self, height, build):
        width, head, legs = BUILDS[build]
        self.height = height
        self.build = build
        self.head = head * height
        self.legs = legs * height
        self.neck = 0.03 * height
        self.torso = height - self.legs - self.head - self.neck
        self.shoulders = min(0.27 * height * width, 0.95)
        self.hips = self.shoulders * (0.8 if build != "round" else 0.9)
        self.limb = max(0.06, 0.075 * height * math.sqrt(width))
        self.arm = 0.82 * self.torso + 0.18 * self.legs
        top = self.legs + self.torso
        shoulder_y = self.legs + 0.9 * self.torso
        self.head_centre = (0, top + self.neck + self.head / 2, 0)
        s, hw = self.shoulders / 2 + self.limb * 0.35, self.hips / 2 - self.limb * 0.3
        self.joints = [
            (0, self.legs, 0), (0, self.legs + 0.08 * self.torso, 0), (0, top, 0),
            (s, shoulder_y, 0), (s, shoulder_y - self.arm / 2, 0),
            (-s, shoulder_y, 0), (-s, shoulder_y - self.arm / 2, 0),
            (hw, self.legs, 0), (hw, self.legs / 2, 0), (-hw, self.legs, 0), (-hw, self.legs / 2, 0),
        ]

    def local(self, joint):
        parent = PARENTS[joint]
        p = self.joints[joint]
        return p if parent is None else tuple(p[i] - self.joints[parent][i] for i in range(3))


def body_parts(g, f, shirt, skin, pants, shoes):
    legs, torso = f.legs, f.torso
    depth = f.shoulders * (0.75 if f.build == "round" else 0.5)
    g.box((0, legs + 0.04 * torso, 0), (f.hips + f.limb * 0.3, 0.16 * torso, depth * 0.9), pants, ROOT)
    if f.build == "round":
        g.ellipsoid((0, legs + 0.5 * torso, 0), (f.shoulders / 2 * 1.05, torso * 0.56, depth / 2 * 1.1), shirt, SPINE)
    else:
        g.box((0, legs + 0.55 * torso, 0), (f.shoulders, 0.9 * torso, depth), shirt, SPINE, taper=1.0)
        g.box((0, legs + 0.97 * torso, 0), (f.shoulders * 0.92, 0.08 * torso, depth * 0.9), shirt, SPINE)
    g.cylinder((0, legs + torso + f.neck / 2 + 0.01, 0), f.limb * 0.55, f.neck + 0.04, skin, HEAD)
    hc = f.head_centre
    r = f.head / 2
    g.ellipsoid(hc, (r * 1.02, r, r * 0.98), skin, HEAD, segments=12, rings=8)
    eye = (0.12, 0.12, 0.14)
    for side in (-1, 1):
        g.ellipsoid((side * r * 0.36, hc[1] + r * 0.12, r * 0.86), (r * 0.14, r * 0.17, r * 0.1), (1, 1, 1), HEAD,
                    segments=8, rings=5)
        g.ellipsoid((side * r * 0.36, hc[1] + r * 0.1, r * 0.94), (r * 0.08, r * 0.1, r * 0.06), eye, HEAD,
                    segments=6, rings=4)
    g.box((0, hc[1] - r * 0.4, r * 0.9), (r * 0.35, r * 0.07, r * 0.08), shade(skin, 0.6), HEAD)
    for side, upper, lower in ((1, UARM_L, LARM_L), (-1, UARM_R, LARM_R)):
        sx, sy, _ = f.joints[upper]
        half = f.arm / 2
        g.box((sx, sy - half / 2 + f.limb * 0.2, 0), (f.limb, half + f.limb * 0.4, f.limb), shirt, upper)
        g.box((sx, sy - half * 1.5 + f.limb * 0.3, 0), (f.limb * 0.85, half, f.limb * 0.85), skin, lower)
        g.ellipsoid((sx, sy - f.arm - f.limb * 0.1, 0), (f.limb * 0.6,) * 3, skin, lower, segments=6, rings=4)
    for upper, lower in ((ULEG_L, LLEG_L), (ULEG_R, LLEG_R)):
        lx = f.joints[upper][0]
        half = legs / 2
        thick = f.limb * 1.2
        g.box((lx, legs - half / 2, 0), (thick, half + 0.02, thick), pants, upper)
        g.box((lx, half / 2 + 0.04, 0), (thick * 0.9, half - 0.04, thick * 0.9), pants, lower)
        g.box((lx, 0.04, thick * 0.3), (thick * 1.05, 0.08, thick * 1.7), shoes, lower)


def feature(g, f, kind, colour):
    """The character's mark on its head, sized to read from across a location."""
    hc, r = f.head_centre, f.head / 2
    top = hc[1] + r
    gold, dark, white = hex_rgb("#F1C232"), (0.1, 0.1, 0.12), (0.95, 0.95, 0.95)
    if kind == "cap":
        g.ellipsoid((0, hc[1] + r * 0.2, 0), (r * 1.08, r * 0.9, r * 1.08), colour, HEAD, segments=12, top_only=True)
        g.box((0, hc[1] + r * 0.32, r * 1.15), (r * 1.4, r * 0.1, r * 1.0), colour, HEAD)
    elif kind == "bow":
        # A large bow on one side of the head, tilted: the outline is lopsided.
        for side in (-1, 1):
            g.box((r * 0.55 + side * r * 0.42, top + r * 0.05, 0), (r * 0.8, r * 0.6, r * 0.22), colour, HEAD,
                  rotation=Z(side * 25 - 20))
        g.ellipsoid((r * 0.55, top + r * 0.05, 0), (r * 0.22,) * 3, shade(colour, 0.7), HEAD, segments=6, rings=4)
    elif kind == "antenna":
        for side in (-1, 1):
            g.cylinder((side * r * 0.35, top + r * 0.6, 0), r * 0.07, r * 1.3, (0.7, 0.7, 0.7), HEAD, segments=6,
                       rotation=Z(-side * 18))
            g.ellipsoid((side * r * 0.75, top + r * 1.25, 0), (r * 0.26,) * 3, colour, HEAD, segments=8, rings=5)
    elif kind == "halo":
        for s in range(12):
            a = 2 * math.pi * s / 12
            g.box((math.cos(a) * r * 1.05, top + r * 0.7, math.sin(a) * r * 1.05), (r * 0.58, r * 0.16, r * 0.16),
                  (1.0, 0.92, 0.45), HEAD, rotation=Y(-math.degrees(a) + 90))
    elif kind == "helmet":
        g.ellipsoid((0, hc[1] + r * 0.05, 0), (r * 1.22, r * 1.2, r * 1.22), colour, HEAD, segments=12, top_only=True)
        g.box((0, hc[1] + r * 0.1, r * 1.02), (r * 1.4, r * 0.5, r * 0.14), (0.25, 0.55, 0.85), HEAD)
        g.box((0, top + r * 0.3, -r * 0.1), (r * 0.2, r * 0.5, r * 1.6), shade(colour, 0.7), HEAD)
    elif kind == "propeller":
        g.ellipsoid((0, hc[1] + r * 0.25, 0), (r * 1.06, r * 0.82, r * 1.06), colour, HEAD, segments=12, top_only=True)
        g.cylinder((0, top + r * 0.25, 0), r * 0.07, r * 0.5, (0.6, 0.6, 0.6), HEAD, segments=6)
        g.box((0, top + r * 0.5, 0), (r * 2.6, r * 0.06, r * 0.3), (0.9, 0.2, 0.2), HEAD)
        g.box((0, top + r * 0.51, 0), (r * 0.3, r * 0.06, r * 2.6), (0.2, 0.4, 0.9), HEAD)
    elif kind == "visor":
        g.box((0, hc[1] + r * 0.12, r * 0.9), (r * 2.3, r * 0.4, r * 0.26), dark, HEAD)
        for side in (-1, 1):
            g.box((side * r * 1.1, hc[1] + r * 0.12, r * 0.2), (r * 0.16, r * 0.3, r * 1.4), dark, HEAD)
    elif kind == "mohawk":
        for s in range(6):
            z = r * (0.75 - 0.3 * s)
            g.box((0, top + r * 0.45 - abs(z) * 0.35, z), (r * 0.24, r * 1.3, r * 0.28), colour, HEAD,
                  rotation=X(-12))
    elif kind == "ears":
        for side in (-1, 1):
            g.ellipsoid((side * r * 0.8, top + r * 0.15, 0), (r * 0.5, r * 0.5, r * 0.18), colour, HEAD, segments=8,
                        rings=5)
            g.ellipsoid((side * r * 0.8, top + r * 0.15, r * 0.1), (r * 0.3, r * 0.3, r * 0.1), shade(colour, 1.5),
                        HEAD, segments=6, rings=4)
    elif kind == "horns":
        for side in (-1, 1):
            g.cylinder((side * r * 0.75, top + r * 0.35, 0), r * 0.24, r * 1.2, white, HEAD, segments=6,
                       rotation=Z(-side * 35), top_radius=r * 0.03)
    elif kind == "crown":
        g.cylinder((0, top + r * 0.1, 0), r * 0.8, r * 0.45, gold, HEAD, segments=12)
        for s in range(5):
            a = 2 * math.pi * s / 5
            g.cylinder((math.cos(a) * r * 0.68, top + r * 0.6, math.sin(a) * r * 0.68), r * 0.18, r * 0.6, gold, HEAD,
                       segments=4, top_radius=0.005)
    elif kind == "cube":
        g.box((0, top + r * 0.9, 0), (r * 0.95,) * 3, colour, HEAD, rotation=qmul(Y(45), X(35)))
    elif kind == "tophat":
        g.cylinder((0, top - r * 0.05, 0), r * 1.3, r * 0.1, dark, HEAD, segments=14)
        g.cylinder((0, top + r * 0.7, 0), r * 0.75, r * 1.5, dark, HEAD, segments=14)
        g.cylinder((0, top + r * 0.1, 0), r * 0.77, r * 0.2, colour, HEAD, segments=14)


def second_feature(g, f, index, kind, hair, shirt):
    hc, r = f.head_centre, f.head / 2
    if index % 3 == 0:
        depth = f.shoulders * (0.75 if f.build == "round" else 0.5)
        g.box((0, f.legs + 0.6 * f.torso, -depth / 2 - f.shoulders * 0.15),
              (f.shoulders * 0.7, f.torso * 0.55, f.shoulders * 0.3), shade(shirt, 0.6), SPINE)
    elif kind not in ("cap", "helmet", "tophat", "propeller"):
        g.ellipsoid((0, hc[1] + r * 0.08, -r * 0.06), (r * 1.08, r * 1.0, r * 1.06), hair, HEAD, segments=12,
                    top_only=True)
    else:
        g.box((0, f.legs + 0.12 * f.torso, 0), (f.hips + f.limb * 0.5, 0.06 * f.torso,
                                                 f.shoulders * (0.8 if f.build == "round" else 0.55)),
              (0.2, 0.15, 0.1), ROOT)


# ---- clips ----

def env(t, edge=0.15):
    """0 at both ends of a one-shot clip, 1 in its middle."""
    return max(0.0, min(1.0, t / edge, (1 - t) / edge))


def pose_idle(f, t):
    b = math.sin(2 * math.pi * t)
    return {SPINE: X(1.5 * b), HEAD: X(-1.5 * b), UARM_L: Z(6 + 2 * b), UARM_R: Z(-6 - 2 * b),
            LARM_L: X(-8), LARM_R: X(-8), ROOT: (0, f.legs + 0.004 * f.height * b, 0)}


def pose_walk(f, t, swing=32, arms=24, lean=3, bob=0.015):
    s = math.sin(2 * math.pi * t)
    kl = 8 + 30 * max(0.0, math.sin(2 * math.pi * t + math.pi * 0.6))
    kr = 8 + 30 * max(0.0, math.sin(2 * math.pi * t + math.pi * 1.6))
    return {ULEG_L: X(-swing * s), ULEG_R: X(swing * s), LLEG_L: X(kl), LLEG_R: X(kr),
            UARM_L: qmul(Z(6), X(arms * s)), UARM_R: qmul(Z(-6), X(-arms * s)),
            LARM_L: X(-15 - arms * 0.5), LARM_R: X(-15 - arms * 0.5), SPINE: qmul(X(lean), Y(5 * s)),
            ROOT: (0, f.legs - bob * f.height * (1 - abs(math.cos(2 * math.pi * t))), 0)}


def pose_run(f, t):
    return pose_walk(f, t, swing=50, arms=45, lean=12, bob=0.03)


def pose_jump(f, t):
    a = math.sin(math.pi * min(t, 1.0))
    return {ULEG_L: X(-50 * a), ULEG_R: X(-25 * a), LLEG_L: X(80 * a), LLEG_R: X(45 * a),
            UARM_L: Z(40 + 100 * a), UARM_R: Z(-40 - 100 * a), LARM_L: X(-20), LARM_R: X(-20),
            SPINE: X(-6 * a), ROOT: (0, f.legs, 0)}


def pose_fall(f, t):
    s = math.sin(2 * math.pi * t)
    return {ULEG_L: X(-25 + 10 * s), ULEG_R: X(-10 - 10 * s), LLEG_L: X(35), LLEG_R: X(25),
            UARM_L: Z(125 + 12 * s), UARM_R: Z(-125 + 12 * s), LARM_L: Z(15 * s), LARM_R: Z(15 * s),
            ROOT: (0, f.legs, 0)}


def pose_land(f, t):
    a = 1 - t
    knee = 70 * a
    return {ULEG_L: X(-knee / 2), ULEG_R: X(-knee / 2), LLEG_L: X(knee), LLEG_R: X(knee),
            SPINE: X(12 * a), UARM_L: Z(20 * a), UARM_R: Z(-20 * a),
            ROOT: (0, f.legs * (1 - 0.12 * a), 0)}


def pose_sit(f, t):
    b = math.sin(2 * math.pi * t)
    return {ULEG_L: X(-88), ULEG_R: X(-88), LLEG_L: X(88), LLEG_R: X(88), SPINE: X(-3 + 1.5 * b),
            UARM_L: qmul(Z(8), X(-35)), UARM_R: qmul(Z(-8), X(-35)), LARM_L: X(-35), LARM_R: X(-35),
            ROOT: (0, f.legs / 2 + 0.06 * f.height, 0)}


def pose_wave(f, t):
    e = env(t)
    w = math.sin(2 * math.pi * 4 * t)
    return {UARM_R: Z(-150 * e), LARM_R: Z(-25 * w * e), UARM_L: Z(6), HEAD: Z(-8 * e),
            ROOT: (0, f.legs, 0)}


def pose_dance(f, t):
    s, c = math.sin(2 * math.pi * 2 * t), math.cos(2 * math.pi * 2 * t)
    e = env(t, 0.1)
    return {ROOT: (0.04 * f.height * s * e, f.legs - 0.03 * f.height * abs(c) * e, 0),
            SPINE: Z(10 * s * e), HEAD: Z(-8 * s * e),
            UARM_L: Z((60 + 80 * max(0.0, s)) * e), UARM_R: Z(-(60 + 80 * max(0.0, -s)) * e),
            LARM_L: X(-40 * e), LARM_R: X(-40 * e),
            ULEG_L: X(-25 * max(0.0, s) * e), LLEG_L: X(45 * max(0.0, s) * e),
            ULEG_R: X(-25 * max(0.0, -s) * e), LLEG_R: X(45 * max(0.0, -s) * e)}


def pose_clap(f, t):
    e = env(t)
    c = math.sin(2 * math.pi * 5 * t)
    return {UARM_L: qmul(Y(-20 - 15 * c * e), X(-75 * e)), UARM_R: qmul(Y(20 + 15 * c * e), X(-75 * e)),
            LARM_L: X(-30 * e), LARM_R: X(-30 * e), ROOT: (0, f.legs, 0)}


def pose_laugh(f, t):
    e = env(t)
    s = math.sin(2 * math.pi * 6 * t)
    return {SPINE: X((-14 + 6 * s) * e), HEAD: X((-12 + 5 * s) * e), UARM_L: X(-25 * e), UARM_R: X(-25 * e),
            LARM_L: X(-85 * e), LARM_R: X(-85 * e), ROOT: (0, f.legs, 0)}


def pose_cheer(f, t):
    e = env(t, 0.1)
    hop = abs(math.sin(2 * math.pi * 2 * t)) * e
    return {UARM_L: Z(160 * e), UARM_R: Z(-160 * e), LARM_L: Z(10 * hop), LARM_R: Z(-10 * hop),
            LLEG_L: X(30 * hop), LLEG_R: X(30 * hop), ULEG_L: X(-15 * hop), ULEG_R: X(-15 * hop),
            ROOT: (0, f.legs + 0.12 * f.height * hop, 0)}


def pose_bow(f, t):
    e = env(t, 0.25)
    return {SPINE: X(55 * e), HEAD: X(15 * e), UARM_L: X(15 * e), UARM_R: qmul(X(-50 * e), Z(-20 * e)),
            LARM_R: X(-70 * e), ULEG_L: X(-10 * e), ULEG_R: X(-10 * e), ROOT: (0, f.legs, -0.05 * f.height * e)}


def pose_ground_sit(f, t):
    e = env(t, 0.2)
    return {ULEG_L: X(-85 * e), ULEG_R: X(-85 * e), LLEG_L: X(15 * e), LLEG_R: X(15 * e),
            UARM_L: X(35 * e), UARM_R: X(35 * e), SPINE: X(-10 * e),
            ROOT: (0, f.legs - (f.legs - 0.1 * f.height) * e, 0)}


def pose_hop(f, t):
    a = max(0.0, math.sin(math.pi * (t - 0.15) / 0.7)) if 0.15 < t < 0.85 else 0.0
    crouch = env(t, 0.15) * (1 - a) * 0.5
    return {ULEG_L: X(-40 * a - 30 * crouch), ULEG_R: X(-40 * a - 30 * crouch), LLEG_L: X(70 * a + 60 * crouch),
            LLEG_R: X(70 * a + 60 * crouch), UARM_L: Z(30 + 120 * a), UARM_R: Z(-30 - 120 * a),
            ROOT: (0, f.legs * (1 - 0.15 * crouch) + 0.35 * f.height * a, 0)}


# (state and clip name, seconds, loops, pose)
CLIPS = [("Idle", 2.4, True, pose_idle), ("Walk", 0.7, True, pose_walk), ("Run", 0.5, True, pose_run),
         ("Jump", 0.5, False, pose_jump), ("Fall", 0.8, True, pose_fall), ("Land", 0.3, False, pose_land),
         ("Sit", 3.0, True, pose_sit)]
# social animations, in the picker's order (index = "SocialType")
SOCIAL = [("Wave", 2.0, pose_wave), ("Dance", 2.4, pose_dance), ("Clap", 1.6, pose_clap),
          ("Laugh", 1.6, pose_laugh), ("Cheer", 1.6, pose_cheer), ("Bow", 2.0, pose_bow),
          ("Sit", 3.0, pose_ground_sit), ("Jump", 1.0, pose_hop)]


def all_clips():
    return CLIPS + [("Social" + name, seconds, False, pose) for name, seconds, pose in SOCIAL]


def write_clip(writer, figure, joint_nodes, name, seconds, pose, keys=13):
    samples = [pose(figure, k / (keys - 1)) for k in range(keys)]
    times = [round(seconds * k / (keys - 1), 5) for k in range(keys)]
    channels = []
    for joint in range(len(JOINT_NAMES)):
        if joint == ROOT:  # the hips move; every other joint turns
            values = [tuple(round(v, 5) for v in s.get(ROOT, figure.joints[ROOT])) for s in samples]
            channels.append((joint_nodes[joint], "translation", times, values))
        else:
            values = [tuple(round(v, 6) for v in s.get(joint, IDENTITY)) for s in samples]
            channels.append((joint_nodes[joint], "rotation", times, values))
    writer.animation(name, channels)


def model_bytes(index, height, build, body, skin, kind):
    figure = Figure(height, build)
    shirt, skin_rgb = hex_rgb(body), hex_rgb(skin)
    seed = zlib.crc32(f"{index}-{body}".encode())
    pants = shade(shirt, 0.55) if seed % 2 else (0.22, 0.25, 0.35)
    shoes = (0.12, 0.1, 0.1) if seed % 3 else (0.9, 0.9, 0.9)
    hair = [(0.25, 0.15, 0.08), (0.1, 0.08, 0.06), (0.85, 0.65, 0.3), (0.6, 0.25, 0.1), shade(shirt, 0.8)][seed % 5]
    g = Geometry()
    body_parts(g, figure, shirt, skin_rgb, pants, shoes)
    feature(g, figure, kind, shade(shirt, 0.9))
    second_feature(g, figure, index, kind, hair, shirt)

    w = GlbWriter()
    joint_nodes = list(range(1, 1 + len(JOINT_NAMES)))
    children = {j: [joint_nodes[c] for c in range(len(JOINT_NAMES)) if PARENTS[c] == j] for j in range(len(JOINT_NAMES))}
    mesh = w.skinned_mesh("Body", g.positions, g.normals, g.colors, [(j, 0, 0, 0) for j in g.joints],
                          [(1.0, 0.0, 0.0, 0.0)] * len(g.joints), g.indices)
    w.node("Body", mesh=mesh, skin=0)
    for j, name in enumerate(JOINT_NAMES):
        w.node(name, figure.local(j), children.get(j))
    inverse_binds = []
    for j in range(len(JOINT_NAMES)):
        x, y, z = figure.joints[j]
        inverse_binds.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1))
    w.skin(joint_nodes, inverse_binds)
    w.doc["scenes"][0]["nodes"] = [0, joint_nodes[ROOT]]
    for name, seconds, _, pose in all_clips():
        write_clip(w, figure, joint_nodes, name, seconds, pose)
    return w.bytes()


def controller():
    """The avatar's animator controller; state names are the clip names."""
    states = [{"name": name, "length": seconds, "loop": loop} for name, seconds, loop, _ in CLIPS]
    for state in states:
        if state["name"] == "Jump":
            state["behaviours"] = ["CharacterJumpBehaviour"]
    transitions = [{"from": "Any State", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "If"}]}]
    for i, (name, seconds, _) in enumerate(SOCIAL):
        states.append({"name": "Social" + name, "length": seconds, "behaviours": ["SocialAnimBehaviour"]})
        transitions.append({"from": "Any State", "to": "Social" + name, "conditions": [
            {"parameter": "Social", "mode": "If"}, {"parameter": "SocialType", "mode": "Equals", "threshold": i}]})
    grounded = {"parameter": "Grounded", "mode": "If"}
    airborne = {"parameter": "Grounded", "mode": "IfNot"}
    transitions += [
        {"from": "Any State", "to": "Sit", "conditions": [{"parameter": "Seat", "mode": "If"}]},
        {"from": "Sit", "to": "Idle", "conditions": [{"parameter": "Seat", "mode": "IfNot"}]},
        {"from": "Jump", "to": "Fall", "hasExitTime": True, "exitTime": 1.0, "conditions": [airborne]},
        {"from": "Jump", "to": "Land", "hasExitTime": True, "exitTime": 1.0},
        {"from": "Fall", "to": "Land", "conditions": [grounded]},
        {"from": "Land", "to": "Idle", "hasExitTime": True, "exitTime": 1.0},
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]},
        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]},
        {"from": "Walk", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 5.0}]},
        {"from": "Run", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 5.0}]},
    ]
    for state in ("Idle", "Walk", "Run"):
        transitions.append({"from": state, "to": "Fall", "conditions": [airborne]})
    for name, *_ in SOCIAL:
        transitions.append({"from": "Social" + name, "to": "Idle", "hasExitTime": True, "exitTime": 1.0})
    return {
        "parameters": [
            {"name": "Speed", "type": "float"}, {"name": "Jump", "type": "trigger"},
            {"name": "Grounded", "type": "bool", "default": True}, {"name": "Seat", "type": "bool"},
            {"name": "FlagHandle", "type": "bool"}, {"name": "Social", "type": "trigger"},
            {"name": "SocialType", "type": "int"}],
        "defaultState": "Idle",
        "states": states,
        "transitions": transitions,
    }


def write_all(content, characters):
    """characters: [(name, height, body colour, head colour, feature)] in id order."""
    models = Path(content) / "models"
    models.mkdir(parents=True, exist_ok=True)
    for index, ((name, height, body, skin, kind), build) in enumerate(zip(characters, builds_of(characters))):
        (models / f"Char_{name}.glb").write_bytes(model_bytes(index, height, build, body, skin, kind))
    (Path(content) / "resources" / "Character controller.txt").write_text(json.dumps(controller(), indent=4) + "\n")
