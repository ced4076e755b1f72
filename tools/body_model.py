#!/usr/bin/env python3
"""Reference model of the body physics, written from the text of the body
description format, the body object, and the solver and impulse rules
alone, and kept apart from the C++ code on purpose: the golden vectors it
writes catch a misreading that the C++ reader, body and solver would share.

  body_model.py selftest                  checks the model against numbers worked by hand
  body_model.py gen OUTDIR SAMPLE_XML     writes the scenario files and vectors.txt into OUTDIR

SAMPLE_XML is the sample body that bodysample writes (data/0.xml after a
build). The data is written once, checked, and committed; the build never
runs this.
"""
import math
import re
import struct
import sys
import xml.etree.ElementTree as ET

GRAVITY = 0.4
ROUNDING = 10000000.0
STEPS = 120

# ---- attribute values ------------------------------------------------------

FLOAT_PREFIX = re.compile(r'\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)')
INT_PREFIX = re.compile(r'\s*([+-]?\d+)')


def float32(value):
    """A double narrowed to a float (round to nearest), widened back."""
    if math.isinf(value) or math.isnan(value):
        return value
    if abs(value) >= 3.4028235677973366e38:
        return math.copysign(math.inf, value)
    return struct.unpack('<f', struct.pack('<f', value))[0]


def read_float(element, name):
    text = element.get(name)
    if text is None:
        return 0.0
    match = FLOAT_PREFIX.match(text)
    return float32(float(match.group(1))) if match else 0.0


def read_int(element, name):
    text = element.get(name)
    if text is None:
        return 0
    match = INT_PREFIX.match(text)
    if not match:
        return 0
    return max(-2**31, min(2**31 - 1, int(match.group(1))))


def read_text(element, name):
    return element.get(name, '')


def read_bool(element, name):
    text = element.get(name, '')
    return text[:1] != '' and text[0] in '1TYty'


# ---- the description ---------------------------------------------------------

MAX_CHILDREN = 1024


def read_count(element, name):
    return max(0, min(MAX_CHILDREN, read_int(element, name)))


def read_description(texts):
    """Node, edge and figure records of the documents, in order. Every number
    a Type does not read keeps the previous element's value within a file."""
    nodes, edges, figures = [], [], []
    for text in texts:
        try:
            root = ET.fromstring(text)
        except ET.ParseError:
            continue
        if root.tag != 'Scene':
            continue
        section = root.find('Nodes')
        work = dict(x=0.0, y=0.0, z=0.0, mass=0.0, attenuation=0.0, fixed=0, visible=0, collisible=0,
                    passive=0, cloth=0, count=0)
        for element in (section if section is not None else []):
            work['name'], work['type'] = element.tag, read_text(element, 'Type')
            work['children'], work['weights'] = [], []
            kind = work['type']
            if kind in ('Node', 'CenterOfMass', 'MacroNode'):
                work['x'] = read_float(element, 'X')
                work['y'] = -read_float(element, 'Y')
                work['z'] = read_float(element, 'Z')
                work['mass'] = read_float(element, 'Mass')
                work['fixed'] = read_int(element, 'Fixed')
                work['visible'] = read_int(element, 'Visible')
            if kind == 'Node':
                for field, attr in (('collisible', 'Collisible'), ('passive', 'Passive'), ('cloth', 'Cloth')):
                    work[field] = read_int(element, attr)
                work['attenuation'] = read_float(element, 'Attenuation')
            if kind in ('CenterOfMass', 'MacroNode'):
                work['count'] = read_count(element, 'NodesCount')
                work['children'] = [read_text(element, 'ChildNode%d' % i) for i in range(1, work['count'] + 1)]
            if kind == 'MacroNode':
                work['weights'] = [read_float(element, 'LCC%d' % i) for i in range(1, work['count'] + 1)]
            nodes.append(dict(work))
        section = root.find('Edges')
        work = dict(length=0.0, collisible=0, tension=0, count=0)
        for element in (section if section is not None else []):
            work['name'], work['type'] = element.tag, read_text(element, 'Type')
            work['end1'] = work['end2'] = ''
            if work['type'] in ('Edge', 'Muscle'):
                work['length'] = read_float(element, 'Length')
                work['collisible'] = read_int(element, 'Collisible')
                if work['type'] == 'Muscle':
                    work['tension'] = read_int(element, 'Tension')
                work['count'] = read_count(element, 'SubNodesCount')
                work['end1'] = read_text(element, 'End1')
                work['end2'] = read_text(element, 'End2')
            edges.append(dict(work))
        section = root.find('Figures')
        for element in (section if section is not None else []):
            figures.append(dict(type=read_text(element, 'Type'), edge=read_text(element, 'Edge')))
    return nodes, edges, figures


