#!/usr/bin/env python3
"""Reference model of the dz LZ range codec, written from the format's text
alone and kept apart from the C++ code on purpose: the golden vectors it
writes catch a misreading that the C++ encoder and decoder would share.

  dz_model.py selftest          round-trips random inputs through the model
  dz_model.py gen OUTDIR        writes the golden test data into OUTDIR

The data is written once, checked, and committed; the build never runs this.
"""
import os
import random
import struct
import sys
import zlib

M32 = 0xFFFFFFFF
TOP = 1 << 24
BOT = 1 << 16
LIMIT = 0x10000
END = 513
BASE_PHRASE = 514
PHRASE_MIN = 15


class Model:
    """Adaptive frequency model: counts in a heap-ordered tree whose internal
    nodes hold the total of their left subtree."""

    def __init__(self, n, inc, counts=None):
        self.n, self.inc = n, inc
        self.first_leaf = (1 << ((2 * n - 1).bit_length() - 1)) - 1
        self.tree = [0] * (2 * n - 1)
        for s in range(n):
            self.tree[self.leaf(s)] = counts[s] if counts else 1
        self.recompute()

    def copy(self):
        m = Model.__new__(Model)
        m.n, m.inc, m.first_leaf, m.total = self.n, self.inc, self.first_leaf, self.total
        m.tree = list(self.tree)
        return m

    def leaf(self, s):
        at = self.first_leaf + s
        return at if at <= 2 * self.n - 2 else at - self.n

    def recompute(self):
        sub = list(self.tree)
        for i in range(self.n - 2, -1, -1):
            sub[i] = sub[2 * i + 1] + sub[2 * i + 2]
            self.tree[i] = sub[2 * i + 1]
        self.total = sub[0]

    def update(self, node):
        self.tree[node] += self.inc
        self.total += self.inc
        if self.total > LIMIT:
            for s in range(self.n):
                at = self.leaf(s)
                self.tree[at] -= self.tree[at] // 2
            self.recompute()

    def decode(self, rd):
        r = rd.range // self.total
        v = ((rd.code - rd.low) & M32) // r
        assert v < self.total, "code outside the range"
        node, cum = 0, 0
        while node < self.n - 1:
            if v < self.tree[node]:
                self.tree[node] += self.inc
                node = 2 * node + 1
            else:
                v -= self.tree[node]
                cum += self.tree[node]
                node = 2 * node + 2
        freq = self.tree[node]
        rd.low = (rd.low + cum * r) & M32
        rd.range = freq * r
        self.update(node)
        rd.normalise()
        s = node - self.first_leaf
        return s + self.n if s < 0 else s

    def encode(self, enc, s):
        node = self.leaf(s)
        path = []
        while node > 0:
            parent = (node - 1) // 2
            path.append((parent, node == 2 * parent + 1))
            node = parent
        cum = sum(self.tree[p] for p, left in path if not left)
        freq = self.tree[self.leaf(s)]
        assert freq > 0
        enc.encode(cum, freq, self.total)
        for p, left in path:
            if left:
                self.tree[p] += self.inc
        self.update(self.leaf(s))


class Decoder:
    def __init__(self, data, pos):
        self.data, self.pos = data, pos
        self.low, self.range, self.code = 0, M32, 0
        for _ in range(4):
            self.code = (self.code << 8) | self.byte()

    def byte(self):
        b = self.data[self.pos] if self.pos < len(self.data) else 0xFF
        self.pos += 1
        return b

    def normalise(self):
        while True:
            if (self.low ^ ((self.low + self.range) & M32)) >= TOP:
                if self.range > 0xFFFF:
                    return
                self.range = (-self.low) & 0xFFFF
            self.code = ((self.code << 8) | self.byte()) & M32
            self.range = (self.range << 8) & M32
            self.low = (self.low << 8) & M32

    def align(self):
        """After a segment's end: step back over the look-ahead bytes that
        the encoder did not write."""
        mid = self.low + self.range // 2
        high = self.low + self.range - 1
        for k in range(1, 5):
            shift = 32 - 8 * k
            if mid >> shift != self.low >> shift and mid >> shift != high >> shift:
                self.pos += k - 4
                return
        raise ValueError("no alignment")


