// Reads a binary glTF into our Model, checking every index, count and size on the way.
//
//   Accessors      one bounded view of a buffer: type, component, stride, count all checked
//   Pictures       decoded with stb_image after the declared size is checked
//   Nodes          parents first; a node with two parents or a cycle refuses the file
//   Meshes, skins  vertex attributes, triangle indices, joint indices against each skin
//   Clips          key times and values per channel
//   Bounds         every mesh at rest, skinned ones through their joints
//
// glTF is right-handed and ours is left-handed: x is mirrored on the way in (positions, normals,
// translations, rotations, bind matrices) and each triangle's winding is reversed to match.
#include <stb/stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <limits>
#include <stdexcept>

#include "engine/render/Model.h"
#include "engine/render/ModelPose.h"

namespace engine {

namespace {

// These limits are compared with the counts in the file before the output arrays are sized, so a
// small file cannot ask for a huge allocation. 1u << 20 is 1,048,576 vertices. Primitives without
// indices are held by MaxVertices alone.
constexpr std::size_t MaxVertices = 1u << 20;  // per primitive
constexpr std::size_t MaxIndices = 1u << 22;   // per primitive
constexpr std::size_t MaxNodes = 4096;
constexpr std::size_t MaxKeys = 1u << 16;  // per channel
constexpr int MaxImageSide = 2048;         // pixels

// Derives from std::runtime_error so that the std::exception handler in LoadGlbModel turns it into
// the returned error text. Throwing lets a check deep inside the conversion give up the whole file
// without passing status codes back.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Refuse(const std::string& what) {
    throw Refused(what);
}

std::string Name(const char* kind, int index) {
    return std::string(kind) + " " + std::to_string(index);
}

// One accessor as a checked window onto its buffer.
class AccessorView {
public:
    // Does all the range checking once, here, so that Float and Unsigned can read without checks
    // of their own. In return, callers must keep the element below Count() and the component below
    // Components(), and the tinygltf model must outlive the view, which points into its buffer.
    AccessorView(const tinygltf::Model& m, int index, std::initializer_list<int> types) {
        if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size()) {
            Refuse("accessor " + std::to_string(index) + " does not exist");
        }
        const auto& a = m.accessors[static_cast<std::size_t>(index)];
        const std::string what = Name("accessor", index);
        // A sparse accessor replaces some elements with values kept elsewhere; a view that reads
        // straight from one buffer would miss them.
        if (a.sparse.isSparse) {
            Refuse(what + " is sparse, which is not supported");
        }
        if (std::find(types.begin(), types.end(), a.type) == types.end()) {
            Refuse(what + " has the wrong type");
        }
        _components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        _componentType = a.componentType;
        _componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        // tinygltf answers -1 for a type it doesn't know, hence the tests for zero or less.
        // Doubles are known but eight bytes wide, and the readers below handle one, two and four
        // bytes.
        if (_components <= 0 || _componentSize <= 0 || _componentType == TINYGLTF_COMPONENT_TYPE_DOUBLE) {
            Refuse(what + " has an unknown component type");
        }
        _normalized = a.normalized;
        _count = a.count;
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size()) {
            Refuse(what + " names a missing buffer view");
        }
        const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m.buffers.size()) {
            Refuse(what + " names a missing buffer");
        }
        const auto& buffer = m.buffers[static_cast<std::size_t>(view.buffer)];
        const std::uint64_t element = static_cast<std::uint64_t>(_components) * _componentSize;
        // A byteStride of 0 means tightly packed, so the stride becomes the element size: 3 floats
        // of 4 bytes give 12. A larger stride skips over data interleaved between elements.
        _stride = view.byteStride ? view.byteStride : element;
        if (_stride < element || _stride > 252) {
            Refuse(what + " has a stride that does not fit its elements");
        }
        // The offset is tested first so that the subtraction on the right cannot wrap below zero.
        // Comparing this way also avoids adding two numbers from the file, whose sum could
        // overflow.
        if (view.byteOffset > buffer.data.size() || view.byteLength > buffer.data.size() - view.byteOffset) {
            Refuse("buffer view " + std::to_string(a.bufferView) + " reaches past its buffer");
        }
        // Keeps the product below small: at most 252 * 2^24, about 4.2 billion, which fits easily
        // in 64 bits.
        if (_count > (1u << 24)) {
            Refuse(what + " has too many elements");
        }
        // The last element needs only its own bytes, not a full stride. Three vec3 floats with
        // stride 16 and offset 0 need 16 * 2 + 12 = 44 bytes, not 48. An empty accessor is handled
        // apart because _count - 1 would wrap.
        const std::uint64_t needed =
            _count == 0 ? 0 : static_cast<std::uint64_t>(a.byteOffset) + _stride * (_count - 1) + element;
        if (needed > view.byteLength) {
            Refuse(what + " reaches past its buffer view");
        }
        _base = buffer.data.data() + view.byteOffset + a.byteOffset;
    }

    std::size_t Count() const { return _count; }
    int Components() const { return _components; }
    bool IsFloat() const { return _componentType == TINYGLTF_COMPONENT_TYPE_FLOAT; }
    bool IsInteger() const { return !IsFloat(); }

    // A component as a float: integers as they are, or mapped to 0..1 (-1..1) when normalized.
    float Float(std::size_t element, int component) const {
        // Elements are a stride apart and components lie packed inside an element: with stride 16
        // and 4-byte components, element 2, component 1 is at byte 36.
        const std::uint8_t* p =
            _base + element * _stride + static_cast<std::size_t>(component) * _componentSize;
        switch (_componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float v;
                // Copied rather than read through a cast pointer, because nothing guarantees that
                // the address is aligned for a float.
                std::memcpy(&v, p, sizeof v);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return _normalized ? *p / 255.0f : static_cast<float>(*p);
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto v = static_cast<std::int8_t>(*p);
                // Signed bytes reach one step further down than up: -128 / 127 is about -1.008, so
                // the result is clamped to -1.
                return _normalized ? std::max(v / 127.0f, -1.0f) : static_cast<float>(v);
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::uint16_t u;
                // Both 16-bit types load the same bits and part ways afterwards: 0xFFFF is 65535
                // when unsigned and -1 when signed.
                std::memcpy(&u, p, sizeof u);
                if (_componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                    return _normalized ? u / 65535.0f : static_cast<float>(u);
                }
                const auto v = static_cast<std::int16_t>(u);
                return _normalized ? std::max(v / 32767.0f, -1.0f) : static_cast<float>(v);
            }
            default:
                return static_cast<float>(Unsigned(element, component));
        }
    }

    // Reads the raw bits by width alone, ignoring sign and normalization, as suits indices. On a
    // float accessor it would return the bit pattern, so ReadJoints and ReadIndices test
    // IsInteger() first.
    std::uint32_t Unsigned(std::size_t element, int component) const {
        const std::uint8_t* p =
            _base + element * _stride + static_cast<std::size_t>(component) * _componentSize;
        switch (_componentSize) {
            case 1:
                return *p;
            case 2: {
                std::uint16_t v;
                std::memcpy(&v, p, sizeof v);
                return v;
            }
            default: {
                std::uint32_t v;
                std::memcpy(&v, p, sizeof v);
                return v;
            }
        }
    }

    // Components the accessor lacks stay 0, so a vec2 comes back as (u, v, 0, 0). Only the first
    // four are read, which is why matrices go through Float one number at a time.
    glm::vec4 Vec(std::size_t element) const {
        glm::vec4 v{0.0f};
        for (int c = 0; c < _components && c < 4; ++c) {
            v[c] = Float(element, c);
        }
        return v;
    }

    // For data that must not be stored as integers: positions, key times and bind matrices. Other
    // attributes may be integers, which Float converts.
    void RequireFloat(const char* what) const {
        if (!IsFloat()) {
            Refuse(std::string(what) + " must be stored as floats");
        }
    }

