#!/usr/bin/env python3
"""Writes the small seed corpus of the configuration decoder fuzzer (corpus/config_decode/).

Each seed is a valid stream that exercises a different part of the format: our own layout,
untyped class records with boxed primitives, forward references with an inline record, and
null runs with primitive and string arrays. Run: python3 tools/fuzz/make_seeds.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "config_decode")
LIST = "System.Collections.Generic.List`1[[ConfigClass, Seed]]"
LINE = ["id", "num1", "num2", "map"]
CAR = ["id", "name", "icon", "model", "txt", "maxspeed", "accel", "boost", "lv", "price", "stats"]


class S:
    def __init__(self):
        self.b = bytearray()

    def u8(self, v):
        self.b.append(v)
        return self

    def i32(self, v):
        self.b += struct.pack("<i", v)
        return self

    def f32(self, v):
        self.b += struct.pack("<f", v)
        return self

    def s(self, text):
        data = text.encode("utf-8")
        n = len(data)
        while True:
            x = n & 0x7F
            n >>= 7
            self.u8(x | 0x80 if n else x)
            if not n:
                break
        self.b += data
        return self

    def header(self, root=1):
        return self.u8(0).i32(root).i32(-1).i32(1).i32(0)

    def lib(self, i):
        return self.u8(12).i32(i).s("Seed")

    def info(self, i, name, members):
        self.i32(i).s(name).i32(len(members))
        for m in members:
            self.s(m)
        return self

    def list_typed(self, i, items, size):
        self.u8(4).info(i, LIST, ["_items", "_size", "_version"])
        return self.u8(4).u8(0).u8(0).s("ConfigClass[]").i32(2).u8(8).u8(8).ref(items).i32(size).i32(size)

    def ref(self, i):
        return self.u8(9).i32(i)

    def string(self, i, text):
        return self.u8(6).i32(i).s(text)

    def end(self):
        return self.u8(11)


def seeds():
    a = S().header().lib(2).list_typed(1, 3, 2)
    a.u8(7).i32(3).u8(0).i32(1).i32(4).u8(4).s("ConfigClass").i32(2).ref(4).ref(5).u8(13).u8(2)
    a.u8(5).info(4, "ConfigNpcLine", LINE).u8(1).u8(1).u8(1).u8(1).i32(2)
    a.string(6, "npccar_01").string(7, "1").string(8, "3").string(9, "city_harbor")
    a.u8(1).i32(5).i32(4).string(10, "people_01").ref(7).ref(7).ref(9).end()
    yield "typed_lines.bin", a.b

    b = S().header().u8(2).info(1, LIST, ["_items", "_size", "_version"])
    b.ref(2).u8(8).u8(8).i32(1).u8(8).u8(8).i32(1)
    b.u8(16).i32(2).i32(1).ref(3).lib(5).u8(3).info(3, "ConfigCar", CAR).i32(5)
    b.string(10, "0").string(11, "Cab").u8(10).string(12, "1").u8(10)
    for v in (24.0, 3.0, 2.5):
        b.u8(8).u8(11).f32(v)
    b.u8(8).u8(8).i32(1).u8(8).u8(11).f32(0.0).u8(8).u8(8).i32(1).end()
    yield "untyped_car.bin", b.b

    c = S().header(5).lib(2)
    c.u8(5).info(10, "ConfigQuest", ["id", "type", "type2", "icon", "name", "txt", "reward", "front", "source"])
    for _ in range(9):
        c.u8(1)
    c.i32(2).ref(30).string(31, "0").string(32, "1,0,1").u8(13).u8(3).string(33, "0,150|1,2").ref(31).string(30, "1")
    c.u8(16).i32(6).i32(2).ref(10)
    c.u8(1).i32(11).i32(10).ref(31).ref(31).ref(32).u8(14).i32(3).ref(33).ref(30).ref(30)
    c.u8(4).info(5, LIST, ["_items", "_size", "_version"]).u8(5).u8(0).u8(2).u8(8).ref(6).i32(2).u8(8).u8(8).i32(7)
    c.end().u8(0).u8(0)
    yield "forward_refs_quests.bin", c.b

    d = S().header().lib(2).list_typed(1, 3, 1)
    d.u8(7).i32(3).u8(0).i32(1).i32(300).u8(4).s("ConfigClass").i32(2).ref(4).u8(14).i32(299)
    d.u8(5).info(4, "ConfigNpcLine", LINE).u8(1).u8(1).u8(1).u8(1).i32(2).u8(13).u8(4)
    d.u8(15).i32(20).i32(2).u8(6).f32(0).f32(0).f32(0).f32(0)
    d.u8(17).i32(21).i32(2).string(22, "x").u8(10).end()
    yield "null_runs_arrays.bin", d.b


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(bytes(data))
        print(name, len(data))
