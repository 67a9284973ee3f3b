// Heightmap assets: the binary file's samples reach the terrain collider and the drawn heightfield
// pieces that name their areas, and a bad file or area stops the load with file, object and field.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/assets/Heightmap.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/TerrainCollider.h"
#include "support/HeadlessWorld.h"
#include "support/ScratchResources.h"

namespace dw {
namespace {

/// A heightmap file as its layout says, written independently of the reader.
struct HeightmapFile {
  std::string magic = "DWHM";
  std::uint32_t version = 1, columns = 0, rows = 0;
  std::vector<float> heights;
  std::vector<std::uint8_t> rgb;  // three bytes a height, or none

  std::string bytes() const {
    std::string out = magic;
    auto u32 = [&](std::uint32_t v) {
      for (int shift = 0; shift < 32; shift += 8) out.push_back(char(v >> shift));
    };
    u32(version);
    u32(columns);
    u32(rows);
    u32(rgb.empty() ? 0 : 1);
    for (float h : heights) {
      std::uint32_t u;
      std::memcpy(&u, &h, 4);
      u32(u);
    }
    out.append(rgb.begin(), rgb.end());
    return out;
  }
};

/// 4 columns by 3 rows: height = row + column / 10, colour channels from the sample's index.
HeightmapFile hillFile() {
  HeightmapFile f;
  f.columns = 4;
  f.rows = 3;
  for (std::uint32_t r = 0; r < f.rows; ++r)
    for (std::uint32_t c = 0; c < f.columns; ++c) {
      const std::uint32_t i = r * f.columns + c;
      f.heights.push_back(float(r) + float(c) / 10.0f);
      f.rgb.insert(f.rgb.end(), {std::uint8_t(10 * i), std::uint8_t(255 - i), std::uint8_t(i)});
    }
  return f;
}

TEST(HeightmapTest, TheColliderTakesTheWholeMapAndEachDrawnPieceItsArea) {
  ScratchResources resources("heightmap");
  const HeightmapFile file = hillFile();
  resources.write("Maps/Hill.heightmap", file.bytes());
  HeadlessWorld w;
  ASSERT_TRUE(w.loadScene(R"({"objects": [
      {"name": "Ground", "components": [{"component": "TerrainCollider", "heightmap": "Maps/Hill"}]},
      {"name": "Piece", "components": [{"component": "MeshRenderer", "shape": "Heightfield",
        "heightmap": {"asset": "Maps/Hill", "column": 1, "row": 1, "columns": 2, "rows": 2}}]},
      {"name": "Corner", "components": [{"component": "MeshRenderer", "shape": "Heightfield",
        "heightmap": {"asset": "Maps/Hill", "column": 2, "row": 1}}]}]})"))
      << (w.log().lines().empty() ? "no log" : w.log().lines().back().message);

  const HeightGrid& grid = w.engine().find("Ground")->getComponent<TerrainCollider>()->heights();
  ASSERT_EQ(grid.rows.size(), 3u);
  for (size_t r = 0; r < 3; ++r) EXPECT_EQ(grid.rows[r], std::vector<float>(file.heights.begin() + long(4 * r), file.heights.begin() + long(4 * r + 4)));

