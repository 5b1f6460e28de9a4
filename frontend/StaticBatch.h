#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <utility>
#include <vector>

#include "frontend/GpuMesh.h"

namespace frontend {

// Scenery that has stood still for a while, merged by area into a few meshes in world space, so a
// location draws in a few calls instead of one per prop (a software renderer pays for every call).
// A piece that moves, changes colour or goes leaves the still set, and the merge is made again.
// Still pieces too wide to merge (floors, long walls) stay single but count as scenery.
// Needs a current GL context for its whole life.
class StaticBatch {
public:
    static constexpr int SettleFrames = 30;   // frames a piece keeps still before it is merged
    static constexpr float CellSize = 12.0f;  // metres on x and z of one merged mesh

    // One rigid, opaque, untextured primitive offered for merging this frame.
    struct Piece {
        const void* owner;  // the mesh component; with index, names the piece from frame to frame
        std::size_t index;
        const GpuMesh* mesh;
        glm::mat4 model;
        glm::vec4 color;
        bool castsShadow;
    };
    struct Cell {
        GpuMesh mesh;  // vertices in world space, colours baked in
        bool castsShadow;
    };

    StaticBatch() = default;
    StaticBatch(const StaticBatch&) = delete;
    StaticBatch& operator=(const StaticBatch&) = delete;
    ~StaticBatch();

    enum class State : char {
        Moving,  // drawn on its own, every frame also into the shadow
        Still,   // drawn on its own, part of the scenery's shadow
        Merged,  // the cells hold it
    };

    // Takes this frame's pieces and says the state of each. Once a frame, before drawing.
    void Update(const std::vector<Piece>& pieces, std::vector<State>& states);
    const std::vector<Cell>& Cells() const { return _cells; }
    // Changes whenever the still set, and so the cells, are made again.
    std::uint64_t Version() const { return _version; }

private:
    struct Track {
        const GpuMesh* mesh = nullptr;
        glm::mat4 model{1.0f};
        glm::vec4 color{1.0f};
        bool castsShadow = false;
        int stillFrames = 0;
        State state = State::Moving;
        std::uint64_t seenFrame = 0;
    };
    using Key = std::pair<const void*, std::size_t>;

    static State Wanted(const Track& track);
    void Rebuild(const std::vector<Piece>& pieces);
    void ReleaseCells();

    std::map<Key, Track> _tracks;
    std::vector<Track*> _frameTracks;  // the track of each piece of the current frame
    std::vector<Cell> _cells;
    std::uint64_t _frame = 0;
    std::uint64_t _version = 0;
};

}  // namespace frontend
