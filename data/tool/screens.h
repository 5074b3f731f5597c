// RESOURCE.ANS against one source file per section, and the rules a section must keep to be
// shown whole: the rows its caller leaves it and the 80 columns of the screen.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace datatool {

inline constexpr std::string_view ResourceFileName = "RESOURCE.ANS";

struct Section {
  char Letter;        // the section's first-column character
  std::string Bytes;  // its lines without that character, line ends included
};

// Sections in file order, each letter once. A letter whose lines come again after another
// section's can never be shown; those lines are dropped and reported in Warnings.
struct SplitResult {
  std::vector<Section> Sections;
  std::vector<std::string> Warnings;
};
SplitResult SplitSections(std::string_view resource);

// RESOURCE.ANS from sections, in the order given: each line prefixed by its letter. A section
// whose last line has no line end gets CR LF, unless it is the last one.
std::string JoinSections(const std::vector<Section>& sections);

// A section letter for messages: "b" in quotes, or its byte in hex when it does not print.
std::string SectionName(char letter);

// The source file name of a section: two hex digits of the letter, a word, ".ans".
std::string SectionFileName(char letter);
// The letter a source file name gives, or nothing when the name is not of that form.
bool LetterFromFileName(std::string_view fileName, char& letter);

struct SectionRule {
  char Letter;
  std::string_view Word;    // in the dumped file name
  int MaxLines;             // rows the caller leaves it
  std::string_view Screen;  // what it is, for messages
  std::string_view Room;    // what the caller writes below it
};
// Every section the programs show, each with the rows its caller leaves it.
const std::vector<SectionRule>& SectionRules();

inline constexpr int ScreenColumns = 80;

// The widest column a line reaches on the screen: escape sequences take none, cursor moves count
// where they put the cursor.
int VisibleColumns(std::string_view line);

// Lines of a section or text file, each without its line end.
std::vector<std::string_view> Lines(std::string_view text);

// Faults of the screen file: missing sections, sections too tall or too wide, bare LF line ends.
// With sourceFiles (letter to file name in screens/) the messages name the source files.
std::vector<std::string> CheckScreens(std::string_view resource,
                                      const std::map<char, std::string>* sourceFiles = nullptr);

// Faults of a text file typed to the caller line by line, at most maxLines tall (0: paged).
std::vector<std::string> CheckTypedText(std::string_view name, std::string_view text, int maxLines,
                                        bool colouredLines);

}  // namespace datatool
