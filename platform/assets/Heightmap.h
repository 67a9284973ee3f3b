#pragma once
// A grid of heights with a colour per height, kept in a binary file of its own ("World/IslandTerrain"
// is `assets/Resources/World/IslandTerrain.heightmap`): the island's ground is tens of thousands of
// samples, which scene data refers to instead of spelling them out. The file, little-endian:
//   "DWHM"          4 bytes
//   version         u32, 1
//   columns, rows   u32 each: samples along x in a row, rows along z; at least 2 by 2
//   flags           u32: bit 0 set when colours follow the heights
//   heights         f32 × columns × rows, row by row
//   colours         3 bytes (red, green, blue) × columns × rows, row by row, when flagged
// `scripts/make-island-terrain` writes the island's.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Color.h"

namespace dw {

/// Heights (and colours) of a grid, row by row: rows run along z, the samples of a row along x.
struct Heightmap : Asset {
  int columns = 0;
  int rows = 0;
  std::vector<float> heights;
  /// One per height, or empty.
  std::vector<Color> colors;

  float height(int column, int row) const { return heights[size_t(row) * size_t(columns) + size_t(column)]; }

  /// Decodes a heightmap file's bytes; a LoadError names `where` and says what is wrong.
  static Heightmap fromBytes(const std::vector<std::uint8_t>& bytes, const std::string& where);
};

template <>
struct AssetLoader<Heightmap> {
  static std::filesystem::path find(const std::string& resourcePath);
  static std::shared_ptr<Heightmap> load(const std::filesystem::path& file, LoadContext& ctx);
};

/// A rectangle of a heightmap's samples, as scene data names it:
///   {"asset": "World/IslandTerrain", "column": 25, "row": 50, "columns": 26, "rows": 26}
/// Without `columns` or `rows` the area runs to the map's far edge; a resource path alone is the whole
/// map. Reading checks that the area is at least 2 by 2 and lies inside the map.
struct HeightmapArea {
  AssetRef<Heightmap> asset;
  int column = 0;
  int row = 0;
  int columns = 0;
  int rows = 0;

  explicit operator bool() const { return bool(asset); }
  /// The area's heights row by row.
  std::vector<float> heights() const;
  /// The area's colours row by row; empty when the map has none.
  std::vector<Color> colors() const;

  static void reflect(TypeBuilder& t);
};

template <>
struct Codec<HeightmapArea> {
  static void read(const Json& j, HeightmapArea& area, LoadContext& ctx);
  static Json write(const HeightmapArea& area);
};

}  // namespace dw
