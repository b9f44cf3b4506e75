#pragma once
// NavCache: baked navigation tiles on disk, keyed by the hash of what they were baked from.
//
// A file is an 80-byte header (magic, format version, a fingerprint of Detour's data layout, the key, the
// mesh parameters, tile count, payload size and an FNV-1a checksum of the payload), then each tile as a
// 32-bit size and Detour's bytes. Nothing read from a file reaches Detour before the header, the checksum
// and every tile's own structure (counts, sizes, indices, bounds) have been checked: a bad file is refused
// with the reason and rebaked, never trusted.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/nav/NavBaker.h"

namespace sky {

class NavCache {
  public:
    enum class Result { Loaded, Missing, Bad };

    static std::string fileName(uint64_t hash);  // navmesh-<16 hex digits>.bin

    // Writes serialize()'s bytes beside the target and renames them into place.
    static bool save(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error);
    static Result load(const std::string& path, uint64_t hash, NavTiles& out, std::string& error);

    static std::vector<unsigned char> serialize(uint64_t hash, const NavTiles& tiles);
    static bool parse(const unsigned char* data, size_t size, uint64_t hash, NavTiles& out,
                      std::string& error);
    // One tile's bytes, as Detour will read them, against the mesh they belong to.
    static bool checkTile(const unsigned char* data, size_t size, const dtNavMeshParams& params,
                          std::string& error);
};

}  // namespace sky