# ---- the body ----------------------------------------------------------------

def round7(value):
    return math.floor(value * ROUNDING + 0.5) / ROUNDING


def rounded(point):
    return [round7(c) for c in point]


def length(a, b):
    d = [b[i] - a[i] for i in range(3)]
    total = d[0] * d[0] + d[1] * d[1] + d[2] * d[2]
    return math.sqrt(total) if total > 0 else 0.0


class Node:
    def __init__(self, record, index):
        self.name, self.type, self.index = record['name'], record['type'], index
        self.pos = [record['x'], record['y'], record['z']]
        self.prev = list(self.pos)
        self.fixed = record['fixed'] != 0
        self.collisible = record['collisible'] != 0
        self.attenuation = record['attenuation']
        self.cloth = record['cloth'] != 0
        self.mass = record['mass']
        self.children = record['children'] if self.type == 'MacroNode' else None
        self.weights = record['weights']

    def step(self, g):
        v = [self.pos[i] - self.prev[i] for i in range(3)]
        if self.cloth:
            v = [c * (1.0 - self.attenuation) for c in v]
        new = [self.pos[i] + v[i] for i in range(3)]
        new[1] = new[1] + g
        self.prev = list(self.pos)
        self.pos = rounded(new)


class Edge:
    def __init__(self, record, a, b):
        self.name, self.a, self.b, self.rest = record['name'], a, b, record['length']
        total = a.mass + b.mass
        self.inverse_mass = 1.0 / total if total != 0 else 0.0

    def solve(self, p):
        p0, p1 = self.a.pos, self.b.pos
        d = length(p0, p1)
        if d == 0:
            return list(p)
        if self.inverse_mass != 0:
            m0, m1 = self.a.mass, self.b.mass
            c = [(p0[i] * m0 + p1[i] * m1) * self.inverse_mass for i in range(3)]
        else:
            c = [p0[i] + (p1[i] - p0[i]) * 0.5 for i in range(3)]
        factor = self.rest / d
        return [c[i] + (p[i] - c[i]) * factor for i in range(3)]


class Body:
    def __init__(self, texts):
        node_records, edge_records, _ = read_description(texts)
        self.nodes = [Node(r, i) for i, r in enumerate(node_records)]
        for node in self.nodes:
            if node.children is not None:
                node.children = [self.find(name) for name in node.children]
        self.edges = []
        for record in edge_records:
            a, b = self.find(record['end1']), self.find(record['end2'])
            if a is not None and b is not None:
                self.edges.append(Edge(record, a, b))
        self.active = False
        self.time_factor = 1.0

    def find(self, name):
        return next((n for n in self.nodes if n.name == name), None)

    def edge(self, name):
        return next(e for e in self.edges if e.name == name)

    # -- the solver --

    def step(self):
        g = GRAVITY / self.time_factor
        for node in self.nodes:
            if node.fixed or (not self.active and not node.cloth):
                continue
            node.step(g)
        for edge in self.edges:
            self.solve_constraint(edge)
        if self.active:
            pivot = self.find('NPivot')
            for name in ('DetectorH', 'DetectorV', 'Camera', 'COM'):
                node = self.find(name)
                if node is not None and pivot is not None:
                    node.prev = rounded([pivot.prev[0] - 1.0, pivot.prev[1] - 1.0, pivot.prev[2] + 0.0])
                    node.pos = rounded([pivot.pos[0] - 1.0, pivot.pos[1] - 1.0, pivot.pos[2] + 0.0])

    def solve_constraint(self, edge):
        if not self.active and not edge.a.cloth and not edge.b.cloth:
            return
        if length(edge.a.pos, edge.b.pos) == 0:
            return
        first, second = edge.solve(edge.a.pos), edge.solve(edge.b.pos)
        self.write_end(edge.a, first)
        self.write_end(edge.b, second)

    def write_end(self, node, point):
        if node.type == 'Node' and not node.fixed and (self.active or node.cloth):
            node.pos = rounded(point)

    # -- impulses --

    def impulse(self, edge_name, point, force):
        for node in self.nodes:
            if node.collisible:
                node.prev = rounded([0.5 * node.prev[i] + 0.5 * node.pos[i] for i in range(3)])
        edge = self.edge(edge_name)
        a, b = edge.a, edge.b
        if a.fixed and b.fixed:
            return
        p0 = [a.pos[0], a.pos[1], 0.0]
        p1 = [b.pos[0], b.pos[1], 0.0]
        at = [point[0], point[1], 0.0]
        span = length(p0, p1)
        t = length(p0, at) / span if span != 0 else 0.5
        s = math.sqrt(self.time_factor)
        for node, origin, share in ((a, p0, 1.0 - t), (b, p1, t)):
            if node.fixed or node.mass == 0:
                continue
            node.pos = rounded([origin[0] + force[0] * share / s / node.mass,
                                origin[1] + force[1] * share / s / node.mass, 0.0])


