// RESOURCE.ANS and the coloured-line text files (news logs, instructions, heroes): the data tool's
// section split and checks, the door kit's screen model fed with a section's bytes, and the
// game's reading of coloured lines.
#include <cstdint>
#include <string>

#include "common/newslog.h"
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

}  // namespace

// No byte is spent on choosing a reader: all three checks get the same full input, an empty one
// included.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  SectionsRoundTrip(bytes);
  ScreenModel(bytes);
  ColouredLines(bytes);
  return 0;
}