private:
    // Points at the first element, with the offsets of both the buffer view and the accessor
    // already added. Not owned.
    const std::uint8_t* _base = nullptr;
    std::uint64_t _stride = 0;
    std::size_t _count = 0;
    int _components = 0;
    int _componentType = 0;
    int _componentSize = 0;
    bool _normalized = false;
};

bool Finite(glm::vec4 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

glm::vec3 MirrorX(glm::vec3 v) {
    return {-v.x, v.y, v.z};
}
// Mirroring x keeps a turn about the x axis and reverses turns about y and z: 90 degrees about z
// becomes -90 degrees about z. The braces list w first, the order of glm's constructor.
glm::quat MirrorX(glm::quat q) {
    return {q.w, q.x, -q.y, -q.z};
}
// The mirror s is its own inverse, so s * m * s does to a mirrored point what m did to the
// original one: (s * m * s) * (s * p) = s * (m * p).
glm::mat4 MirrorX(const glm::mat4& m) {
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
    return s * m * s;
}

// Decodes an embedded picture into RGBA after checking its declared size.
bool LoadPicture(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    int width = 0, height = 0, channels = 0;
    // Reads only the picture's header, so the size limit below is applied before any memory is
    // spent on pixels.
    if (size <= 0 || stbi_info_from_memory(bytes, size, &width, &height, &channels) == 0) {
        *err += "image " + std::to_string(index) + " is not a picture we can read\n";
        return false;
    }
    if (width <= 0 || height <= 0 || width > MaxImageSide || height > MaxImageSide) {
        *err += "image " + std::to_string(index) + " is larger than " + std::to_string(MaxImageSide) +
                " pixels a side\n";
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds. channels still receives the file's own
    // count, which is why component is set to 4 below and not to channels.
    stbi_uc* pixels = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
    if (!pixels) {
        *err += "image " + std::to_string(index) + " could not be decoded\n";
        return false;
    }
    image->width = width;
    image->height = height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // The product is computed as size_t; at the size limit it is 2048 * 2048 * 4, or 16 MiB. The
    // pixels are copied because stb allocated them and they must go back through stbi_image_free.
    image->image.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

// Turns one parsed glTF into a Model in stages, each of which checks what it reads and may throw
// Refused. Later stages index the results of earlier ones without checking again.
class Converter {
public:
    explicit Converter(const tinygltf::Model& source) : _m(source) {}

    // The order matters. Skins and clips translate node numbers through _newIndex, which
    // ConvertNodes fills; materials check against the finished images and meshes against the
    // finished materials; CheckNodeReferences needs meshes and skins, and ComputeBounds relies on
    // its checks. The result is moved out, so a converter serves for one call.
    Model Convert() {
        ConvertNodes();
        ConvertImages();
        ConvertMaterials();
        ConvertMeshes();
        ConvertSkins();
        CheckNodeReferences();
        ConvertClips();
        ComputeBounds();
        return std::move(_out);
    }

private:
    // Returns the index so that the check can sit right inside a subscript. It refuses -1 too, so
    // fields where -1 means "none" are tested before calling it.
    int CheckedIndex(int index, std::size_t size, const std::string& what) const {
        if (index < 0 || static_cast<std::size_t>(index) >= size) {
            Refuse(what + " names " + std::to_string(index) + ", which does not exist");
        }
        return index;
    }

    void ConvertNodes() {
        const std::size_t n = _m.nodes.size();
        if (n > MaxNodes) {
            Refuse("the file has more than " + std::to_string(MaxNodes) + " nodes");
        }
        // Maps each glTF node to the one node that lists it as a child; -1 marks a root.
        std::vector<int> parent(n, -1);
        for (std::size_t i = 0; i < n; ++i) {
            for (const int child : _m.nodes[i].children) {
                CheckedIndex(child, n, Name("node", static_cast<int>(i)) + "'s child");
                // A child listed twice by the same node is refused here as well, and so is a node
                // that lists itself. With at most one parent per node, the walk below adds no node
                // twice and must end.
                if (parent[static_cast<std::size_t>(child)] != -1 || child == static_cast<int>(i)) {
                    Refuse(Name("node", child) + " has more than one parent");
                }
                parent[static_cast<std::size_t>(child)] = static_cast<int>(i);
            }
        }
        // Parents first: breadth first from the roots; a node never reached sits in a cycle.
        _newIndex.assign(n, -1);
        std::vector<int> order;
        for (std::size_t i = 0; i < n; ++i) {
            if (parent[i] == -1) {
                order.push_back(static_cast<int>(i));
            }
        }
        // The list grows while it is walked, so it is indexed rather than iterated: push_back may
        // move its storage. In a cycle each node has a parent, so none of them is a root and the
        // walk doesn't get there.
        for (std::size_t k = 0; k < order.size(); ++k) {
            for (const int child : _m.nodes[static_cast<std::size_t>(order[k])].children) {
                order.push_back(child);
            }
        }
        if (order.size() != n) {
            Refuse("the node hierarchy has a cycle");
        }
        // Inverts the order. If node 1 holds 0 and node 0 holds 2, order is {1, 0, 2} and
        // _newIndex is {1, 0, 2}: glTF node 1 comes first and node 0 second.
        for (std::size_t k = 0; k < n; ++k) {
            _newIndex[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
        }
        _out.nodes.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            const auto& src = _m.nodes[static_cast<std::size_t>(order[k])];
            Model::Node& node = _out.nodes[k];
            node.name = src.name;
            const int p = parent[static_cast<std::size_t>(order[k])];
            // A parent comes before its children in order, so this index is always below k, and
            // one forward pass over the nodes can build world matrices.
            node.parent = p == -1 ? -1 : _newIndex[static_cast<std::size_t>(p)];
            ReadNodeTransform(src, node, order[k]);
            // Mesh and skin numbers need no translation because both lists are converted in file
            // order. They are checked against the source counts, as neither list has been
            // converted yet.
            node.mesh =
                src.mesh == -1 ? -1 : CheckedIndex(src.mesh, _m.meshes.size(), Name("node", order[k]));
            node.skin = src.skin == -1 ? -1 : CheckedIndex(src.skin, _m.skins.size(), Name("node", order[k]));
            if (node.skin != -1 && node.mesh == -1) {
                Refuse(Name("node", order[k]) + " has a skin but no mesh");
            }
        }
    }

    static void ReadNodeTransform(const tinygltf::Node& src, Model::Node& node, int index) {
        // A matrix takes precedence: when there is one, the separate translation, rotation and
        // scale are not read.
        if (!src.matrix.empty()) {
            if (src.matrix.size() != 16) {
                Refuse(Name("node", index) + " has a matrix that is not 4 by 4");
            }
            glm::mat4 m;
            for (int i = 0; i < 16; ++i) {
                // Copied straight across, as glTF and glm both store matrices column by column.
                glm::value_ptr(m)[i] = static_cast<float>(src.matrix[static_cast<std::size_t>(i)]);
            }
            glm::vec3 skew;
            glm::vec4 perspective;
            if (!glm::decompose(m, node.scale, node.rotation, node.translation, skew, perspective)) {
                Refuse(Name("node", index) + " has a matrix that is not a plain transform");
            }
        } else {
            if ((!src.translation.empty() && src.translation.size() != 3) ||
                (!src.rotation.empty() && src.rotation.size() != 4) ||
                (!src.scale.empty() && src.scale.size() != 3)) {
                Refuse(Name("node", index) + " has a transform of the wrong size");
            }
            // A part the file leaves out keeps the default that Model::Node gave it.
            if (!src.translation.empty()) {
                node.translation = {src.translation[0], src.translation[1], src.translation[2]};
            }
            if (!src.rotation.empty()) {
                // glTF stores a quaternion as x, y, z, w while glm's constructor takes w first,
                // hence index 3 at the front. Normalizing removes rounding error, so that the
                // rotation doesn't scale as well.
                node.rotation = glm::normalize(
                    glm::quat(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                              static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2])));
            }
            if (!src.scale.empty()) {
                node.scale = {src.scale[0], src.scale[1], src.scale[2]};
            }
        }
        // Placed after both branches so that it also covers what decompose and normalize produced,
        // not just the numbers in the file.
        if (!Finite(glm::vec4(node.translation, 0)) || !Finite(glm::vec4(node.scale, 0)) ||
            !Finite(glm::vec4(node.rotation.x, node.rotation.y, node.rotation.z, node.rotation.w))) {
            Refuse(Name("node", index) + " has a transform that is not finite");
        }
        // The scale is left alone: a scale along the axes is unchanged by mirroring x on both
        // sides, since the two sign changes cancel.
        node.translation = MirrorX(node.translation);
        node.rotation = MirrorX(node.rotation);
    }

    void ConvertImages() {
        for (std::size_t i = 0; i < _m.images.size(); ++i) {
            const auto& src = _m.images[i];
            // Negative sizes are raised to 0 before the cast, which would otherwise make them
            // enormous. The factor 4 matches the RGBA bytes that LoadPicture stores, so a 2 by 2
            // picture must hold 16.
            const std::size_t bytes = static_cast<std::size_t>(std::max(src.width, 0)) *
                                      static_cast<std::size_t>(std::max(src.height, 0)) * 4;
            if (src.width <= 0 || src.height <= 0 || src.image.size() != bytes) {
                Refuse(Name("image", static_cast<int>(i)) + " has no picture");
            }
            // Images keep their file order, so a texture's source can be used directly as an index
            // into _out.images.
            _out.images.push_back({src.width, src.height, src.image});
        }
    }

    void ConvertMaterials() {
        for (std::size_t i = 0; i < _m.materials.size(); ++i) {
            const auto& src = _m.materials[i];
            Model::Material material;
            material.name = src.name;
            const auto& factor = src.pbrMetallicRoughness.baseColorFactor;
            if (factor.size() == 4) {
                material.baseColor = {factor[0], factor[1], factor[2], factor[3]};
            }
            if (!Finite(material.baseColor)) {
                Refuse(Name("material", static_cast<int>(i)) + " has a colour that is not finite");
            }
            // Follows the material to its texture and from there to the image, and keeps only the
            // image number. A texture without a source, -1, is refused by the second check.
            if (const int t = src.pbrMetallicRoughness.baseColorTexture.index; t != -1) {
                const std::string what = Name("material", static_cast<int>(i));
                const auto& texture =
                    _m.textures[static_cast<std::size_t>(CheckedIndex(t, _m.textures.size(), what))];
                material.baseColorImage =
                    CheckedIndex(texture.source, _out.images.size(), what + "'s texture");
            }
            _out.materials.push_back(std::move(material));
        }
    }

    void ConvertMeshes() {
        for (std::size_t i = 0; i < _m.meshes.size(); ++i) {
            Model::Mesh mesh;
            mesh.name = _m.meshes[i].name;
            for (const auto& src : _m.meshes[i].primitives) {
                mesh.primitives.push_back(ConvertPrimitive(src, Name("mesh", static_cast<int>(i))));
            }
            _out.meshes.push_back(std::move(mesh));
        }
    }

    int Attribute(const tinygltf::Primitive& p, const char* name) const {
        const auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    }

    Model::Primitive ConvertPrimitive(const tinygltf::Primitive& src, const std::string& what) {
        // An unset mode, -1, counts as triangles, which is the default in glTF.
        if (src.mode != -1 && src.mode != TINYGLTF_MODE_TRIANGLES) {
            Refuse(what + " has a primitive that is not made of triangles");
        }
        Model::Primitive out;
        out.material = src.material == -1 ? -1 : CheckedIndex(src.material, _out.materials.size(), what);
        const int position = Attribute(src, "POSITION");
        if (position == -1) {
            Refuse(what + " has a primitive without positions");
        }
        const AccessorView positions(_m, position, {TINYGLTF_TYPE_VEC3});
        positions.RequireFloat("positions");
        const std::size_t count = positions.Count();
        // Positions decide the vertex count, and the other attributes must match it. Both ends are
        // checked before the resize below allocates anything.
        if (count == 0 || count > MaxVertices) {
            Refuse(what + " has a primitive with " + std::to_string(count) + " vertices");
        }
        out.vertices.resize(count);
        for (std::size_t v = 0; v < count; ++v) {
            const glm::vec4 p = positions.Vec(v);
            if (!Finite(p)) {
                Refuse(what + " has a position that is not finite");
            }
            out.vertices[v].position = MirrorX(glm::vec3(p));
        }
        // A normal of almost no length has no direction, and normalizing it would divide by nearly
        // zero, so it becomes straight up. That fallback has x = 0 and needs no mirroring.
        ReadAttribute(src, "NORMAL", {TINYGLTF_TYPE_VEC3}, count, what, [&](std::size_t v, glm::vec4 n) {
            out.vertices[v].normal = glm::length(glm::vec3(n)) > 1e-6f ? MirrorX(glm::normalize(glm::vec3(n)))
                                                                       : glm::vec3(0, 1, 0);
        });
        ReadAttribute(src, "TEXCOORD_0", {TINYGLTF_TYPE_VEC2}, count, what,
                      [&](std::size_t v, glm::vec4 uv) { out.vertices[v].uv = glm::vec2(uv); });
        // Vec fills a missing fourth component with 0, which would make three-component colours
        // fully transparent, so their alpha is set to 1.
        ReadAttribute(src, "COLOR_0", {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, count, what,
                      [&, vec3 = IsVec3(src, "COLOR_0")](std::size_t v, glm::vec4 c) {
                          out.vertices[v].color = vec3 ? glm::vec4(glm::vec3(c), 1.0f) : c;
                      });
        // Both calls compare against out.vertices.size(), so they must come after the vertices
        // have been sized.
        ReadJoints(src, out, what);
        ReadIndices(src, out, what);
        return out;
    }

    // Evaluated while the lambda is built, before ReadAttribute has checked the accessor, so it
    // does its own bounds test. A bad index gives false here and is refused by the AccessorView
    // soon after.
    bool IsVec3(const tinygltf::Primitive& p, const char* name) const {
        const int a = Attribute(p, name);
        return a >= 0 && static_cast<std::size_t>(a) < _m.accessors.size() &&
               _m.accessors[static_cast<std::size_t>(a)].type == TINYGLTF_TYPE_VEC3;
    }

    // Passes each vertex number and its value to apply. An attribute the primitive lacks is
    // skipped, leaving the vertex defaults; one that is present must have exactly one finite value
    // per vertex.
    template <typename Apply>
    void ReadAttribute(const tinygltf::Primitive& src, const char* name, std::initializer_list<int> types,
                       std::size_t count, const std::string& what, Apply apply) const {
        const int index = Attribute(src, name);
        if (index == -1) {
            return;
        }
        const AccessorView view(_m, index, types);
        if (view.Count() != count) {
            Refuse(what + "'s " + name + " count differs from its positions'");
        }
        for (std::size_t v = 0; v < count; ++v) {
            const glm::vec4 value = view.Vec(v);
            if (!Finite(value)) {
                Refuse(what + "'s " + name + " is not finite");
            }
            apply(v, value);
        }
    }

    void ReadJoints(const tinygltf::Primitive& src, Model::Primitive& out, const std::string& what) const {
        const int joints = Attribute(src, "JOINTS_0");
        const int weights = Attribute(src, "WEIGHTS_0");
        // Compares "missing" with "missing": the two attributes must be both there or both absent.
        if ((joints == -1) != (weights == -1)) {
            Refuse(what + " has joints without weights or weights without joints");
        }
        if (joints == -1) {
            return;
        }
        const AccessorView j(_m, joints, {TINYGLTF_TYPE_VEC4});
        const AccessorView w(_m, weights, {TINYGLTF_TYPE_VEC4});
        // Weights may be floats or integers, as Vec converts either, but joint numbers must be
        // integers because Unsigned returns raw bits.
        if (!j.IsInteger() || j.Count() != out.vertices.size() || w.Count() != out.vertices.size()) {
            Refuse(what + " has joints or weights that do not match its vertices");
        }
        for (std::size_t v = 0; v < out.vertices.size(); ++v) {
            glm::vec4 weight = w.Vec(v);
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t joint = j.Unsigned(v, c);
                // Tested at full width, before the cast to a byte, which would otherwise fold a
                // large number onto a valid joint: 256 would become 0.
                if (joint >= static_cast<std::uint32_t>(Model::MaxJoints)) {
                    Refuse(what + " names joint " + std::to_string(joint) + ", past the limit of " +
                           std::to_string(Model::MaxJoints));
                }
                out.vertices[v].joints[c] = static_cast<std::uint8_t>(joint);
            }
            if (!Finite(weight) || weight.x < 0 || weight.y < 0 || weight.z < 0 || weight.w < 0) {
                Refuse(what + " has a weight that is negative or not finite");
            }
            // Scales the weights to add up to 1: (0.5, 0.25, 0, 0) becomes about (0.67, 0.33, 0,
            // 0). With a smaller sum the blended matrix would pull the vertex towards the origin.
            // A vertex with no weight at all follows its first joint entirely.
            const float sum = weight.x + weight.y + weight.z + weight.w;
            out.vertices[v].weights = sum > 1e-6f ? weight / sum : glm::vec4(1, 0, 0, 0);
        }
        out.skinned = true;
    }

    void ReadIndices(const tinygltf::Primitive& src, Model::Primitive& out, const std::string& what) const {
        const std::size_t count = out.vertices.size();
        // Without indices each three vertices in a row form a triangle, so the numbers 0, 1, 2 and
        // so on are written out and the result is always indexed.
        if (src.indices == -1) {
            if (count % 3 != 0) {
                Refuse(what + " has a vertex count that is not a multiple of three");
            }
            out.indices.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                out.indices[i] = static_cast<std::uint32_t>(i);
            }
        } else {
            const AccessorView view(_m, src.indices, {TINYGLTF_TYPE_SCALAR});
            // A count of 0 passes and gives a primitive without triangles.
            if (!view.IsInteger() || view.Count() % 3 != 0 || view.Count() > MaxIndices) {
                Refuse(what + " has indices that are not whole triangles");
            }
            out.indices.resize(view.Count());
            for (std::size_t i = 0; i < view.Count(); ++i) {
                const std::uint32_t index = view.Unsigned(i, 0);
                if (index >= count) {
                    Refuse(what + " has index " + std::to_string(index) + " past its " +
                           std::to_string(count) + " vertices");
                }
                out.indices[i] = index;
            }
        }
        // Runs for both kinds of primitive: 0 1 2 3 4 5 becomes 0 2 1 3 5 4.
        for (std::size_t t = 0; t + 2 < out.indices.size(); t += 3) {
            std::swap(out.indices[t + 1], out.indices[t + 2]);  // the mirror reverses the winding
        }
    }

    void ConvertSkins() {
        for (std::size_t i = 0; i < _m.skins.size(); ++i) {
            const auto& src = _m.skins[i];
            const std::string what = Name("skin", static_cast<int>(i));
            if (src.joints.empty() || src.joints.size() > static_cast<std::size_t>(Model::MaxJoints)) {
                Refuse(what + " has " + std::to_string(src.joints.size()) + " joints; 1 to " +
                       std::to_string(Model::MaxJoints) + " are allowed");
            }
            Model::Skin skin;
            // A vertex names a position in this list, not a node, so the order must be kept. With
            // joints {7, 4}, vertex joint 1 means glTF node 4, stored under its new number.
            for (const int joint : src.joints) {
                skin.joints.push_back(
                    _newIndex[static_cast<std::size_t>(CheckedIndex(joint, _m.nodes.size(), what))]);
            }
            // Identity matrices stand when the file gives none, as glTF prescribes.
            skin.inverseBindMatrices.assign(skin.joints.size(), glm::mat4(1.0f));
            if (src.inverseBindMatrices != -1) {
                const AccessorView view(_m, src.inverseBindMatrices, {TINYGLTF_TYPE_MAT4});
                view.RequireFloat("inverse bind matrices");
                if (view.Count() != skin.joints.size()) {
                    Refuse(what + " has a different number of bind matrices and joints");
                }
                for (std::size_t j = 0; j < view.Count(); ++j) {
                    glm::mat4 m;
                    for (int c = 0; c < 16; ++c) {
                        glm::value_ptr(m)[c] = view.Float(j, c);
                    }
                    for (int c = 0; c < 4; ++c) {
                        if (!Finite(m[c])) {
                            Refuse(what + " has a bind matrix that is not finite");
                        }
                    }
                    // Mirrored on both sides like the node transforms, so that in the product of a
                    // joint's world matrix and its bind matrix the inner mirrors cancel.
                    skin.inverseBindMatrices[j] = MirrorX(m);
                }
            }
            _out.skins.push_back(std::move(skin));
        }
    }

    // Joint indices of a mesh must fit every skin it is drawn with.
    void CheckNodeReferences() {
        for (std::size_t n = 0; n < _out.nodes.size(); ++n) {
            const Model::Node& node = _out.nodes[n];
            if (node.mesh == -1) {
                continue;
            }
            const auto& mesh = _out.meshes[static_cast<std::size_t>(node.mesh)];
            for (const auto& primitive : mesh.primitives) {
                // A mesh with joints may still be placed by a node without a skin; ComputeBounds
                // then treats it as rigid and uses the node's own matrix.
                if (node.skin == -1) {
                    continue;
                }
                if (!primitive.skinned) {
                    Refuse("node " + node.name + " has a skin but its mesh has no joints");
                }
                // Looked up per node because several nodes can share a mesh and give it different
                // skins. A skin with 2 joints accepts joint numbers 0 and 1.
                const std::size_t joints = _out.skins[static_cast<std::size_t>(node.skin)].joints.size();
                for (const auto& v : primitive.vertices) {
                    for (int c = 0; c < 4; ++c) {
                        // Even a weightless influence: bounds and skinning read every one.
                        if (v.joints[c] >= joints) {
                            Refuse("mesh " + mesh.name + " names joint " + std::to_string(v.joints[c]) +
                                   " of a skin with " + std::to_string(joints));
                        }
                    }
                }
            }
        }
    }

    void ConvertClips() {
        for (std::size_t i = 0; i < _m.animations.size(); ++i) {
            const auto& src = _m.animations[i];
            const std::string what = "animation " + (src.name.empty() ? std::to_string(i) : src.name);
            Model::Clip clip;
            clip.name = src.name.empty() ? "Clip" + std::to_string(i) : src.name;
            // A clip is stored even if none of its channels is kept, so clip numbers stay equal to
            // the animation numbers in the file.
            for (const auto& channel : src.channels) {
                Model::Channel out;
                if (channel.target_path == "translation") {
                    out.path = Model::Path::Translation;
                } else if (channel.target_path == "rotation") {
                    out.path = Model::Path::Rotation;
                } else if (channel.target_path == "scale") {
                    out.path = Model::Path::Scale;
                } else {
                    continue;  // morph weights: nothing of ours has morph targets
                }
                // A channel without a target node has -1 here and refuses the file.
                out.node = _newIndex[static_cast<std::size_t>(
                    CheckedIndex(channel.target_node, _m.nodes.size(), what))];
                const auto& sampler = src.samplers[static_cast<std::size_t>(
                    CheckedIndex(channel.sampler, src.samplers.size(), what))];
                ReadKeys(sampler, out, what);
                // ReadKeys refuses a channel without keys, so back() has an element to return. The
                // clip lasts as long as its latest channel: last keys at 1.5 and 2.0 give 2.0.
                clip.duration = std::max(clip.duration, out.times.back());
                clip.channels.push_back(std::move(out));
            }
            _out.clips.push_back(std::move(clip));
        }
    }

    // Fills out.times and out.values with one entry per key. out.path must be set beforehand,
    // since it decides the type of the values and how they are mirrored.
    void ReadKeys(const tinygltf::AnimationSampler& sampler, Model::Channel& out,
                  const std::string& what) const {
        const AccessorView input(_m, sampler.input, {TINYGLTF_TYPE_SCALAR});
        input.RequireFloat("key times");
        const bool rotation = out.path == Model::Path::Rotation;
        const AccessorView output(_m, sampler.output, {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3});
        const bool cubic = sampler.interpolation == "CUBICSPLINE";
        out.step = sampler.interpolation == "STEP";
        const std::size_t keys = input.Count();
        // A cubic channel stores three values per key (tangent in, value, tangent out), so 4 keys
        // need 12, and the value of key 2 is number 3 * 2 + 1 = 7. Keys are limited before the
        // multiplication.
        if (keys == 0 || keys > MaxKeys || output.Count() != keys * (cubic ? 3 : 1)) {
            Refuse(what + " has a channel whose key times and values do not match");
        }
        for (std::size_t k = 0; k < keys; ++k) {
            const float t = input.Float(k, 0);
            // Equal times are allowed, so a value may jump at one instant. The k > 0 test keeps
            // back() away from the still empty list.
            if (!std::isfinite(t) || t < 0 || (k > 0 && t < out.times.back())) {
                Refuse(what + " has key times that are negative, not finite or out of order");
            }
            // Cubic keys keep only their value, the middle of each triple.
            glm::vec4 v = output.Vec(cubic ? 3 * k + 1 : k);
            if (!Finite(v)) {
                Refuse(what + " has a key value that is not finite");
            }
            // Keys get the same mirroring as the node transforms they replace. The quaternion
            // passes through glm's w-first constructor and is stored again as x, y, z, w; scale
            // keys stay as they are.
            if (rotation) {
                const glm::quat q = MirrorX(glm::quat(v.w, v.x, v.y, v.z));
                v = {q.x, q.y, q.z, q.w};
            } else if (out.path == Model::Path::Translation) {
                v.x = -v.x;
            }
            out.times.push_back(t);
            out.values.push_back(v);
        }
    }

    // Takes each vertex of each node that has a mesh to its place in the rest pose and grows one
    // box around them all. A mesh used by several nodes is counted at each of them.
    void ComputeBounds() {
        std::vector<NodeTransform> rest;
        std::vector<glm::mat4> world;
        RestPose(_out, rest);
        NodeMatrices(_out, rest, world);
        std::vector<glm::mat4> joints;
        // The box starts inside out, so the first point replaces both corners.
        glm::vec3 lo{std::numeric_limits<float>::max()};
        glm::vec3 hi{std::numeric_limits<float>::lowest()};
        for (std::size_t n = 0; n < _out.nodes.size(); ++n) {
            const Model::Node& node = _out.nodes[n];
            if (node.mesh == -1) {
                continue;
            }
            if (node.skin != -1) {
                // Refilled for each skinned node, as the list belongs to one skin. The node's own
                // world matrix plays no part in placing a skinned mesh.
                JointMatrices(_out, node.skin, world, joints);
            }
            for (const auto& primitive : _out.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
                for (const auto& v : primitive.vertices) {
                    glm::vec3 p;
                    if (node.skin != -1) {
                        // Blends the four joint matrices by weight. Joints of weight 0 are looked
                        // up too, which is why CheckNodeReferences tests all four.
                        glm::mat4 m(0.0f);
                        for (int c = 0; c < 4; ++c) {
                            m += v.weights[c] * joints[v.joints[c]];
                        }
                        p = glm::vec3(m * glm::vec4(v.position, 1.0f));
                    } else {
                        p = glm::vec3(world[n] * glm::vec4(v.position, 1.0f));
                    }
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
            }
        }
        // Still inside out if no node draws a vertex; the model's default bounds then stay. One
        // axis is enough to tell, as all three are updated together.
        if (lo.x <= hi.x) {
            _out.boundsMin = lo;
            _out.boundsMax = hi;
        }
    }

    // Held by reference, so the parsed source must outlive the converter.
    const tinygltf::Model& _m;
    Model _out;
    std::vector<int> _newIndex;  // glTF node index -> ours
};

}  // namespace