# ---- scenarios -----------------------------------------------------------------

def scene(nodes, edges=''):
    return '<Scene>\n  <Nodes>\n%s  </Nodes>\n  <Edges>\n%s  </Edges>\n</Scene>\n' % (nodes, edges)


def node_xml(name, x, y, extra='', kind='Node'):
    """(x, y) in body space, y downwards; the file has Y upwards."""
    mass = '' if 'Mass=' in extra else 'Mass="1" '
    return '    <%s Type="%s" X="%r" Y="%r" Z="0" %s%s/>\n' % (name, kind, float(x), float(-y), mass, extra)


def edge_xml(name, a, b, rest, kind='Edge'):
    return '    <%s Type="%s" End1="%s" End2="%s" Length="%r"/>\n' % (name, kind, a, b, float(rest))


PENDULUM = scene(
    node_xml('Top', 0, 0, 'Fixed="1"') + node_xml('Bob1', 40, 0) + node_xml('Bob2', 75, -15, 'Mass="2"'),
    edge_xml('Rod', 'Top', 'Bob1', 40) + edge_xml('Spring', 'Bob1', 'Bob2', 38, 'Muscle'))

# A chain hanging out sideways from a non-cloth anchor; the centre of mass
# after the last link carries its Cloth and Attenuation and swings too, but
# no correction ever writes it.
CLOTH_CHAIN = scene(
    node_xml('Anchor', 0, 0) +
    ''.join(node_xml('C%d' % i, 20 * i, 0, 'Cloth="1" Attenuation="0.02"') for i in range(1, 6)) +
    node_xml('Tassel', 100, 30, 'NodesCount="0"', 'CenterOfMass'),
    edge_xml('L1', 'Anchor', 'C1', 20) + ''.join(edge_xml('L%d' % (i + 1), 'C%d' % i, 'C%d' % (i + 1), 20)
                                                for i in range(1, 5)) + edge_xml('Cord', 'C5', 'Tassel', 25))

# Ends that coincide, ends without mass, a fixed end, hit in slow mode.
DEGENERATE = scene(
    node_xml('A', 0, 0) + node_xml('B', 0, 0) + node_xml('C', 50, 0, 'Mass="0"') +
    node_xml('D', 80, 0, 'Mass="0"') + node_xml('E', 0, 40, 'Fixed="1"') + node_xml('F', 30, 40) +
    node_xml('G', 100, 0, 'Mass="0" Collisible="1"') + node_xml('H', 130, 0, 'Collisible="1"'),
    edge_xml('AB', 'A', 'B', 30) + edge_xml('CD', 'C', 'D', 20) + edge_xml('EF', 'E', 'F', 50) +
    edge_xml('GH', 'G', 'H', 30))

# name, file, active, time factor, impulses (before the step numbered, edge, point, force)
SCENARIOS = [
    ('pendulum', 'pendulum.xml', PENDULUM, True, 1.0, []),
    ('cloth_chain', 'cloth_chain.xml', CLOTH_CHAIN, False, 1.0, []),
    ('ragdoll', 'sample', None, True, 1.0,
     [(0, 'Torso', (2.0, -26.0, 0.0), (6.0, -3.0, 0.0)), (0, 'Shin_1', (10.0, 34.0, 0.0), (-4.0, 2.0, 0.0)),
      (60, 'ForeArm_2', (-6.0, -17.0, 0.0), (0.0, -5.0, 0.0))]),
    ('degenerate', 'degenerate.xml', DEGENERATE, True, 10.0,
     [(0, 'AB', (0.0, 0.0, 0.0), (5.0, -5.0, 0.0)), (0, 'GH', (115.0, 0.0, 0.0), (3.0, 0.0, 0.0)),
      (30, 'EF', (15.0, 40.0, 0.0), (0.0, -8.0, 0.0))]),
]


