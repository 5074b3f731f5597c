// RESOURCE.ANS and the coloured-line text files (news logs, instructions, heroes): the data tool's
// section split and checks, the door kit's screen model fed with a section's bytes, the game's
// reading of coloured lines, and the index of the screen file's sections (.skarnoth.screens).
#include <cstdint>
#include <cstring>
#include <string>

#include "common/newslog.h"
#include "common/screenindex.h"
#include "data/tool/screens.h"
#include "door/ansi.h"
#include "fuzz/support/fuzz_dir.h"

namespace {

// The input itself is not expected back, because splitting and joining may tidy it. The joined
// text is the reference: splitting and joining that once more has to change nothing.
void SectionsRoundTrip(std::string_view resource) {
  const auto first = datatool::SplitSections(resource);
  const std::string joined = datatool::JoinSections(first.Sections);
  const auto second = datatool::SplitSections(joined);
  fuzz::Require(second.Sections.size() == first.Sections.size(),
                "joined sections split into as many");
  // Require aborts on a mismatch, so the size check above keeps second.Sections[i] in range here.
  for (std::size_t i = 0; i < first.Sections.size(); ++i) {
    fuzz::Require(second.Sections[i].Letter == first.Sections[i].Letter,
                  "joined sections keep their letters and order");
  }
  fuzz::Require(datatool::JoinSections(second.Sections) == joined,
                "a joined screen file joins again to the same bytes");
  (void)datatool::CheckScreens(resource);
}

void ScreenModel(std::string_view bytes) {
  door::AnsiTracker screen;
  // The whole input goes in as one piece, and the checks look only at the state it ends in. Row
  // and column count from 1, so the last valid row equals Rows().
  screen.Feed(bytes);
  fuzz::Require(screen.Row() >= 1 && screen.Row() <= screen.Rows() && screen.Column() >= 1 &&
                    screen.Column() <= screen.Columns(),
                "the cursor stays on the screen");
  const door::Attr& attr = screen.Current();
  fuzz::Require(attr.Fore >= 0 && attr.Fore <= 15 && attr.Back >= 0 && attr.Back <= 7,
                "colours stay PC colours");
  // The widths are thrown away; the calls are made only so that a crash or a sanitizer report can
  // show up on odd lines.
  for (const auto line : datatool::Lines(bytes)) (void)datatool::VisibleColumns(line);
}

void ColouredLines(std::string_view text) {
  for (const auto& line : skarn::ParseColouredText(text)) {
    fuzz::Require(line.Text.find('\n') == std::string::npos, "a coloured line holds no line end");
    // Colour and text go out and come back as one line, so text that looks like a colour prefix
    // must not be taken for one on the second reading.
    const auto again = skarn::ParseColouredLine(skarn::FormatColouredLine(line.Colour, line.Text));
    fuzz::Require(again == line, "a coloured line written again reads the same");
  }
  (void)datatool::CheckTypedText("log.dat", text, 0, true);
  (void)datatool::CheckTypedText("story.dat", text, 22, false);
}

// Read against the version it names itself, so the checks of its runs are reached; a taken
// index never sends a read outside the file it was taken for.
void ScreenIndex(std::string_view bytes) {
  skarn::FileVersion of;
  if (bytes.size() < 48) return;
  std::memcpy(&of.Device, bytes.data() + 8, 8);
  std::memcpy(&of.Inode, bytes.data() + 16, 8);
  std::memcpy(&of.Size, bytes.data() + 24, 8);
  std::memcpy(&of.Modified, bytes.data() + 32, 8);
  std::memcpy(&of.Changed, bytes.data() + 40, 8);
  const auto index = skarn::DecodeScreenIndex(bytes, of);
  if (!index) return;
  for (const auto& run : *index)
    fuzz::Require(!run.Found || (run.Start <= run.End && run.End <= of.Size),
                  "a taken index stays inside its file");
  if (of.Size > bytes.size()) return;
  const std::string file(bytes.substr(0, static_cast<std::size_t>(of.Size)));
  const door::ScreenSections sections(
      [&](std::uint64_t offset, char* into, std::size_t size) {
        fuzz::Require(offset + size <= file.size(), "no read past the screen file");
        return file.copy(into, size, static_cast<std::size_t>(offset));
      },
      *index);
  for (const char letter : {'a', 'b', 'z'}) (void)sections.Section(letter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  SectionsRoundTrip(bytes);
  ScreenModel(bytes);
  ColouredLines(bytes);
  ScreenIndex(bytes);
  return 0;
}