// Compares names exactly and in order, so the first of several clips with the same name wins. The
// pointer leads into clips and is valid only while that vector stays unchanged; null means no
// match.
const Model::Clip* Model::FindClip(std::string_view name) const {
    for (const Clip& clip : clips) {
        if (clip.name == name) {
            return &clip;
        }
    }
    return nullptr;
}

// Returns either a model or an error text. Exceptions derived from std::exception that are thrown
// while parsing or converting, Refused among them, end here and don't reach the caller.
ModelLoadResult LoadGlbModel(const std::uint8_t* bytes, std::size_t size) {
    // The parser takes its length as unsigned, and the cast below would silently cut a larger size
    // down.
    if (size > std::numeric_limits<unsigned>::max()) {
        return {std::nullopt, "the file is too large"};
    }
    tinygltf::TinyGLTF parser;
    // Must be set before the load, because pictures are decoded while the file is parsed.
    parser.SetImageLoader(LoadPicture, nullptr);
    tinygltf::Model source;
    std::string error;
    std::string warning;
    try {
        if (!parser.LoadBinaryFromMemory(&source, &error, &warning, bytes, static_cast<unsigned>(size))) {
            // Messages such as those from LoadPicture end in a line break; it is stripped so that
            // the caller gets plain text. Warnings are collected but not returned.
            while (!error.empty() && error.back() == '\n') {
                error.pop_back();
            }
            return {std::nullopt, error.empty() ? "not a valid glTF binary" : error};
        }
        return {Converter(source).Convert(), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, e.what()};
    }
}

}  // namespace engine