class Encoder:
    def __init__(self):
        self.low, self.range, self.out = 0, M32, bytearray()

    def encode(self, cum, freq, total):
        r = self.range // total
        self.low = (self.low + cum * r) & M32
        self.range = freq * r
        while True:
            if (self.low ^ ((self.low + self.range) & M32)) >= TOP:
                if self.range > 0xFFFF:
                    return
                self.range = (-self.low) & 0xFFFF
            self.out.append(self.low >> 24)
            self.range = (self.range << 8) & M32
            self.low = (self.low << 8) & M32

    def flush(self):
        for _ in range(4):
            self.out.append(self.low >> 24)
            self.low = (self.low << 8) & M32

    def end_segment(self):
        mid = self.low + self.range // 2
        high = self.low + self.range - 1
        for k in range(1, 5):
            shift = 32 - 8 * k
            if mid >> shift != self.low >> shift and mid >> shift != high >> shift:
                for i in range(k):
                    self.out.append((mid >> (24 - 8 * i)) & 0xFF)
                return
        raise ValueError("no alignment")


def decode_number(rd, models, bits, first=None):
    value, shift, i = 0, 0, 0
    while True:
        d = first if (i == 0 and first is not None) else models[min(i, len(models) - 1)].decode(rd)
        value |= (d & ((1 << (bits - 1)) - 1)) << shift
        shift += bits - 1
        i += 1
        if not d >> (bits - 1):
            return value


def number_digits(value, bits):
    digits, low = [], (1 << (bits - 1)) - 1
    while True:
        d = value & low
        value >>= bits - 1
        if value:
            digits.append(d | (1 << (bits - 1)))
        else:
            digits.append(d)
            return digits


class Params:
    def __init__(self, wb, bd, md, cx, flags=0, bl=0, ml=0, bo=0, mo=0):
        self.wb, self.flags, self.bd, self.md, self.cx = wb, flags, bd, md, cx
        self.bl, self.ml, self.bo, self.mo = bl, ml, bo, mo

    def block(self):
        return bytes([self.wb, self.flags, self.bd, self.md, self.cx, self.bl, self.ml, self.bo, self.mo, 0])

    def preset_size(self):
        return 514 + self.cx * self.md * (1 << self.bd) if self.flags & 1 else 0


class ModelSet:
    """The models a chunk (or a dictionary phrase) is decoded with."""

    def __init__(self, p, dictionary, presets=None):
        main_n = 514 + ((1 << p.bl) if dictionary and presets is None else 0)
        if presets is not None:
            self.main = Model(514, 16, presets[:514])
            at = 514
            self.dist = []
            for _ in range(p.cx):
                row = []
                for j in range(p.md):
                    n = 1 << p.bd
                    row.append(Model(n, 32 + 4 * j, presets[at:at + n]))
                    at += n
                self.dist.append(row)
            return
        self.main = Model(main_n, 16)
        self.dist = [[Model(1 << p.bd, 32 + 4 * j) for j in range(p.md)] for _ in range(p.cx)]
        if dictionary:
            self.plen = [Model(1 << p.bl, 32) for _ in range(p.ml)]
            self.poff = [Model(1 << p.bo, 32) for _ in range(p.mo)]
            self.sign = Model(2, 16)
            self.slot = Model(8, 16)

    def copy(self):
        s = ModelSet.__new__(ModelSet)
        s.main = self.main.copy()
        s.dist = [[m.copy() for m in row] for row in self.dist]
        return s


# ---- decoder: a whole chunk, block by block as the format says ------------------------

class Archive:
    """Enough of an archive for the decoder: parameters, the bytes of every
    chunk's part file, and the dictionary chunks."""

    def __init__(self, params, chunks, parts):
        self.p, self.chunks, self.parts = params, chunks, parts
        self.dict_chunks = [i for i, c in enumerate(chunks) if c['method'] & 1]
        self.dict_start = [0]
        for i in self.dict_chunks:
            self.dict_start.append(self.dict_start[-1] + chunks[i]['stored'] - params.preset_size())
        self.snapshots = {}


