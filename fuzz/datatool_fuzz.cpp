// The data tool over damaged input: the first byte picks one file, of the shipped sources (a
// catalogue's TOML, a screen, a text) or of a game directory built from them, and the rest takes
// its place. `check` must report without failing; a game directory must dump to sources that
// build back to the same shipped bytes.
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/tool/datatool.h"
#include "data/tool/screens.h"
#include "fuzz/support/fuzz_dir.h"

namespace fs = std::filesystem;

namespace {

// Each section's bytes by its letter; a last line end is not told apart from none, since the
// build ends every section but the last with one.
std::map<char, std::string> SectionsByLetter(std::string_view resource) {
  std::map<char, std::string> sections;
  for (auto& section : datatool::SplitSections(resource).Sections) {
    std::string bytes = std::move(section.Bytes);
    if (bytes.ends_with("\r\n")) bytes.resize(bytes.size() - 2);
    sections[section.Letter] = std::move(bytes);
  }
  return sections;
}

struct Originals {
  fs::path Sources;  // a copy of data/'s sources
  fs::path Game;     // a game directory built from them
  std::vector<fs::path> SourceFiles;
  std::vector<std::string> GameFiles;
};

const Originals& Setup() {
  static const Originals originals = [] {
    Originals o;
    const fs::path root = fuzz::ScratchDir::Get().Path() / "originals";
    o.Sources = root / "data";
    o.Game = root / "game";
    fs::create_directories(o.Sources);
    for (const char* folder : {"catalogue", "screens", "text"}) {
      fs::copy(fs::path(SKARN_SOURCE_DIR) / "data" / folder, o.Sources / folder,
               fs::copy_options::recursive);
    }
    if (!datatool::BuildGameDir(o.Sources, o.Game).Ok()) fuzz::Fail("the shipped data builds");
    for (const auto& entry : fs::recursive_directory_iterator(o.Sources)) {
      if (entry.is_regular_file()) o.SourceFiles.push_back(entry.path());
    }
    const auto loaded = datatool::LoadGameDir(o.Game);
    for (const auto& [name, bytes] : loaded.Content.Files) o.GameFiles.push_back(name);
    return o;
  }();
  return originals;
}

void DamagedSource(const Originals& o, std::size_t pick, std::string_view bytes) {
  const fs::path& file = o.SourceFiles[pick % o.SourceFiles.size()];
  const std::string original = fuzz::ReadFileBytes(file);
  fuzz::WriteFileBytes(file, bytes);
  (void)datatool::CheckDir(o.Sources);
  fuzz::WriteFileBytes(file, original);
}

void DamagedGame(const Originals& o, std::size_t pick, std::string_view bytes) {
  const std::string& name = o.GameFiles[pick % o.GameFiles.size()];
  const fs::path file = o.Game / name;
  const std::string original = fuzz::ReadFileBytes(file);
  fuzz::WriteFileBytes(file, bytes);
  (void)datatool::CheckDir(o.Game);

  const fs::path work = fuzz::ScratchDir::Get().Path() / "work";
  fs::remove_all(work);
  const auto dumped = datatool::DumpGameDir(o.Game, work / "sources");
  if (dumped.Ok()) {
    const auto built = datatool::BuildGameDir(work / "sources", work / "game");
    fuzz::Require(built.Ok(), "a dumped game directory builds");
    const auto before = datatool::LoadGameDir(o.Game);
    const auto after = datatool::LoadGameDir(work / "game");
    for (const auto& [shipped, content] : before.Content.Files) {
      const auto again = after.Content.Files.find(shipped);
      fuzz::Require(again != after.Content.Files.end(), "a dumped game directory builds whole");
      if (shipped == datatool::ResourceFileName) {
        // The screen file builds back in section order, with the same screens.
        fuzz::Require(SectionsByLetter(again->second) == SectionsByLetter(content),
                      "a dumped screen file builds back to the same sections");
      } else {
        fuzz::Require(again->second == content,
                      "a dumped game directory builds back to the same bytes");
      }
    }
  }
  fuzz::WriteFileBytes(file, original);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Originals& o = Setup();
  const std::string_view bytes = fuzz::AsText(data + 1, size - 1);
  if (data[0] & 1) {
    DamagedGame(o, data[0] >> 1, bytes);
  } else {
    DamagedSource(o, data[0] >> 1, bytes);
  }
  return 0;
}
