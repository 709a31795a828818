/*
 * Saves the navigation tiles of one map to a single file and loads them back, refusing what does
 * not fit. Write gathers map name, grid and tiles into a payload, hashes it, and puts a fixed
 * header with the key in front. Read checks header, size and hash before it parses the payload,
 * then compares map name and key, and only then fills the tile set. Both sides list the same
 * fields in the same order, so they must change together, along with kFormatVersion. Values are
 * stored as raw memory, in the byte order of the machine.
 */
#include "platform/navigation/NavMeshCache.h"

#include "platform/navigation/NavHash.h"

#include <fmt/format.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'T', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
// Bumped when the layout below changes: older files then read as stale, not as damaged.
constexpr uint32_t kFormatVersion = 1;
// magic, version, header size, key, payload size, payload hash.
constexpr size_t kHeaderSize = 8 + 4 + 4 + 8 + 8 + 8;
// No sound mesh comes near this; a larger file is not read into memory at all.
constexpr uintmax_t kMaxFileSize = uintmax_t{1} << 30;

// Appends values back to back without padding. Put copies the bytes of the object itself, so it
// suits plain values only, not types that hold pointers.
class Writer {
  public:
    template <class T>
    void Put(const T& value) {
        const auto* p = reinterpret_cast<const char*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void PutBytes(const void* data, size_t size) {
        const auto* p = static_cast<const char*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    std::vector<char> bytes;
};

// Reads values from a buffer; every read past the end fails instead of reading on.
class Reader {
  public:
    // Borrows the buffer, which must outlive the reader.
    Reader(const char* data, size_t size) : at_(data), end_(data + size) {}
    template <class T>
    bool Get(T& value) {
        // Compares with the bytes left instead of moving the pointer first, which could step past
        // the buffer's end.
        if (static_cast<size_t>(end_ - at_) < sizeof(T)) {
            return false;
        }
        // Copied rather than cast, because a value may start at any offset, for example after a
        // map name of odd length.
        std::memcpy(&value, at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool GetBytes(void* out, size_t size) {
        if (static_cast<size_t>(end_ - at_) < size) {
            return false;
        }
        if (size == 0) {
            return true;  // an empty tile or name: `out` may be null
        }
        std::memcpy(out, at_, size);
        at_ += size;
        return true;
    }
    size_t remaining() const { return static_cast<size_t>(end_ - at_); }

  private:
    const char* at_;
    const char* end_;
};

}  // namespace

// Replaces every character outside the plain set, so separators cannot lead into another folder:
// "old town/2" becomes "old_town_2.navmesh". Different names can end up with the same file, which
// is why the payload stores the real name and Read compares it.
std::string NavMeshCache::FileName(std::string_view mapName) {
    std::string name;
    for (const char c : mapName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.';
        name += plain ? c : '_';
    }
    // A name of dots alone would name a folder.
    if (name.find_first_not_of('.') == std::string::npos) {
        // This also covers an empty name, which becomes "_.navmesh".
        name = "_" + name;
    }
    return name + ".navmesh";
}

// Missing and Stale come without a reason, since they only mean that the mesh has to be built;
// Rejected sets one. Unless the result is Loaded, `out` is left empty.
NavMeshCache::ReadResult NavMeshCache::Read(const fs::path& file, std::string_view mapName,
                                            uint64_t key, NavTileSet& out, std::string& reason) {
    out = NavTileSet{};
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return ReadResult::Missing;
    }
    const uintmax_t fileSize = fs::file_size(file, ec);
    if (ec) {
        reason = "cannot be read: " + ec.message();
        return ReadResult::Rejected;
    }
    if (fileSize > kMaxFileSize) {
        reason = "is too large to be a navigation mesh";
        return ReadResult::Rejected;
    }
    std::vector<char> bytes(static_cast<size_t>(fileSize));
    std::ifstream in(file, std::ios::binary);
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        reason = "cannot be read";
        return ReadResult::Rejected;
    }

    Reader header(bytes.data(), bytes.size());
    char magic[8] = {};
    if (!header.GetBytes(magic, sizeof(magic))) {
        reason = "is truncated";
        return ReadResult::Rejected;
    }
    if (std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) {
        reason = "is not a navigation mesh cache";
        return ReadResult::Rejected;
    }
    uint32_t version = 0;
    uint32_t headerSize = 0;
    uint64_t fileKey = 0;
    uint64_t payloadSize = 0;
    uint64_t payloadHash = 0;
    if (!header.Get(version) || !header.Get(headerSize) || !header.Get(fileKey) ||
        !header.Get(payloadSize) || !header.Get(payloadHash)) {
        reason = "is truncated";
        return ReadResult::Rejected;
    }
    // Tested before size and hash, because another format version may lay out or hash the rest
    // differently.
    if (version != kFormatVersion) {
        return ReadResult::Stale;
    }
    // The reads above have already consumed the 40 header bytes, so the subtraction cannot wrap. A
    // file of 1000 bytes must announce a payload of 960.
    if (headerSize != kHeaderSize || payloadSize != bytes.size() - kHeaderSize) {
        reason =
            payloadSize > bytes.size() - kHeaderSize ? "is truncated" : "is damaged (wrong size)";
        return ReadResult::Rejected;
    }
    const char* payload = bytes.data() + kHeaderSize;
    NavHash hash;
    hash.AddBytes(payload, static_cast<size_t>(payloadSize));
    if (hash.Value() != payloadHash) {
        reason = "is damaged (checksum mismatch)";
        return ReadResult::Rejected;
    }

    Reader r(payload, static_cast<size_t>(payloadSize));
    // Parsing fills `out` step by step, so a failure midway has to clear what was already read.
    const auto damaged = [&](const char* what) {
        reason = fmt::format("is damaged ({})", what);
        out = NavTileSet{};
        return ReadResult::Rejected;
    };
    uint32_t nameLength = 0;
    // Lengths from the file are held against the bytes left before memory is allocated for them.
    if (!r.Get(nameLength) || nameLength > r.remaining()) {
        return damaged("map name");
    }
    std::string name(nameLength, '\0');
    r.GetBytes(name.data(), nameLength);
    // Compared before the key, so a file of another map is reported as such and not merely as
    // stale.
    if (name != mapName) {
        reason = fmt::format("was made for map '{}'", name);
        return ReadResult::Rejected;
    }
    // kAnyKey accepts the file whatever geometry and settings it was built from.
    if (fileKey != key && key != kAnyKey) {
        return ReadResult::Stale;
    }
    uint32_t tileCount = 0;
    if (!r.Get(out.origin) || !r.Get(out.tileWidth) || !r.Get(out.tilesX) || !r.Get(out.tilesZ) ||
        !r.Get(out.maxPolys) || !r.Get(out.agent.radius) || !r.Get(out.agent.height) ||
        !r.Get(out.agent.maxClimb) || !r.Get(out.agent.maxSlope) || !r.Get(out.cellSize) ||
        !r.Get(out.cellHeight) || !r.Get(tileCount)) {
        return damaged("grid");
    }
    // Dividing avoids the overflow that multiplying unchecked numbers could cause. With 300 tiles
    // along z, 65536 / 300 allows 218 along x. The limit is the same as in NavMeshBuilder::Build.
    if (out.tilesX < 1 || out.tilesZ < 1 || out.tilesX > (1 << 16) / out.tilesZ ||
        tileCount > static_cast<uint32_t>(out.tilesX * out.tilesZ)) {
        return damaged("grid size");
    }
    std::vector<bool> seen(static_cast<size_t>(out.tilesX * out.tilesZ), false);
    out.tiles.resize(tileCount);
    for (NavTile& tile : out.tiles) {
        uint32_t size = 0;
        if (!r.Get(tile.x) || !r.Get(tile.z) || !r.Get(size) || size > r.remaining()) {
            return damaged("tile");
        }
        if (tile.x < 0 || tile.x >= out.tilesX || tile.z < 0 || tile.z >= out.tilesZ) {
            return damaged("tile place");
        }
        // Same slot order as in the builder. The range check above keeps the index within `seen`.
        const size_t slot = static_cast<size_t>(tile.z * out.tilesX + tile.x);
        if (seen[slot]) {
            return damaged("tile twice");
        }
        seen[slot] = true;
        tile.data.resize(size);
        r.GetBytes(tile.data.data(), size);
    }
    // The tiles must use up the payload exactly; bytes left over mean that the counts do not match
    // the content.
    if (r.remaining() != 0) {
        return damaged("trailing bytes");
    }
    return ReadResult::Loaded;
}

bool NavMeshCache::Write(const fs::path& file, std::string_view mapName, uint64_t key,
                         const NavTileSet& tiles, std::string& error) {
    Writer payload;
    payload.Put(static_cast<uint32_t>(mapName.size()));
    payload.PutBytes(mapName.data(), mapName.size());
    payload.Put(tiles.origin);
    payload.Put(tiles.tileWidth);
    payload.Put(tiles.tilesX);
    payload.Put(tiles.tilesZ);
    payload.Put(tiles.maxPolys);
    // The agent's settings go in one by one, so padding inside the struct never reaches the file
    // or its hash.
    payload.Put(tiles.agent.radius);
    payload.Put(tiles.agent.height);
    payload.Put(tiles.agent.maxClimb);
    payload.Put(tiles.agent.maxSlope);
    payload.Put(tiles.cellSize);
    payload.Put(tiles.cellHeight);
    // The count and each tile's size precede the data, so Read knows how much to expect.
    payload.Put(static_cast<uint32_t>(tiles.tiles.size()));
    for (const NavTile& tile : tiles.tiles) {
        payload.Put(tile.x);
        payload.Put(tile.z);
        payload.Put(static_cast<uint32_t>(tile.data.size()));
        payload.PutBytes(tile.data.data(), tile.data.size());
    }
    // Hashed once the payload is complete, since the header carries both its size and its hash.
    NavHash hash;
    hash.AddBytes(payload.bytes.data(), payload.bytes.size());
    Writer header;
    header.PutBytes(kMagic, sizeof(kMagic));
    header.Put(kFormatVersion);
    header.Put(static_cast<uint32_t>(kHeaderSize));
    header.Put(key);
    header.Put(static_cast<uint64_t>(payload.bytes.size()));
    header.Put(hash.Value());

    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            error =
                fmt::format("cannot create '{}': {}", file.parent_path().string(), ec.message());
            return false;
        }
    }
    // A crash while writing leaves the old file or none, never half of a new one.
    const fs::path temp = fs::path(file.string() + fmt::format(".tmp{}", ::getpid()));
    {
        std::ofstream outFile(temp, std::ios::binary | std::ios::trunc);
        outFile.write(header.bytes.data(), static_cast<std::streamsize>(header.bytes.size()));
        outFile.write(payload.bytes.data(), static_cast<std::streamsize>(payload.bytes.size()));
        // Closed explicitly so that an error while flushing the last bytes shows in the stream
        // state tested next; the destructor would hide it.
        outFile.close();
        if (!outFile) {
            fs::remove(temp, ec);
            error = fmt::format("cannot write '{}'", temp.string());
            return false;
        }
    }
    // The temporary file sits in the same folder, so the rename stays within one file system and
    // replaces an old cache in one step.
    fs::rename(temp, file, ec);
    if (ec) {
        // The message is built before the removal, because remove writes its own result into ec.
        error = fmt::format("cannot rename '{}' into place: {}", temp.string(), ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
