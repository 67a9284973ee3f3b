#include "platform/assets/Heightmap.h"

#include <cmath>
#include <cstring>

namespace dw {

namespace {

constexpr char kHeightmapMagic[4] = {'D', 'W', 'H', 'M'};
constexpr std::uint32_t kHeightmapVersion = 1;
constexpr std::uint32_t kHeightmapHasColors = 1;
constexpr size_t kHeightmapHeaderSize = 20;

std::uint32_t heightmapU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

Heightmap Heightmap::fromBytes(const std::vector<std::uint8_t>& bytes, const std::string& where) {
  auto fail = [&](const std::string& what) { throw LoadError(where + ": " + what); };
  if (bytes.size() < kHeightmapHeaderSize || std::memcmp(bytes.data(), kHeightmapMagic, 4) != 0)
    fail("not a heightmap (no DWHM header)");
  const std::uint32_t version = heightmapU32(&bytes[4]);
  if (version != kHeightmapVersion) fail("heightmap version " + std::to_string(version) + " is not supported (1 is)");
  const std::uint32_t columns = heightmapU32(&bytes[8]), rows = heightmapU32(&bytes[12]);
  const std::uint32_t flags = heightmapU32(&bytes[16]);
  if (columns < 2 || rows < 2 || columns > 1u << 14 || rows > 1u << 14)
    fail("a heightmap needs 2 to 16384 columns and rows, this one declares " + std::to_string(columns) + " x " +
         std::to_string(rows));
  const bool hasColors = flags & kHeightmapHasColors;
  const size_t count = size_t(columns) * rows;
  const size_t expected = kHeightmapHeaderSize + count * 4 + (hasColors ? count * 3 : 0);
  if (bytes.size() != expected)
    fail(std::to_string(columns) + " x " + std::to_string(rows) + " heights" + (hasColors ? " with colours" : "") +
         " take " + std::to_string(expected) + " bytes, the file has " + std::to_string(bytes.size()));

  Heightmap map;
  map.columns = int(columns);
  map.rows = int(rows);
  map.heights.resize(count);
  const std::uint8_t* p = bytes.data() + kHeightmapHeaderSize;
  for (size_t i = 0; i < count; ++i, p += 4) {
    const std::uint32_t u = heightmapU32(p);
    std::memcpy(&map.heights[i], &u, 4);
    if (!std::isfinite(map.heights[i]))
      fail("height " + std::to_string(i % columns) + ", " + std::to_string(i / columns) + " (column, row) is not a number");
  }
  if (hasColors) {
    map.colors.resize(count);
    for (size_t i = 0; i < count; ++i, p += 3) map.colors[i] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
  }
  return map;
}

std::filesystem::path AssetLoader<Heightmap>::find(const std::string& resourcePath) {
  return Resources::find(resourcePath, {".heightmap"});
}

std::shared_ptr<Heightmap> AssetLoader<Heightmap>::load(const std::filesystem::path& file, LoadContext&) {
  return std::make_shared<Heightmap>(Heightmap::fromBytes(readBinaryFile(file), file.string()));
}

void HeightmapArea::reflect(TypeBuilder& t) {
  t.field("asset", &HeightmapArea::asset)
      .field("column", &HeightmapArea::column)
      .field("row", &HeightmapArea::row)
      .field("columns", &HeightmapArea::columns)
      .field("rows", &HeightmapArea::rows);
}

namespace {
/// The samples of `area` out of a whole map's `samples`, row by row.
template <class T>
std::vector<T> heightmapAreaOf(const HeightmapArea& area, const std::vector<T>& samples) {
  std::vector<T> out;
  out.reserve(size_t(area.columns) * size_t(area.rows));
  for (int r = area.row; r < area.row + area.rows; ++r) {
    const auto first = samples.begin() + long(r) * area.asset->columns + area.column;
    out.insert(out.end(), first, first + area.columns);
  }
  return out;
}
}  // namespace

std::vector<float> HeightmapArea::heights() const { return heightmapAreaOf(*this, asset->heights); }

std::vector<Color> HeightmapArea::colors() const {
  return asset->colors.empty() ? std::vector<Color>{} : heightmapAreaOf(*this, asset->colors);
}

void Codec<HeightmapArea>::read(const Json& j, HeightmapArea& area, LoadContext& ctx) {
  area = {};
  if (j.is_null()) return;
  if (j.is_string()) {
    Codec<AssetRef<Heightmap>>::read(j, area.asset, ctx);
  } else {
    if (!j.is_object()) failExpected(ctx, "a heightmap's resource path or area", j);
    readFields(recordInfo<HeightmapArea>(), &area, j, ctx);
    if (!area.asset) ctx.fail("a heightmap area needs its \"asset\"");
  }
  const Heightmap& map = *area.asset.get();
  if (area.columns == 0) area.columns = map.columns - area.column;
  if (area.rows == 0) area.rows = map.rows - area.row;
  if (area.column < 0 || area.row < 0 || area.columns < 2 || area.rows < 2 || area.column + area.columns > map.columns ||
      area.row + area.rows > map.rows)
    ctx.fail("columns " + std::to_string(area.column) + " to " + std::to_string(area.column + area.columns - 1) +
             " and rows " + std::to_string(area.row) + " to " + std::to_string(area.row + area.rows - 1) +
             " are not an area of at least 2 by 2 inside '" + area.asset.path + "', which has " +
             std::to_string(map.columns) + " columns and " + std::to_string(map.rows) + " rows");
}

Json Codec<HeightmapArea>::write(const HeightmapArea& area) {
  if (!area) return nullptr;
  return Json{{"asset", area.asset.path}, {"column", area.column}, {"row", area.row}, {"columns", area.columns},
              {"rows", area.rows}};
}

}  // namespace dw