def decode_chunk(archive, index, block_size, recent, precent):
    """Decodes chunk `index`; returns the list of blocks the decoder hands out."""
    p, ch = archive.p, archive.chunks[index]
    data = archive.parts[ch['part']]
    dictionary = bool(archive.dict_chunks)
    models = ModelSet(p, dictionary)
    rd = Decoder(data, ch['offset'])
    window = bytearray(block_size + 258)
    prev_end = -999999999
    slots = [0] * 8
    blocks, out = [], 0
    phrase = None  # (decoder, working models, remaining, slot, dict chunk index, dict ordinal)

    def copy(d, count):
        nonlocal out
        assert d >= 1 and (d <= out or (prev_end >= 0 and d <= prev_end)), "distance outside the window"
        for _ in range(count):
            window[out] = window[out - d] if out >= d else window[prev_end + out - d]
            out += 1

    def match(rdx, ms, rec, length, count):
        c = min(length - 2, p.cx - 1)
        v = decode_number(rdx, ms.dist[c], p.bd)
        if v < 4:
            rec[0], rec[v] = rec[v], rec[0]
        else:
            rec[1:] = rec[:3]
            rec[0] = v - 3
        copy(rec[0], count)

    def run_phrase():
        nonlocal phrase, out
        prd, work, remaining, k, ci, o = phrase
        while remaining > 0 and out < block_size:
            s = work.main.decode(prd)
            if s < 256:
                window[out] = s
                out += 1
                remaining -= 1
            elif s < END:
                n = min(s - 254, remaining)
                match(prd, work, precent, s - 254, n)
                remaining -= n
            elif s == END:
                prd.align()
                prd = Decoder(prd.data, prd.pos)
                work = archive.snapshots[ci].copy()
            else:
                raise ValueError("phrase symbol in a dictionary")
        if remaining == 0:
            dch = archive.chunks[ci]
            slots[k] = prd.pos - dch['offset'] - p.preset_size() + archive.dict_start[o]
            phrase = None
        else:
            phrase = (prd, work, remaining, k, ci, o)

    done = False
    while not done:
        if phrase:
            run_phrase()
        while out < block_size and not phrase:
            s = models.main.decode(rd)
            if s < 256:
                window[out] = s
                out += 1
            elif s < END:
                match(rd, models, recent, s - 254, s - 254)
            elif s == END:
                done = True
                break
            else:
                length = decode_number(rd, models.plen, p.bl, first=s - BASE_PHRASE) + PHRASE_MIN
                k = models.slot.decode(rd)
                sign = models.sign.decode(rd)
                m = decode_number(rd, models.poff, p.bo)
                x = slots[k] + (m if sign == 0 else -m - 1) - 3
                o = max(i for i in range(len(archive.dict_chunks)) if archive.dict_start[i] <= x)
                assert x < archive.dict_start[o + 1], "phrase outside the dictionary"
                ci = archive.dict_chunks[o]
                dch = archive.chunks[ci]
                if ci not in archive.snapshots:
                    pdata = archive.parts[dch['part']]
                    archive.snapshots[ci] = ModelSet(p, True, pdata[dch['offset']:dch['offset'] + p.preset_size()])
                start = dch['offset'] + p.preset_size() + x - archive.dict_start[o]
                phrase = (Decoder(archive.parts[dch['part']], start), archive.snapshots[ci].copy(), length, k, ci, o)
                run_phrase()
        blocks.append(bytes(window[:out]))
        prev_end, out = out, 0
    return blocks


# ---- encoder --------------------------------------------------------------------------

def find_match(data, i, limit, heads):
    best_len, best_d = 0, 0
    for j in reversed(heads.get(data[i:i + 3], [])[-48:]):
        d = i - j
        if d > limit:
            break
        n = 0
        while n < 258 and i + n < len(data) and data[j + n] == data[i + n]:
            n += 1
        if n > best_len:
            best_len, best_d = n, d
    return best_len, best_d


