#include "data/tool/datatool.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "common/errors.h"
#include "common/gamefiles.h"
#include "common/records.h"
#include "data/tool/catalogue.h"
#include "data/tool/newgame.h"
#include "data/tool/screens.h"
#include "door/text.h"

namespace fs = std::filesystem;

namespace datatool {
namespace {

using door::Lower;

std::optional<std::string> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

// Sources are written through a temporary file too, so an interrupted dump leaves whole files.
bool WriteWhole(const fs::path& path, std::string_view bytes, std::string& error) {
  const fs::path temp =
      path.parent_path() / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      error = "cannot write " + temp.string();
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    error = "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool Hidden(const fs::path& p) { return p.filename().string().starts_with("."); }

// Regular, visible files of a directory, sorted by name.
std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && !Hidden(entry.path())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool IsShippedRecordOrScreen(std::string_view name) {
  return FindCatalogueByFile(name) != nullptr || name == ResourceFileName;
}

// Files the game, the BBS or the sysop write in a game directory as it runs; a dump leaves them
// out, since they are not shipped content.
bool IsRuntimeFile(const std::string& name, const std::vector<std::string>& bulletins) {
  static const std::array<std::string_view, 22> Names = {
      "users.dat",    "sysop.cfg",    "misc.dat",     "log.dat",     "yestlog.dat",  "page.dat",
      "messages.dat", "heros.dat",    "bathroom.dat", "temp.dat",    "tempuser.dat", "temptriv.dat",
      "scores.ans",   "scores.asc",   "zyr.ctl",      "door.sys",    "door32.sys",   "chain.txt",
      "dorinfo1.def", "callinfo.bbs", "sfdoors.dat",  "resource.bak"};
  const std::string lower = Lower(name);
  if (std::find(Names.begin(), Names.end(), lower) != Names.end()) return true;
  if (lower.starts_with("dorinfo") && lower.ends_with(".def")) return true;
  for (std::string_view ext : {".msg", ".pag", ".war"}) {
    if (lower.ends_with(ext)) return true;
  }
  return std::find(bulletins.begin(), bulletins.end(), lower) != bulletins.end();
}

// The bulletin names sysop.cfg gives, when they lie in the game directory itself.
std::vector<std::string> BulletinNames(const fs::path& gameDir) {
  std::vector<std::string> names;
  const auto bytes = ReadWhole(gameDir / std::string(SettingsFileName));
  if (!bytes || bytes->size() < sizeof(SettingsRecord)) return names;
  const auto settings = FromBytes<SettingsRecord>(std::span<const char>(*bytes));
  for (const auto* path : {&settings.AnsiBulletinPath, &settings.AsciiBulletinPath}) {
    const std::string text = path->Str();
    if (text.find_first_of("/\\:") == std::string::npos) names.push_back(Lower(text));
  }
  return names;
}

}  // namespace

LoadedContent LoadSources(const fs::path& sources) {
  LoadedContent loaded;
  auto& files = loaded.Content.Files;
  auto& faults = loaded.Result.Faults;
  std::error_code ec;
  if (!fs::is_directory(sources, ec)) {
    faults.push_back(sources.string() + " is not a directory");
    return loaded;
  }

  const fs::path catalogue = sources / "catalogue";
  for (const auto& layout : Catalogues()) {
    const fs::path path = catalogue / std::string(layout.SourceName);
    if (!fs::exists(path, ec)) continue;
    const auto text = ReadWhole(path);
    if (!text) {
      faults.push_back("catalogue/" + std::string(layout.SourceName) + " cannot be read");
      loaded.Content.Unreadable.insert(std::string(layout.FileName));
      continue;
    }
    auto encoded = EncodeCatalogue(layout, *text);
    const bool parsed = !encoded.Image.empty() || encoded.Faults.empty();
    for (auto& f : encoded.Faults) faults.push_back("catalogue/" + f);
    if (!encoded.FaultyRecords.empty()) {
      loaded.Content.FaultyRecords[std::string(layout.FileName)] = encoded.FaultyRecords;
    }
    if (parsed) {
      files[std::string(layout.FileName)] = std::move(encoded.Image);
    } else {
      loaded.Content.Unreadable.insert(std::string(layout.FileName));
    }
  }
  for (const auto& path : FilesIn(catalogue)) {
    if (path.extension() != ".toml") continue;
    const std::string name = path.filename().string();
    const bool known = std::any_of(Catalogues().begin(), Catalogues().end(),
                                   [&](const CatalogueLayout& s) { return s.SourceName == name; });
    if (!known) faults.push_back("catalogue/" + name + " is not a record file the game reads");
  }

  std::vector<Section> sections;
  std::map<char, std::string>& sectionFiles = loaded.Content.SectionFiles;
  for (const auto& path : FilesIn(sources / "screens")) {
    if (path.extension() != ".ans") continue;
    const std::string name = path.filename().string();
    char letter = 0;
    if (!LetterFromFileName(name, letter)) {
      faults.push_back("screens/" + name + " is not named <HH>-<word>.ans");
      continue;
    }
    if (const auto same = sectionFiles.find(letter); same != sectionFiles.end()) {
      faults.push_back("screens/" + name + " is a second file for section " + SectionName(letter) +
                       " (with " + same->second + ")");
      continue;
    }
    sectionFiles.emplace(letter, name);
    const auto bytes = ReadWhole(path);
    if (!bytes) {
      faults.push_back("screens/" + name + " cannot be read");
      continue;
    }
    sections.push_back({letter, *bytes});
  }
  std::sort(sections.begin(), sections.end(), [](const Section& a, const Section& b) {
    return static_cast<unsigned char>(a.Letter) < static_cast<unsigned char>(b.Letter);
  });
  if (!sections.empty()) files[std::string(ResourceFileName)] = JoinSections(sections);

  for (const auto& path : FilesIn(sources / "text")) {
    const std::string name = path.filename().string();
    if (IsShippedRecordOrScreen(name)) {
      faults.push_back("text/" + name +
                       " has the name of a file built from the catalogue or "
                       "the screens");
      continue;
    }
    const auto bytes = ReadWhole(path);
    if (!bytes) {
      faults.push_back("text/" + name + " cannot be read");
      continue;
    }
    files[name] = *bytes;
  }
  return loaded;
}

LoadedContent LoadGameDir(const fs::path& gameDir) {
  LoadedContent loaded;
  std::error_code ec;
  if (!fs::is_directory(gameDir, ec)) {
    loaded.Result.Faults.push_back(gameDir.string() + " is not a directory");
    return loaded;
  }
  try {
    const skarn::GameDir dir(gameDir);
    auto take = [&](const std::string& name) {
      if (auto bytes = dir.ReadFile(name)) loaded.Content.Files[name] = std::move(*bytes);
    };
    for (const auto& layout : Catalogues()) take(std::string(layout.FileName));
    take(std::string(ResourceFileName));
    const auto bulletins = BulletinNames(gameDir);
    for (const auto& path : FilesIn(gameDir)) {
      const std::string name = path.filename().string();
      if (IsShippedRecordOrScreen(name) || IsRuntimeFile(name, bulletins)) continue;
      const auto perms = fs::status(path, ec).permissions();
      if ((perms & fs::perms::owner_exec) != fs::perms::none) continue;  // programs
      take(name);
    }
  } catch (const std::exception& e) {
    loaded.Result.Faults.push_back(e.what());
  }
  return loaded;
}

ToolResult BuildGameDir(const fs::path& sources, const fs::path& gameDir) {
  LoadedContent loaded = LoadSources(sources);
  ToolResult result = std::move(loaded.Result);
  if (!result.Ok()) {
    result.Notes.push_back("nothing written: the sources have faults");
    return result;
  }
  std::error_code ec;
  fs::create_directories(gameDir, ec);
  if (ec) {
    result.Faults.push_back("cannot create " + gameDir.string() + ": " + ec.message());
    return result;
  }
  try {
    skarn::GameDir dir(gameDir);
    for (const auto& [name, bytes] : loaded.Content.Files) dir.ReplaceFile(name, bytes);
    if (WriteControlFileIfMissing(dir))
      result.Notes.push_back("wrote a sample zyr.ctl: set BBSTYPE and the rest for your board");
  } catch (const std::exception& e) {
    result.Faults.push_back(e.what());
    return result;
  }
  result.Notes.push_back("wrote " + std::to_string(loaded.Content.Files.size()) + " files to " +
                         gameDir.string());
  return result;
}

ToolResult DumpGameDir(const fs::path& gameDir, const fs::path& sources) {
  LoadedContent loaded = LoadGameDir(gameDir);
  ToolResult result = std::move(loaded.Result);
  if (!result.Ok()) return result;
  const auto& files = loaded.Content.Files;

  std::error_code ec;
  for (const char* sub : {"catalogue", "screens", "text"}) {
    fs::create_directories(sources / sub, ec);
    if (ec) {
      result.Faults.push_back("cannot create " + (sources / sub).string() + ": " + ec.message());
      return result;
    }
  }
  std::string error;
  auto write = [&](const fs::path& path, std::string_view bytes) {
    if (!WriteWhole(path, bytes, error)) result.Faults.push_back(error);
  };
  // Sources left from an earlier dump would add what this game directory does not have.
  auto removeStale = [&](const fs::path& path, const std::string& shown) {
    if (fs::remove(path, ec)) {
      result.Notes.push_back("removed " + shown + ": the game directory has no such file");
    }
  };

  for (const auto& layout : Catalogues()) {
    const fs::path path = sources / "catalogue" / std::string(layout.SourceName);
    const auto it = files.find(std::string(layout.FileName));
    if (it == files.end()) {
      removeStale(path, "catalogue/" + std::string(layout.SourceName));
      continue;
    }
    if (it->second.size() % layout.RecordSize != 0) {
      result.Notes.push_back(std::string(layout.FileName) +
                             " ends in a cut-off record, kept as "
                             "Trailing");
    }
    write(path, DecodeCatalogue(layout, it->second));
  }

  // Section files keep the name they already have in the sources.
  std::map<char, fs::path> existing;
  for (const auto& path : FilesIn(sources / "screens")) {
    char letter = 0;
    if (path.extension() == ".ans" && LetterFromFileName(path.filename().string(), letter)) {
      existing.emplace(letter, path);
    }
  }
  std::vector<Section> sections;
  if (const auto it = files.find(std::string(ResourceFileName)); it != files.end()) {
    SplitResult split = SplitSections(it->second);
    for (auto& w : split.Warnings) result.Notes.push_back(std::move(w));
    sections = std::move(split.Sections);
    std::vector<Section> ordered = sections;
    std::sort(ordered.begin(), ordered.end(), [](const Section& a, const Section& b) {
      return static_cast<unsigned char>(a.Letter) < static_cast<unsigned char>(b.Letter);
    });
    if (JoinSections(ordered) != it->second) {
      result.Notes.push_back(
          "RESOURCE.ANS will build back in section order; the screens shown "
          "stay the same");
    }
  }
  for (const auto& section : sections) {
    const auto known = existing.find(section.Letter);
    const fs::path path = known != existing.end()
                              ? known->second
                              : sources / "screens" / SectionFileName(section.Letter);
    write(path, section.Bytes);
    if (known != existing.end()) existing.erase(known);
  }
  for (const auto& [letter, path] : existing) {
    removeStale(path, "screens/" + path.filename().string());
  }

  for (const auto& path : FilesIn(sources / "text")) {
    if (files.count(path.filename().string()) == 0) {
      removeStale(path, "text/" + path.filename().string());
    }
  }
  for (const auto& [name, bytes] : files) {
    if (IsShippedRecordOrScreen(name)) continue;
    write(sources / "text" / name, bytes);
  }
  if (result.Ok()) result.Notes.push_back("dumped " + gameDir.string() + " to " + sources.string());
  return result;
}

ToolResult CheckDir(const fs::path& dir) {
  std::error_code ec;
  const bool isSources = fs::is_directory(dir / "catalogue", ec) ||
                         fs::is_directory(dir / "screens", ec) ||
                         fs::is_directory(dir / "text", ec);
  LoadedContent loaded = isSources ? LoadSources(dir) : LoadGameDir(dir);
  ToolResult result = std::move(loaded.Result);
  if (!fs::is_directory(dir, ec)) return result;
  for (auto& f : CheckContent(loaded.Content, isSources)) result.Faults.push_back(std::move(f));
  if (!isSources) {
    try {
      for (auto& f : CheckRuntimeFiles(dir)) result.Faults.push_back(std::move(f));
    } catch (const std::exception& e) {
      result.Faults.push_back(e.what());
    }
  }
  result.Notes.push_back(std::string(isSources ? "sources" : "game directory") + " " +
                         dir.string() + (result.Ok() ? ": all is well" : ": faults found"));
  return result;
}

}  // namespace datatool