  auto sample = [&](int column, int row) { return file.heights[size_t(row * 4 + column)]; };
  auto colour = [&](int column, int row) {
    const std::uint8_t* p = &file.rgb[size_t(row * 4 + column) * 3];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
  };
  const struct {
    const char* object;
    int column, row, columns, rows;
  } pieces[] = {{"Piece", 1, 1, 2, 2}, {"Corner", 2, 1, 2, 2}};
  for (const auto& p : pieces) {
    SCOPED_TRACE(p.object);
    const MeshRenderer& r = *w.engine().find(p.object)->getComponent<MeshRenderer>();
    EXPECT_EQ(r.heightColumns, p.columns);
    std::vector<float> heights;
    std::vector<Color> colors;
    for (int row = p.row; row < p.row + p.rows; ++row)
      for (int column = p.column; column < p.column + p.columns; ++column) {
        heights.push_back(sample(column, row));
        colors.push_back(colour(column, row));
      }
    EXPECT_EQ(r.heights, heights);
    EXPECT_EQ(r.colors, colors);
    EXPECT_EQ(r.dataError(), "");
  }
}

TEST(HeightmapTest, BadFilesAndAreasStopTheLoadNamingFileObjectAndField) {
  HeightmapFile truncated = hillFile();
  truncated.rgb.pop_back();
  HeightmapFile noColours = hillFile();
  noColours.rgb.clear();
  std::string colourFlagWithoutColours = noColours.bytes();
  colourFlagWithoutColours[16] = 1;
  HeightmapFile wrongMagic = hillFile();
  wrongMagic.magic = "DWHX";
  HeightmapFile laterVersion = hillFile();
  laterVersion.version = 2;
  HeightmapFile oneColumn;
  oneColumn.columns = 1;
  oneColumn.rows = 3;
  oneColumn.heights = {0, 1, 2};
  HeightmapFile notANumber = hillFile();
  notANumber.heights[6] = std::nanf("");

  const std::string where = "bad.json: objects[0]: object Ground: component MeshRenderer: field heightmap: ";
  const struct {
    const char* what;
    const char* file;   // the resource path written with `bytes`, or null
    std::string bytes;
    const char* heightmap;
    std::string error;
  } cases[] = {
      {"missing file", nullptr, "", R"("Maps/Nowhere")", "missing asset 'Maps/Nowhere'"},
      {"truncated colours", "Maps/Truncated", truncated.bytes(), R"("Maps/Truncated")",
       "Truncated.heightmap: 4 x 3 heights with colours take 104 bytes, the file has 103"},
      {"colours flagged, none there", "Maps/Uncoloured", colourFlagWithoutColours, R"("Maps/Uncoloured")",
       "Uncoloured.heightmap: 4 x 3 heights with colours take 104 bytes, the file has 68"},
      {"not a heightmap", "Maps/Magic", wrongMagic.bytes(), R"("Maps/Magic")", "Magic.heightmap: not a heightmap (no DWHM header)"},
      {"one byte", "Maps/Empty", std::string(1, '\0'), R"("Maps/Empty")", "Empty.heightmap: not a heightmap (no DWHM header)"},
      {"later version", "Maps/Later", laterVersion.bytes(), R"("Maps/Later")",
       "Later.heightmap: heightmap version 2 is not supported (1 is)"},
      {"one column", "Maps/Thin", oneColumn.bytes(), R"("Maps/Thin")",
       "Thin.heightmap: a heightmap needs 2 to 16384 columns and rows, this one declares 1 x 3"},
      {"height not a number", "Maps/Nan", notANumber.bytes(), R"("Maps/Nan")",
       "Nan.heightmap: height 2, 1 (column, row) is not a number"},
      {"area past the map's edge", "Maps/Edge", hillFile().bytes(), R"({"asset": "Maps/Edge", "column": 3})",
       "columns 3 to 3 and rows 0 to 2 are not an area of at least 2 by 2 inside 'Maps/Edge', which has 4 "
               "columns and 3 rows"},
      {"area too long", "Maps/Long", hillFile().bytes(), R"({"asset": "Maps/Long", "row": 1, "rows": 3})",
       "columns 0 to 3 and rows 1 to 3 are not an area"},
      {"area without its asset", nullptr, "", R"({"column": 1})", "a heightmap area needs its \"asset\""},
      {"unknown area member", "Maps/Member", hillFile().bytes(), R"({"asset": "Maps/Member", "width": 2})",
       "field width: unknown field"},
      {"not a path or an area", nullptr, "", "3",
       "wrong type: expected a heightmap's resource path or area, got an integer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchResources resources("heightmap-bad");
    if (c.file) resources.write(std::string(c.file) + ".heightmap", c.bytes);
    HeadlessWorld w;
    EXPECT_FALSE(w.loadScene(std::string(R"({"objects": [{"name": "Ground", "components": [{"component": "MeshRenderer",
        "shape": "Heightfield", "heightmap": )") + c.heightmap + "}]}]}",
                             "bad.json"));
    const std::string logged = w.log().lines().empty() ? "no log" : w.log().lines().back().message;
    EXPECT_NE(logged.find(where), std::string::npos) << logged;
    EXPECT_NE(logged.find(c.error), std::string::npos) << logged;
  }
}

}  // namespace
}  // namespace dw