class ChunkEncoder:
    def __init__(self, p, dictionary=False):
        self.p, self.enc = p, Encoder()
        self.models = ModelSet(p, dictionary)
        self.recent = [None] * 4  # the decoder's values from earlier chunks are unknown here

    def literal(self, b):
        self.models.main.encode(self.enc, b)

    def match(self, length, d, models=None, recent=None, allow_recent=True):
        models = models or self.models
        recent = self.recent if recent is None else recent
        models.main.encode(self.enc, length + 254)
        v = recent.index(d) if allow_recent and d in recent else d + 3
        if v < 4:
            recent[0], recent[v] = recent[v], recent[0]
        else:
            recent[1:] = recent[:3]
            recent[0] = d
        row = models.dist[min(length - 2, self.p.cx - 1)]
        for i, digit in enumerate(number_digits(v, self.p.bd)):
            row[min(i, len(row) - 1)].encode(self.enc, digit)

    def phrase(self, length, k, offset):
        digits = number_digits(length - PHRASE_MIN, self.p.bl)
        self.models.main.encode(self.enc, BASE_PHRASE + digits[0])
        for i, digit in enumerate(digits[1:], 1):
            self.models.plen[min(i, len(self.models.plen) - 1)].encode(self.enc, digit)
        self.models.slot.encode(self.enc, k)
        sign, m = (0, offset) if offset >= 0 else (1, -offset - 1)
        self.models.sign.encode(self.enc, sign)
        for i, digit in enumerate(number_digits(m, self.p.bo)):
            self.models.poff[min(i, len(self.models.poff) - 1)].encode(self.enc, digit)

    def finish(self):
        self.models.main.encode(self.enc, END)
        self.enc.flush()
        return bytes(self.enc.out)


def lz_ops(data, window):
    """Greedy parse: ('lit', byte) and ('match', length, distance); a
    distance never reaches past the window or the start."""
    heads, ops, i = {}, [], 0
    while i < len(data):
        n, d = find_match(data, i, min(i, window), heads) if i + 3 <= len(data) else (0, 0)
        if n >= 3:
            ops.append(('match', n, d))
            step = n
        else:
            ops.append(('lit', data[i]))
            step = 1
        for j in range(i, i + step):
            heads.setdefault(data[j:j + 3], []).append(j)
        i += step
    return ops


def encode_plain(data, p, ops=None):
    ce = ChunkEncoder(p)
    for op in ops if ops is not None else lz_ops(data, 1 << p.wb):
        if op[0] == 'lit':
            ce.literal(op[1])
        else:
            ce.match(op[1], op[2])
    return ce.finish()


# ---- archives -------------------------------------------------------------------------

def write_archive(files, dirs, chunks, params, part_names=()):
    """files: [(name, dir index, [chunk indices])]; dirs: names of directories
    1..; chunks: dicts with method, decoded, data (bytes) or stored/offset set
    later, part. Returns {part index: bytes}; part 0 is the archive."""
    head = bytearray(b'DTRZ' + struct.pack('<HHB', len(files), len(dirs) + 1, 0))
    for name, _, _ in files:
        head += name.encode() + b'\0'
    for d in dirs:
        head += d.encode() + b'\0'
    for _, d, ch in files:
        head += struct.pack('<H', d) + b''.join(struct.pack('<H', c) for c in ch) + b'\xff\xff'
    head += struct.pack('<HH', len(part_names) + 1, len(chunks))
    table_at = len(head)
    head += bytes(16 * len(chunks))
    for name in part_names:
        head += name.encode() + b'\0'
    if any(c['method'] & 4 for c in chunks):
        head += params.block()
    parts = {0: head}
    for i in range(1, len(part_names) + 1):
        parts[i] = bytearray()
    for c in chunks:
        buf = parts[c['part']]
        c['offset'], c['stored'] = len(buf), len(c['data'])
        buf += c['data']
    for i, c in enumerate(chunks):
        struct.pack_into('<IIIHH', head, table_at + 16 * i, c['offset'], c['stored'], c['decoded'], c['method'], c['part'])
    return {k: bytes(v) for k, v in parts.items()}


# ---- golden data ----------------------------------------------------------------------

def text_sample(rng, n):
    words = [b'range', b'coder', b'lz', b'window', b'phrase', b'dictionary', b'block', b'chunk', b'the', b'of']
    out = bytearray()
    while len(out) < n:
        out += rng.choice(words) + rng.choice([b' ', b' ', b', ', b'.\n'])
    return bytes(out[:n])