def fnv1a(data):
    h = 0x811C9DC5
    for byte in data:
        h = ((h ^ byte) * 0x01000193) & 0xFFFFFFFF
    return h


def run(text, active, time_factor, impulses, out):
    body = Body([text])
    body.active, body.time_factor = active, time_factor
    out.append('nodes %d' % len(body.nodes))
    for step in range(1, STEPS + 1):
        for before, edge, point, force in impulses:
            if before == step - 1:
                body.impulse(edge, point, force)
        body.step()
        out.append('step %d' % step)
        for node in body.nodes:
            values = node.pos + node.prev
            assert all(math.isfinite(v) for v in values), (node.name, step)
            out.append(' '.join(repr(v) for v in values))


def generate(outdir, sample_path):
    with open(sample_path, 'rb') as f:
        sample = f.read()
    out = ['# Golden vectors of the body physics, written by tools/body_model.py; do not edit.',
           '# Per scenario: every node\'s position and previous position after each step.']
    for name, file_name, text, active, time_factor, impulses in SCENARIOS:
        data = sample if text is None else text.encode()
        if text is not None:
            with open('%s/%s' % (outdir, file_name), 'wb') as f:
                f.write(data)
        out += ['scenario %s' % name, 'file %s' % file_name, 'fnv1a 0x%08x' % fnv1a(data),
                'active %d' % active, 'timefactor %r' % time_factor]
        out += ['impulse %d %s %r %r %r %r %r %r' % ((before, edge) + point + force)
                for before, edge, point, force in impulses]
        run(data.decode(), active, time_factor, impulses, out)
        out.append('end')
    with open('%s/vectors.txt' % outdir, 'w') as f:
        f.write('\n'.join(out) + '\n')


# ---- numbers worked by hand -----------------------------------------------------

def selftest():
    def near(a, b):
        assert abs(a - b) < 1e-9, (a, b)

    for time_factor, n, y in ((1.0, 10, 22.0), (1.0, 22, 101.2), (10.0, 10, 2.2)):
        body = Body([scene(node_xml('N', 0, 0))])
        body.active, body.time_factor = True, time_factor
        for _ in range(n):
            body.step()
        near(body.nodes[0].pos[1], y)
    body = Body([scene(node_xml('A', 0, 0) + node_xml('B', 60, 0, 'Mass="3"'), edge_xml('E', 'A', 'B', 50))])
    body.active = True
    body.step()
    near(body.nodes[0].pos[0], 7.5), near(body.nodes[1].pos[0], 57.5), near(body.nodes[1].pos[1], 0.4)
    for _ in range(300):
        body.step()
        assert abs(length(body.nodes[0].pos, body.nodes[1].pos) - 50) <= 1e-6
    body = Body([scene(node_xml('T', 0, 0, 'Fixed="1"') + node_xml('E', 0, 60), edge_xml('R', 'T', 'E', 50))])
    body.active = True
    body.step()
    near(body.nodes[1].pos[1], 55.2)
    for time_factor, a, b in ((1.0, 6.0, 102.0), (10.0, 1.8973666, 100.6324555)):
        body = Body([scene(node_xml('A', 0, 0) + node_xml('B', 100, 0), edge_xml('E', 'A', 'B', 100))])
        body.time_factor = time_factor
        body.impulse('E', (25, 0, 0), (8, 0, 0))
        near(body.nodes[0].pos[0], a), near(body.nodes[1].pos[0], b)
    body = Body([scene(node_xml('S', 0, 0) + node_xml('C', 0, 50, 'Cloth="1" Attenuation="0.1"'))])
    body.nodes[0].prev = [-3.0, 0.0, 0.0]
    body.nodes[1].prev = [-10.0, 50.0, 0.0]
    body.step()
    near(body.nodes[1].pos[0], 9.0), near(body.nodes[1].pos[1], 50.4), near(body.nodes[0].pos[0], 0.0)
    assert round7(1.0 / 3.0) == 0.3333333
    print('body model: selftest passed')


if __name__ == '__main__':
    if len(sys.argv) == 2 and sys.argv[1] == 'selftest':
        selftest()
    elif len(sys.argv) == 4 and sys.argv[1] == 'gen':
        generate(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
