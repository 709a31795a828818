// libFuzzer harness: the navigation-mesh cache reader and the tile checks behind it. Any
// file is refused, found stale, or gives tiles that make a mesh (or are refused by it) on
// which queries run. An input that starts like a cache file is also tried with its payload
// size and checksum made right, so that mutations reach the tiles.

#include "platform/core/Log.h"
#include "platform/navigation/NavHash.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavTileSet.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Layout of the file's fixed header: magic, version, header size, key, payload size, hash.
constexpr size_t kHeaderSize = 40;
constexpr size_t kKeyAt = 16;
constexpr size_t kPayloadSizeAt = 24;
constexpr size_t kHashAt = 32;

std::filesystem::path File() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fuzz-navcache-" + std::to_string(::getpid()));
    return file;
}

void Check(const std::vector<uint8_t>& bytes) {
    {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // The map and key the file names itself, so that the reader goes past them.
    uint64_t key = 0;
    std::string mapName = "Battlefield";
    if (bytes.size() >= kHeaderSize) {
        std::memcpy(&key, bytes.data() + kKeyAt, sizeof(key));
    }
    if (bytes.size() >= kHeaderSize + 4) {
        uint32_t length = 0;
        std::memcpy(&length, bytes.data() + kHeaderSize, sizeof(length));
        if (length <= bytes.size() - kHeaderSize - 4) {
            mapName.assign(reinterpret_cast<const char*>(bytes.data()) + kHeaderSize + 4, length);
        }
    }
    engine::NavTileSet tiles;
    std::string reason;
    const auto result = engine::NavMeshCache::Read(File(), mapName, key, tiles, reason);
    if (result == engine::NavMeshCache::ReadResult::Rejected && reason.empty()) {
        std::abort();
    }
    if (result != engine::NavMeshCache::ReadResult::Loaded) {
        return;
    }
    engine::NavMesh mesh;
    std::string error;
    if (!mesh.Create(tiles, error)) {
        if (error.empty()) {
            std::abort();
        }
        return;
    }
    const glm::vec3 low = mesh.boundsMin();
    const glm::vec3 high = mesh.boundsMax();
    glm::vec3 hit{0.0f};
    mesh.SamplePosition((low + high) * 0.5f, 10.0f, hit);
    mesh.ClosestPoint(low - glm::vec3(5.0f), hit);
    engine::NavMeshPath path;
    mesh.CalculatePath(low, high, path);
    mesh.CalculatePath(high, low, path);
    std::vector<glm::vec3> lines;
    mesh.AppendEdgeLines(lines);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    Check(bytes);
    if (size >= kHeaderSize && std::memcmp(data, "TBNAVMSH", 8) == 0) {
        const uint64_t payloadSize = size - kHeaderSize;
        engine::NavHash hash;
        hash.AddBytes(bytes.data() + kHeaderSize, size - kHeaderSize);
        const uint64_t value = hash.Value();
        std::memcpy(bytes.data() + kPayloadSizeAt, &payloadSize, sizeof(payloadSize));
        std::memcpy(bytes.data() + kHashAt, &value, sizeof(value));
        Check(bytes);
    }
    return 0;
}
