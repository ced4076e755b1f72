#!/usr/bin/env python3
"""Reference model of the game camera, written from the text of the camera
rules alone (the follow step with its step limit and 50-unit cap, the zoom
clamp, each layer's scale rounded to a tenth, the 30-frame easing and the
layer placement) and kept apart from the C++ code on purpose: the golden
trace it writes catches a misreading that the C++ camera would make.

  camera_model.py selftest      checks the model against numbers worked by hand
  camera_model.py gen OUTFILE   writes the 150-frame trace

The scripted target: it runs (+6 in x per frame), jumps (y from a speed of
-12 with 0.6 gravity per frame), stops, then jumps 400 ahead while a zoom
trigger lets the camera correct by 80 per frame; the camera zooms to 0.6
eased; the limit goes back to 2; the camera is detached and coasts. Two
layers follow it, of factors 1 and 0.5, in a window of 1024 x 768.

Each line: frame, then the camera point's x and y, then per layer its
scale and its node's x and y, all as exact hexadecimal floats.
The trace is written once, checked, and committed; the build never runs
this.
"""
import math
import struct
import sys

FRAMES = 150
WIN_W, WIN_H = 1024.0, 768.0
ROUNDING = 10000000.0


def f32(value):
    return struct.unpack('<f', struct.pack('<f', value))[0]


def round7(value):
    return math.floor(value * ROUNDING + 0.5) / ROUNDING


def round_tenth(value):
    """roundToFraction(value, 10): floor(v * 10 + 0.5) / 10, in float."""
    scaled = f32(value * f32(10.0))
    return f32(f32(math.floor(scaled + 0.5)) / f32(10.0))


class Link:
    def __init__(self, factor):
        self.factor = f32(factor)
        self.half_w = f32(WIN_W * 0.5)
        self.half_h = f32(WIN_H * 0.5)
        self.target = self.start = f32(1.0)
        self.easing = False
        self.frame = 0
        self.duration = f32(30.0)
        self.scale = f32(1.0)
        self.x = self.y = 0.0

    def set_zoom(self, zoom, immediate):
        divisor = f32(f32(f32(f32(f32(1.0) / zoom) - f32(1.0)) * self.factor) + f32(1.0))
        if divisor == 0.0:
            return
        self.frame = 0
        s = round_tenth(f32(f32(1.0) / divisor))
        if immediate:
            self.start = self.target = s
            self.scale = self.eased()
        else:
            self.start = self.target
            self.target = s
            self.easing = True

    def eased(self):
        t = f32(float(self.frame))
        d = self.duration
        q = f32(f32(f32(2.0) * t) / d)
        a = f32(q * q)
        if t < f32(d / f32(2.0)):
            f = a
        else:
            f = f32(f32(f32(f32(f32(8.0) * t) / d) - a) - f32(2.0))
        return f32(self.start + f32(f32(f * f32(self.target - self.start)) * f32(0.5)))

    def follow(self, x, y):
        if self.easing:
            self.frame += 1
            self.scale = self.eased()
            if self.duration <= f32(float(self.frame)):
                self.easing = False
        s = self.scale
        self.x = f32(self.half_w - f32(f32(x * s) * self.factor))
        self.y = f32(f32(f32(self.factor * y) * s) - f32(self.half_h * s))


class Camera:
    def __init__(self, factors):
        self.pos = [0.0, 0.0]
        self.prev = [0.0, 0.0]
        self.zoom = f32(1.0)
        self.limit = f32(2.0)
        self.links = [Link(f) for f in factors]
        self.target = None  # a function giving (position, previous position)

    def set_zoom(self, z, immediate):
        z = f32(z)
        if z == self.zoom:
            return
        z = max(f32(0.1), min(f32(1.3), z))
        self.zoom = z
        for link in self.links:
            link.set_zoom(z, immediate)

    def push(self):
        for link in self.links:
            link.follow(f32(self.pos[0]), f32(self.pos[1]))

    def update(self):
        # Inertia: the node goes on by its last step (rounded).
        c = [round7(p + (p - q)) for p, q in zip(self.pos, self.prev)]
        cp = list(self.pos)
        t, tp = self.target() if self.target else ((0.0, 0.0), (0.0, 0.0))
        s = [((cp[i] + (t[i] - tp[i])) - c[i]) + 0.15 * (t[i] - c[i]) for i in range(2)]
        limit = float(self.limit)
        length = math.sqrt(s[0] * s[0] + s[1] * s[1])
        if length > limit:
            s = [v * limit / length for v in s]
        n = [c[i] + s[i] for i in range(2)]
        d = [n[i] - cp[i] for i in range(2)]
        moved = math.sqrt(d[0] * d[0] + d[1] * d[1])
        if moved > 50.0:
            n = [cp[i] + d[i] * 50.0 / moved for i in range(2)]
        self.prev = cp
        self.pos = [round7(v) for v in n]
        self.push()


