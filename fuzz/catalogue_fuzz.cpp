// The catalogues: the first byte picks a record file. The bytes are read as the game reads that
// file (whole records, planets by number), dumped to a TOML source that must build back to the
// very same bytes, and read as a TOML source the data tool builds from.
#include <cstdint>

#include "common/catalogue.h"
#include "common/users.h"
#include "data/tool/catalogue.h"
#include "fuzz/support/fuzz_dir.h"

namespace {

void ReadAsTheGame(std::string_view fileName, std::string_view image) {
  auto& scratch = fuzz::ScratchDir::Get();
  scratch.Put(fileName, image);
  const skarn::GameDir& dir = scratch.Dir();
  if (fileName == PlanetsFileName) {
    const int count = static_cast<int>(image.size() / sizeof(PlanetRecord));
    for (int n = 1; n <= count && n <= 21; ++n) {
      const auto planet = skarn::LoadPlanet(dir, n);
      (void)planet.GalaxyName;
    }
    bool refused = false;
    try {
      (void)skarn::LoadPlanet(dir, count + 1);
    } catch (const skarn::FileError&) {
      refused = true;
    }
    fuzz::Require(refused, "a planet past the catalogue's end is a file error");
  } else if (fileName == TriviaFileName) {
    (void)skarn::LoadCatalogue<TriviaRecord>(dir, fileName);
  } else if (fileName == MonstersFileName) {
    (void)skarn::LoadCatalogue<MonsterRecord>(dir, fileName);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& layouts = datatool::Catalogues();
  const datatool::CatalogueLayout& layout = layouts[data[0] % layouts.size()];
  const std::string_view bytes = fuzz::AsText(data + 1, size - 1);

  ReadAsTheGame(layout.FileName, bytes);

  const std::string source = datatool::DecodeCatalogue(layout, bytes);
  const auto built = datatool::EncodeCatalogue(layout, source);
  fuzz::Require(built.Faults.empty(), "a dumped catalogue builds without faults");
  fuzz::Require(built.Image == bytes, "a dumped catalogue builds back to the same bytes");

  const auto fromSource = datatool::EncodeCatalogue(layout, bytes);
  if (fromSource.Faults.empty()) {
    const std::string again = datatool::DecodeCatalogue(layout, fromSource.Image);
    fuzz::Require(datatool::EncodeCatalogue(layout, again).Image == fromSource.Image,
                  "a built catalogue dumps and builds to the same bytes");
  }
  return 0;
}