def vectors(rng):
    """Raw chunk streams: (params, input, stream)."""
    cases = [(Params(4, 4, 3, 4), b''), (Params(4, 4, 3, 4), b'abcd')]
    cases.append((Params(6, 3, 2, 3), b'a' * 300))
    cases.append((Params(0, 2, 1, 1), b'xyzxyzxyzxyzq'))
    cases.append((Params(9, 5, 4, 8), text_sample(rng, 3000)))
    cases.append((Params(6, 3, 2, 3), bytes(rng.randrange(4) for _ in range(2000))))
    cases.append((Params(12, 6, 4, 4), bytes(rng.randrange(256) for _ in range(700)) * 3))
    # Two literals and a match of length 2 at distance 2 (v = 5, one digit).
    p = Params(4, 4, 3, 4)
    out = [(p, b'abab', encode_plain(b'abab', p, [('lit', 97), ('lit', 98), ('match', 2, 2)]))]
    for p, data in cases:
        out.append((p, data, encode_plain(data, p)))
    # Recent distances: alternate between two distances so that v 0-3 occur.
    p = Params(8, 4, 2, 4)
    ce = ChunkEncoder(p)
    data = bytearray(b'0123456789')
    for b in data:
        ce.literal(b)
    for length, d in [(3, 10), (4, 5), (3, 10), (5, 5), (2, 3), (6, 10), (3, 3)]:
        ce.match(length, d)
        for _ in range(length):
            data.append(data[-d])
    out.append((p, bytes(data), ce.finish()))
    return out


def check_plain(p, data, stream, block_size):
    arch = Archive(p, [{'method': 4, 'part': 0, 'offset': 0, 'stored': len(stream), 'decoded': len(data)}], {0: stream})
    got = b''.join(decode_chunk(arch, 0, block_size, [0] * 4, [0] * 4))
    assert got == data, (p.block(), data[:40], got[:40])


def dictionary_archive(rng):
    """Four dictionary chunks of two segments each, and three content chunks
    that copy phrases from them in turn (so the three snapshots rotate), with
    literals and matches around them. Every dictionary has its own presets:
    decoding a phrase with another chunk's presets gives other bytes."""
    p = Params(6, 4, 2, 3, flags=1, bl=3, ml=2, bo=5, mo=3)
    psize = p.preset_size()
    dicts, segments = [], []  # segments: (dict ordinal, offset in the stream, content)
    for o in range(4):
        presets = bytes([rng.randrange(1, 256) for _ in range(514)] +
                        [rng.randrange(1, 256) for _ in range(psize - 514)])
        stream = bytearray()
        for s in range(2):
            content = text_sample(rng, rng.randrange(40, 120)) if s == 0 else bytes(
                rng.choice(b'ACGT') for _ in range(rng.randrange(30, 90)))
            segments.append((o, len(stream), content))
            ms = ModelSet(p, True, presets)
            ce = ChunkEncoder(p)  # its coder and match writer; the models are the presets
            prec = [None] * 4
            for op in lz_ops(content, 64):
                if op[0] == 'lit':
                    ms.main.encode(ce.enc, op[1])
                else:
                    ce.match(op[1], op[2], models=ms, recent=prec, allow_recent=False)
            ms.main.encode(ce.enc, END)
            ce.enc.end_segment()
            stream += ce.enc.out
        dicts.append(presets + bytes(stream))
    starts = [0]
    for d in dicts:
        starts.append(starts[-1] + len(d) - psize)

    # Content: phrases from dictionaries 0, 1, 2, 3 and 0 again (the three
    # snapshots rotate and 0 is loaded anew), a short phrase that ends inside
    # a segment, one that runs over a segment's end into the next, and
    # phrases split by block ends (window bits 6: 64-byte blocks).
    # ('phrase', segment, length or None for the whole segment), ('span', dict ordinal)
    plans = [
        [('lit', b'Head:'), ('phrase', 0, None), ('lit', b'|'), ('phrase', 2, None), ('match', 8, 6)],
        [('phrase', 4, None), ('phrase', 6, 16), ('lit', b'--'), ('phrase', 1, None)],
        [('phrase', 0, 20), ('lit', b'#'), ('span', 2), ('phrase', 7, None)],
    ]
    chunks = [{'method': 5, 'part': 1 + (o % 2), 'decoded': 0, 'data': d} for o, d in enumerate(dicts)]
    files, expected = [], {}
    for fi, plan in enumerate(plans):
        ce = ChunkEncoder(p, dictionary=True)
        out = bytearray()
        slots = [0] * 8
        for op in plan:
            if op[0] == 'lit':
                for b in op[1]:
                    ce.literal(b)
                out += op[1]
                continue
            if op[0] == 'match':
                ce.match(op[1], op[2], allow_recent=False)
                for _ in range(op[1]):
                    out.append(out[-op[2]])
                continue
            if op[0] == 'phrase':
                o, seg_off, content = segments[op[1]]
                length = op[2] or len(content)
                text = content[:length]
            else:
                o, seg_off, content = segments[op[1] * 2]
                length = len(content) + 20
                text = content + segments[op[1] * 2 + 1][2][:20]
            x = starts[o] + seg_off
            k = min(range(8), key=lambda i: abs(x - slots[i] + 3))
            ce.phrase(length, k, x - slots[k] + 3)
            out += text
            # The slot moves to where the phrase decoder stands when done.
            slots[k] = phrase_end(p, dicts[o], seg_off, length) + starts[o]
        stream = ce.finish()
        chunks.append({'method': 4, 'part': 0, 'decoded': len(out), 'data': stream})
        files.append(('Phrase%d.txt' % fi, 1, [len(chunks) - 1]))
        expected['Phrase%d.txt' % fi] = bytes(out)
    parts = write_archive(files, ['Dict'], chunks, p, part_names=['words.d1', 'words.d2'])
    # Check with the decoder, block by block.
    arch = Archive(p, chunks, parts)
    recent, precent = [0] * 4, [0] * 4
    for fi in range(len(plans)):
        got = b''.join(decode_chunk(arch, 4 + fi, 1 << p.wb, recent, precent))
        assert got == expected['Phrase%d.txt' % fi], (fi, got[:60], expected['Phrase%d.txt' % fi][:60])
    return parts, expected