def target_path():
    """The target's (position, previous position) before each frame's update."""
    x, y, vy = 0.0, 0.0, 0.0
    path = []
    prev = (0.0, 0.0)
    for frame in range(FRAMES):
        if frame < 40:
            x += 6.0
        elif frame < 60:
            if frame == 40:
                vy = -12.0
            x += 6.0
            y += vy
            vy += 0.6
        elif frame == 80:
            x += 400.0
        now = (round7(x), round7(y))
        path.append((now, prev))
        prev = now
    return path


def trace():
    camera = Camera([1.0, 0.5])
    camera.set_zoom(0.5, True)
    camera.push()
    path = target_path()
    fixed = None
    lines = []
    for frame in range(FRAMES):
        if frame == 80:
            camera.limit = f32(80.0)
        if frame == 100:
            camera.set_zoom(0.6, False)
        if frame == 110:
            camera.limit = f32(2.0)
        if frame == 120:
            t, tp = path[frame - 1]
            fixed = (t[0] + (t[0] - tp[0]) * 20.0, t[1] + (t[1] - tp[1]) * 20.0)
        if fixed is None:
            camera.target = lambda f=frame: path[f]
        else:
            camera.target = lambda: (fixed, fixed)
        camera.update()
        fields = [str(frame), camera.pos[0].hex(), camera.pos[1].hex()]
        for link in camera.links:
            fields += [link.scale.hex(), link.x.hex(), link.y.hex()]
        lines.append(' '.join(fields))
    return lines


def selftest():
    # A steady target with the camera moving along: no correction.
    c = Camera([1.0])
    c.pos, c.prev = [3.0, 0.0], [0.0, 0.0]
    c.target = lambda: ((6.0, 0.0), (3.0, 0.0))
    c.update()
    assert c.pos == [6.0, 0.0], c.pos
    # A jump of 100 at rest: 115 before the limit, 2 after it; 50 with 80.
    for limit, moved in ((2.0, 2.0), (80.0, 50.0)):
        c = Camera([1.0])
        c.limit = f32(limit)
        c.target = lambda: ((100.0, 0.0), (0.0, 0.0))
        c.update()
        assert c.pos[0] == moved, (limit, c.pos)
    # Factor 0.5 at zoom 0.5: 1 / 1.5 to a tenth.
    link = Link(0.5)
    link.set_zoom(f32(0.5), True)
    assert link.target == f32(0.7), link.target
    # Easing 0.5 to 1.0: 0.75 at frame 15, 1.0 and done at 30.
    link = Link(1.0)
    link.set_zoom(f32(0.5), True)
    link.set_zoom(f32(1.0), False)
    for _ in range(15):
        link.follow(0.0, 0.0)
    assert link.scale == f32(0.75), link.scale
    for _ in range(15):
        link.follow(0.0, 0.0)
    assert link.scale == f32(1.0) and not link.easing
    # Clamps.
    c = Camera([1.0])
    c.set_zoom(2.0, True)
    assert c.zoom == f32(1.3)
    c.set_zoom(0.05, True)
    assert c.zoom == f32(0.1)
    print('selftest ok')


def main(argv):
    if len(argv) >= 2 and argv[1] == 'selftest':
        selftest()
        return 0
    if len(argv) == 3 and argv[1] == 'gen':
        selftest()
        with open(argv[2], 'w') as out:
            out.write('\n'.join(trace()) + '\n')
        return 0
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
