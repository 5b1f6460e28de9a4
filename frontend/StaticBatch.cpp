/*
 * Follows each offered piece from frame to frame and bakes those that have settled into
 * world-space meshes, one for each occupied cell and shadow flag. Update refreshes the tracks,
 * drops the ones not seen this frame, and calls Rebuild only when the still set changes.
 * _frameTracks runs parallel to the pieces, and Rebuild relies on that.
 */
#include "frontend/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace frontend {

namespace {

// Floors and long walls stay single: merged, they would make a cell as large as the level and
// keep it from being left out of view.
constexpr float MaxPieceExtent = 2.0f * StaticBatch::CellSize;

// Compares exactly, so the smallest change in the matrix or colour starts the settling again.
bool SameState(const StaticBatch::Piece& piece, const GpuMesh* mesh, const glm::mat4& model,
               const glm::vec4& color, bool castsShadow) {
    return piece.mesh == mesh && piece.model == model && piece.color == color &&
           piece.castsShadow == castsShadow;
}

}  // namespace

StaticBatch::~StaticBatch() {
    ReleaseCells();
}

// The state a track has earned, which Update compares with the state it has. Height is not tested,
// since cells divide only x and z: a tall, narrow piece still merges.
StaticBatch::State StaticBatch::Wanted(const Track& track) {
    if (track.stillFrames < SettleFrames) {
        return State::Moving;
    }
    const glm::vec3 extent = track.mesh->bounds.Transformed(track.model).Extent();
    return extent.x <= MaxPieceExtent && extent.z <= MaxPieceExtent ? State::Merged : State::Still;
}

void StaticBatch::Update(const std::vector<Piece>& pieces, std::vector<State>& states) {
    ++_frame;
    bool changed = false;
    _frameTracks.clear();
    for (const Piece& piece : pieces) {
        // Owner and index must be unique within a frame, as two pieces with one key would share a
        // track. A new track has a null mesh, so a piece's first frame normally counts as a
        // change.
        Track& track = _tracks[{piece.owner, piece.index}];
        if (SameState(piece, track.mesh, track.model, track.color, track.castsShadow)) {
            // The cap stops the count at the threshold, so it cannot overflow however long a piece
            // stands.
            track.stillFrames = std::min(track.stillFrames + 1, SettleFrames);
        } else {
            // A piece that was already moving is in no cell, so its next move needs no rebuild.
            changed = changed || track.state != State::Moving;
            track = {piece.mesh, piece.model, piece.color, piece.castsShadow, 0, State::Moving, 0};
        }
        track.seenFrame = _frame;
        changed = changed || Wanted(track) != track.state;
        // Map nodes keep their address, and the loop below erases only tracks not seen this frame,
        // so these pointers hold until the next Update.
        _frameTracks.push_back(&track);
    }
    for (auto it = _tracks.begin(); it != _tracks.end();) {
        if (it->second.seenFrame != _frame) {
            changed = changed || it->second.state != State::Moving;
            it = _tracks.erase(it);
        } else {
            ++it;
        }
    }
    if (changed) {
        Rebuild(pieces);
    }
    states.resize(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        states[i] = _frameTracks[i]->state;
    }
}

// Makes all cells anew, even if only one piece changed, and brings every current track to its
// wanted state.
void StaticBatch::Rebuild(const std::vector<Piece>& pieces) {
    ReleaseCells();
    ++_version;
    using CellKey = std::tuple<int, int, bool>;
    std::map<CellKey, std::pair<std::vector<DrawVertex>, std::vector<std::uint32_t>>> gathered;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Track& track = *_frameTracks[i];
        track.state = Wanted(track);
        if (track.state != State::Merged) {
            continue;
        }
        const Piece& piece = pieces[i];
        const glm::vec3 centre = piece.mesh->bounds.Transformed(piece.model).Centre();
        // floor keeps the cells even across zero: a centre at x = -3 gives -1, where a plain cast
        // would give 0. A piece goes whole into the cell of its centre, so its geometry may reach
        // past the cell's edge.
        const CellKey key{static_cast<int>(std::floor(centre.x / CellSize)),
                          static_cast<int>(std::floor(centre.z / CellSize)), piece.castsShadow};
        auto& [vertices, indices] = gathered[key];
        // Mesh indices count from the piece's own first vertex; with 24 vertices already gathered,
        // index 5 becomes 29.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        // The inverse transpose keeps normals at right angles to the surface under uneven scaling,
        // but not at unit length. A zero normal is left as it is below, since normalizing it would
        // divide by zero.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(piece.model)));
        for (const DrawVertex& v : piece.mesh->vertices) {
            const glm::vec3 normal = normalMatrix * v.normal;
            vertices.push_back({glm::vec3(piece.model * glm::vec4(v.position, 1.0f)),
                                glm::length(normal) > 0 ? glm::normalize(normal) : normal, v.uv,
                                v.color * piece.color, glm::u8vec4(0), glm::vec4(0.0f)});
        }
        for (std::uint32_t index : piece.mesh->indices) {
            indices.push_back(base + index);
        }
    }
    for (auto& [key, geometry] : gathered) {
        _cells.push_back(
            {UploadMesh(std::move(geometry.first), std::move(geometry.second)), std::get<2>(key)});
    }
}

void StaticBatch::ReleaseCells() {
    for (Cell& cell : _cells) {
        ReleaseMesh(cell.mesh);
    }
    _cells.clear();
}

}  // namespace frontend
