"""A small writer of binary glTF 2.0 (.glb) files: meshes with per-vertex colours or a repeating
texture, one skin and animation clips. Standard library only; the same input always gives the same
bytes."""

import json
import struct
import zlib

FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963
LINEAR, LINEAR_MIPMAP_LINEAR, REPEAT = 9729, 9987, 10497


def png(width, height, pixel):
    """An RGBA picture as PNG bytes; pixel(x, y) gives (r, g, b, a) in 0..255, rows from the top."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + \
        chunk(b"IEND", b"")


class GlbWriter:
    def __init__(self):
        self.binary = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "scripts/glb.py"},
                    "buffers": [], "bufferViews": [], "accessors": [], "nodes": [], "meshes": [],
                    "materials": [], "scenes": [{"nodes": []}], "scene": 0}

    def _view(self, data, target=None):
        while len(self.binary) % 4:
            self.binary.append(0)
        view = {"buffer": 0, "byteOffset": len(self.binary), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.binary.extend(data)
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, kind, component=FLOAT, target=None, bounds=False, normalized=False):
        """values: a list of tuples (or numbers for SCALAR)."""
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        fmt = {FLOAT: "f", UBYTE: "B", USHORT: "H", UINT: "I"}[component]
        flat = []
        for v in values:
            flat.extend(v if width > 1 else [v])
        data = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        if component == UBYTE and width == 4 and len(data) % 4:
            data += b"\0" * (4 - len(data) % 4)
        accessor = {"bufferView": self._view(data, target), "componentType": component,
                    "count": len(values), "type": kind}
        if normalized:
            accessor["normalized"] = True
        if bounds:
            columns = list(zip(*values)) if width > 1 else [values]
            accessor["min"] = [min(c) for c in columns]
            accessor["max"] = [max(c) for c in columns]
        self.doc["accessors"].append(accessor)
        return len(self.doc["accessors"]) - 1

    def node(self, name, translation=None, children=None, **extra):
        node = {"name": name}
        if translation and any(translation):
            node["translation"] = [round(t, 5) for t in translation]
        if children:
            node["children"] = children
        node.update(extra)
        self.doc["nodes"].append(node)
        return len(self.doc["nodes"]) - 1

    def skinned_mesh(self, name, positions, normals, colors, joints, weights, indices):
        material = len(self.doc["materials"])
        self.doc["materials"].append({"name": name, "pbrMetallicRoughness": {
            "baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0.0, "roughnessFactor": 0.9}})
        attributes = {
            "POSITION": self.accessor(positions, "VEC3", target=ARRAY_BUFFER, bounds=True),
            "NORMAL": self.accessor(normals, "VEC3", target=ARRAY_BUFFER),
            "COLOR_0": self.accessor(colors, "VEC3", target=ARRAY_BUFFER),
            "JOINTS_0": self.accessor(joints, "VEC4", UBYTE, target=ARRAY_BUFFER),
            "WEIGHTS_0": self.accessor(weights, "VEC4", target=ARRAY_BUFFER),
        }
        component = USHORT if len(positions) < 65536 else UINT
        primitive = {"attributes": attributes, "material": material,
                     "indices": self.accessor(indices, "SCALAR", component, target=ELEMENT_ARRAY_BUFFER)}
        self.doc["meshes"].append({"name": name, "primitives": [primitive]})
        return len(self.doc["meshes"]) - 1

    def static_mesh(self, name, positions, normals, colors, indices):
        material = len(self.doc["materials"])
        self.doc["materials"].append({"name": name, "pbrMetallicRoughness": {
            "baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0.0, "roughnessFactor": 0.9}})
        attributes = {
            "POSITION": self.accessor(positions, "VEC3", target=ARRAY_BUFFER, bounds=True),
            "NORMAL": self.accessor(normals, "VEC3", target=ARRAY_BUFFER),
            "COLOR_0": self.accessor(colors, "VEC3", target=ARRAY_BUFFER),
        }
        component = USHORT if len(positions) < 65536 else UINT
        primitive = {"attributes": attributes, "material": material,
                     "indices": self.accessor(indices, "SCALAR", component, target=ELEMENT_ARRAY_BUFFER)}
        self.doc["meshes"].append({"name": name, "primitives": [primitive]})
        return len(self.doc["meshes"]) - 1

    def texture(self, png_bytes):
        """A picture stored in the file, sampled repeating in both directions."""
        image = len(self.doc.setdefault("images", []))
        self.doc["images"].append({"bufferView": self._view(png_bytes), "mimeType": "image/png"})
        sampler = len(self.doc.setdefault("samplers", []))
        self.doc["samplers"].append({"magFilter": LINEAR, "minFilter": LINEAR_MIPMAP_LINEAR,
                                     "wrapS": REPEAT, "wrapT": REPEAT})
        self.doc.setdefault("textures", []).append({"sampler": sampler, "source": image})
        return len(self.doc["textures"]) - 1

    def textured_primitive(self, name, positions, normals, uvs, indices, texture):
        """A primitive of a mesh in its own material showing texture, for mesh()."""
        material = len(self.doc["materials"])
        self.doc["materials"].append({"name": name, "pbrMetallicRoughness": {
            "baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {"index": texture},
            "metallicFactor": 0.0, "roughnessFactor": 0.3}})
        attributes = {
            "POSITION": self.accessor(positions, "VEC3", target=ARRAY_BUFFER, bounds=True),
            "NORMAL": self.accessor(normals, "VEC3", target=ARRAY_BUFFER),
            "TEXCOORD_0": self.accessor(uvs, "VEC2", target=ARRAY_BUFFER),
        }
        component = USHORT if len(positions) < 65536 else UINT
        return {"attributes": attributes, "material": material,
                "indices": self.accessor(indices, "SCALAR", component, target=ELEMENT_ARRAY_BUFFER)}

    def mesh(self, name, primitives):
        self.doc["meshes"].append({"name": name, "primitives": primitives})
        return len(self.doc["meshes"]) - 1

    def skin(self, joint_nodes, inverse_bind_matrices):
        self.doc.setdefault("skins", []).append({
            "joints": joint_nodes, "skeleton": joint_nodes[0],
            "inverseBindMatrices": self.accessor(inverse_bind_matrices, "MAT4")})
        return len(self.doc["skins"]) - 1

    def animation(self, name, channels):
        """channels: [(node, "rotation" | "translation", times, values)]."""
        samplers, targets, inputs = [], [], {}
        for node, path, times, values in channels:
            key = tuple(times)
            if key not in inputs:  # channels with the same key times share them
                inputs[key] = self.accessor(times, "SCALAR", bounds=True)
            samplers.append({"input": inputs[key],
                             "output": self.accessor(values, "VEC4" if path == "rotation" else "VEC3"),
                             "interpolation": "LINEAR"})
            targets.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self.doc.setdefault("animations", []).append({"name": name, "samplers": samplers, "channels": targets})

    def bytes(self):
        self.doc["buffers"] = [{"byteLength": len(self.binary)}]
        text = json.dumps(self.doc, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        binary = bytes(self.binary) + b"\0" * (-len(self.binary) % 4)
        total = 12 + 8 + len(text) + 8 + len(binary)
        return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(text), 0x4E4F534A) + text +
                struct.pack("<II", len(binary), 0x004E4942) + binary)
