#include "data/tool/screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/testing/text.h"

namespace datatool {
namespace {

using door::testing::Joined;

// A screen file holding every section the game shows, each `lines` lines of `text`.
std::vector<Section> AllSections(int lines, const std::string& text) {
  std::vector<Section> sections;
  for (const auto& rule : SectionRules()) {
    std::string bytes;
    for (int i = 0; i < lines; ++i) bytes += text + "\r\n";
    sections.push_back({rule.Letter, bytes});
  }
  return sections;
}

TEST(Screens, EachLineIsPrefixedByItsSectionLetter) {
  const std::string resource =
      JoinSections({{'a', "\x1B[1;33mTitle\r\n\r\n"}, {'b', "Menu\r\n[Q]uit\r\n"}});
  EXPECT_EQ(resource, "a\x1B[1;33mTitle\r\na\r\nbMenu\r\nb[Q]uit\r\n");
}

TEST(Screens, SplitGivesBackTheSectionsJoined) {
  const std::vector<Section> sections = {
      {'3', "\xDB\xDB shields\r\n"}, {'A', "planet\r\n\r\n"}, {'\\', "class H\r\nlast"}};
  const auto split = SplitSections(JoinSections(sections));
  ASSERT_EQ(split.Sections.size(), 3u);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    EXPECT_EQ(split.Sections[i].Letter, sections[i].Letter);
    EXPECT_EQ(split.Sections[i].Bytes, sections[i].Bytes);
  }
  EXPECT_TRUE(split.Warnings.empty());
}

TEST(Screens, SectionWithoutFinalLineEndGetsOneBeforeTheNext) {
  const std::string resource = JoinSections({{'a', "no end"}, {'b', "menu"}});
  EXPECT_EQ(resource, "ano end\r\nbmenu");
  // From the first build on, the file splits and joins to the same bytes.
  EXPECT_EQ(JoinSections(SplitSections(resource).Sections), resource);
}

TEST(Screens, ASectionThatIsItsBareLetterIsKept) {
  for (const std::string resource : {"amenu\r\nz", "z\r\namenu\r\n", "amenu\r\nz\r\n"}) {
    const auto split = SplitSections(resource);
    ASSERT_EQ(split.Sections.size(), 2u) << resource;
    EXPECT_EQ(JoinSections(split.Sections), resource);
  }
  EXPECT_EQ(JoinSections({{'z', ""}, {'a', "menu\r\n"}}), "z\r\namenu\r\n");
}

TEST(Screens, AnEmptyLineIsASectionThatEndsItself) {
  // A bare LF line is a section with the letter LF; joined again it gains no CR LF, which would
  // be a new line of another section.
  for (const std::string resource : {"amenu\n\nbx\r\n", "\n\rz\n", "\rz\n\n"}) {
    const auto split = SplitSections(resource);
    EXPECT_EQ(JoinSections(split.Sections), resource);
  }
}

TEST(Screens, LinesOfASectionAfterAnotherAreNeverShownAndDropped) {
  const auto split = SplitSections("aone\r\nbmenu\r\natwo\r\natwo more\r\nbmenu 2\r\n");
  ASSERT_EQ(split.Sections.size(), 2u);
  EXPECT_EQ(split.Sections[0].Bytes, "one\r\n");
  EXPECT_EQ(split.Sections[1].Bytes, "menu\r\n");
  EXPECT_EQ(split.Warnings.size(), 2u);
  EXPECT_NE(Joined(split.Warnings).find("section \"a\" come again"), std::string::npos);
}

TEST(Screens, VisibleColumnsSkipEscapesAndFollowCursorMoves) {
  struct Case {
    const char* Line;
    int Columns;
  };
  const Case cases[] = {
      {"plain", 5},
      {"\x1B[1;33mgold\x1B[0m", 4},
      {"ab\x1B[10Ccd", 14},      // cursor forward 10
      {"\x1B[5;70Hend", 72},     // absolute column 70
      {"\x1B[75Gabcdefgh", 82},  // column 75 then eight characters
      {"\xC9\xCD\xCD\xBB", 4},   // box drawing bytes are one column each
      {"abcdef\rxy", 6},
      {"a\tb", 9},
  };
  for (const auto& c : cases) EXPECT_EQ(VisibleColumns(c.Line), c.Columns) << c.Line;
}

TEST(Screens, AFileOfEverySectionWithinItsRowsPasses) {
  EXPECT_EQ(Joined(CheckScreens(JoinSections(AllSections(13, "\x1B[36mline")))), "");
}

TEST(Screens, FaultsAreNamedBySectionAndWhatDoesNotFit) {
  struct Case {
    char Letter;
    std::string Bytes;  // empty: the section is left out
    const char* Expected;
  };
  std::string tall20;
  for (int i = 0; i < 20; ++i) tall20 += "bar row\r\n";
  std::string tall24;
  for (int i = 0; i < 24; ++i) tall24 += "planet row\r\n";
  std::string tall14;
  for (int i = 0; i < 14; ++i) tall14 += "stat\r\n";
  const Case cases[] = {
      {'h', "", "section \"h\" (bar) is missing"},
      {'\\', "", "section \"\\\" (ship class information) is missing"},
      {'h', tall20, "section \"h\" (bar) has 20 lines, its caller leaves it 19 (prompt on row 20)"},
      {'A', tall24, "section \"A\" (planet description) has 24 lines, its caller leaves it 23"},
      {'u', tall14, "section \"u\" (Loknar master) has 14 lines, its caller leaves it 13"},
      {'b', std::string(81, '=') + "\r\n", "section \"b\": line 1 is 81 columns wide"},
      {'b', "ok\r\n\x1B[1m" + std::string(79, '-') + "\x1B[0m!!\r\n",
       "section \"b\": line 2 is 81 columns wide"},
      {'c', "label\nlabel\n", "section \"c\": line 1 ends in LF without CR (1 more lines like it)"},
  };
  for (const auto& c : cases) {
    auto sections = AllSections(3, "fine");
    for (auto& s : sections) {
      if (s.Letter == c.Letter) s.Bytes = c.Bytes;
    }
    std::erase_if(sections, [](const Section& s) { return s.Bytes.empty(); });
    const std::string faults = Joined(CheckScreens(JoinSections(sections)));
    EXPECT_NE(faults.find(c.Expected), std::string::npos)
        << "expected: " << c.Expected << "\ngot: " << faults;
    EXPECT_EQ(std::count(faults.begin(), faults.end(), '\n'), 1) << faults;
  }
}

TEST(Screens, EightyColumnsFit) {
  auto sections = AllSections(3, std::string(80, '#'));
  EXPECT_EQ(Joined(CheckScreens(JoinSections(sections))), "");
}

TEST(Screens, SourceFileNamesCarryTheLetterInHex) {
  EXPECT_EQ(SectionFileName('a'), "61-title.ans");
  EXPECT_EQ(SectionFileName('A'), "41-planet01.ans");
  EXPECT_EQ(SectionFileName('\\'), "5C-ship-h.ans");
  EXPECT_EQ(SectionFileName('#'), "23-section.ans");
  char letter = 0;
  ASSERT_TRUE(LetterFromFileName("3A-anything-at-all.ans", letter));
  EXPECT_EQ(letter, ':');
  EXPECT_FALSE(LetterFromFileName("title.ans", letter));
  EXPECT_FALSE(LetterFromFileName("6G-x.ans", letter));
  EXPECT_FALSE(LetterFromFileName("61-title.txt", letter));
}

TEST(Screens, TypedTextFitsItsRowsAndColouredLinesTheirFormat) {
  std::string tall;
  for (int i = 0; i < 24; ++i) tall += "row\r\n";
  EXPECT_NE(Joined(CheckTypedText("win.dat", tall, 23, false)).find("win.dat: 24 lines"),
            std::string::npos);
  EXPECT_EQ(Joined(CheckTypedText("pi.dat", "14 !Heading\r\n7 !  body\r\n", 0, true)), "");
  EXPECT_NE(Joined(CheckTypedText("pi.dat", "14 !ok\r\nno colour\r\n", 0, true))
                .find("pi.dat: line 2 is not a coloured line"),
            std::string::npos);
  EXPECT_NE(Joined(CheckTypedText("pi.dat", "16 !too bright\r\n", 0, true)).find("line 1"),
            std::string::npos);
  // The colour prefix is not shown, so 80 columns of text still fit.
  EXPECT_EQ(Joined(CheckTypedText("pi.dat", "9 !" + std::string(80, 'x') + "\r\n", 0, true)), "");
  EXPECT_NE(Joined(CheckTypedText("story.dat", std::string(81, 'x') + "\r\n", 0, false))
                .find("story.dat: line 1 is 81 columns wide"),
            std::string::npos);
}

// A drawing typed in Latin-1 and converted as text shows PC letters where dots and frames were
// drawn (ú for the dot FAh, ù for F9h, É for the corner C9h); letters in words, and PC pictures
// that are letters nowhere (the yen sign as a goblet), are drawings as meant.
struct SlipCase {
  const char* Name;
  std::string Text;
  bool Slip;
};

TEST(Screens, ALatin1DrawingCharacterConvertedAsTextIsReported) {
  const std::vector<SlipCase> cases = {
      {"dot as u acute", "  \xA3   *  \xFA\r\n", true},
      {"dot as u grave in colour", "\x1b[1;37m\x97\x1b[0m*\r\n", true},
      {"frame corner as E acute", "\x90\xCD\xCD\xBB\r\n", true},
      {"the dots themselves", " \xF9 \xFA * .\r\n", false},
      {"an accent in a word", "Caf\x82 Men\xA3 M\x81ller\r\n", false},
      {"yen goblet and bottles", " \x9D  \xAD \xAD\r\n", false},
  };
  for (const SlipCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string faults = Joined(CheckTypedText("win.dat", c.Text, 23, false));
    EXPECT_EQ(faults.find("Latin-1") != std::string::npos, c.Slip) << faults;
    const std::string inScreen = Joined(CheckScreens("a" + c.Text, nullptr));
    EXPECT_EQ(inScreen.find("Latin-1") != std::string::npos, c.Slip) << inScreen;
  }
}

}  // namespace
}  // namespace datatool