def phrase_end(p, dict_bytes, seg_off, length):
    """Decodes `length` bytes of a dictionary from a segment start and gives
    the stream offset (past the presets) at which the decoder stands."""
    psize = p.preset_size()
    ms = ModelSet(p, True, dict_bytes[:psize])
    rd = Decoder(dict_bytes, psize + seg_off)
    work = ms.copy()
    out = bytearray()
    while len(out) < length:
        s = work.main.decode(rd)
        if s < 256:
            out.append(s)
        elif s < END:
            c = min(s - 254 - 2, p.cx - 1)
            v = decode_number(rd, work.dist[c], p.bd)
            d = v - 3
            for _ in range(min(s - 254, length - len(out))):
                out.append(out[-d])
        else:
            rd.align()
            rd = Decoder(dict_bytes, rd.pos)
            work = ms.copy()
    return rd.pos - psize


def selftest():
    rng = random.Random(1)
    for case in range(300):
        wb = rng.choice([4, 6, 9])
        p = Params(wb, rng.choice([2, 3, 5]), rng.choice([1, 2, 4]), rng.choice([1, 3, 8]))
        kind = case % 3
        n = rng.randrange(0, 1500)
        if kind == 0:
            data = bytes(rng.randrange(256) for _ in range(n))
        elif kind == 1:
            data = bytes(rng.randrange(3) for _ in range(n))
        else:
            data = text_sample(rng, n)
        stream = encode_plain(data, p)
        check_plain(p, data, stream, 1 << wb)
        check_plain(p, data, stream, (1 << wb) * 4)  # a larger work buffer
    dictionary_archive(random.Random(7))
    print('selftest: ok')


def gen(outdir):
    os.makedirs(outdir, exist_ok=True)
    rng = random.Random(20240611)
    lines = ['# wb bd md cx | input hex | stream hex (written by tools/dz_model.py)']
    for p, data, stream in vectors(rng):
        check_plain(p, data, stream, 1 << p.wb)
        lines.append('%d %d %d %d | %s | %s' % (p.wb, p.bd, p.md, p.cx, data.hex(), stream.hex()))
    with open(os.path.join(outdir, 'lz_vectors.txt'), 'w') as f:
        f.write('\n'.join(lines) + '\n')
    parts, expected = dictionary_archive(random.Random(7))
    names = {0: 'phrases.dz', 1: 'words.d1', 2: 'words.d2'}
    for k, v in parts.items():
        with open(os.path.join(outdir, names[k]), 'wb') as f:
            f.write(v)
    with open(os.path.join(outdir, 'phrases.txt'), 'w') as f:
        for name, data in sorted(expected.items()):
            f.write('%s %d %08x %s\n' % (name, len(data), zlib.crc32(data), data.hex()))
    print('gen: wrote', outdir)


if __name__ == '__main__':
    if len(sys.argv) >= 2 and sys.argv[1] == 'selftest':
        selftest()
    elif len(sys.argv) == 3 and sys.argv[1] == 'gen':
        gen(sys.argv[2])
    else:
        sys.exit(__doc__)
