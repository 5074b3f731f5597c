#include "common/pagers.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "common/console.h"
#include "common/records.h"

namespace skarn {
namespace {

// A door whose caller is a socket the test types into, over a fresh game directory.
struct Fixture {
  std::filesystem::path root;
  std::unique_ptr<GameDir> files;
  int caller = -1;
  std::unique_ptr<door::Door> line;

  Fixture() {
    char tmpl[] = "/tmp/skarn-pagers-XXXXXX";
    root = mkdtemp(tmpl);
    files = std::make_unique<GameDir>(root);
    int sv[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    caller = sv[0];
    door::DoorOptions o;
    o.InFd = o.OutFd = sv[1];
    line = std::make_unique<door::Door>(o, door::Caller{});
  }
  ~Fixture() {
    line.reset();
    close(caller);
    std::filesystem::remove_all(root);
  }
  void Type(std::string_view keys) {
    ASSERT_EQ(write(caller, keys.data(), keys.size()), ssize_t(keys.size()));
  }
  std::string Output() {
    line->Flush();
    std::string out;
    char buf[65536];
    pollfd p{caller, POLLIN, 0};
    while (poll(&p, 1, 0) > 0) {
      const ssize_t n = read(caller, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
};

// What the caller reads: the output without its escape sequences.
std::string Visible(const std::string& out) {
  std::string v;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') {
      v.push_back(out[i]);
      continue;
    }
    if (i + 1 < out.size() && out[i + 1] == '[') {
      i += 2;
      while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
    }
  }
  return v;
}

std::size_t Count(const std::string& hay, std::string_view needle) {
  std::size_t n = 0;
  for (auto p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
  return n;
}

std::string ColouredLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "11 !line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(ColourPager, TwentyLinesShowThePromptOnceAndContinueOnAnEmptyPage) {
  Fixture f;
  f.files->ReplaceFile("log.dat", ColouredLines(20));
  f.Type("\r");  // Enter continues like C
  ShowColourFile(*f.line, *f.files, "log.dat");
  const std::string out = f.Output();
  EXPECT_EQ(Count(out, ")ontinue or ("), 1u);
  const auto prompt = out.find(")top : ");
  ASSERT_NE(prompt, std::string::npos);
  EXPECT_NE(out.rfind("line 20\r\n", prompt), std::string::npos);
  // After the prompt: a cleared page and nothing on it.
  EXPECT_NE(out.find("\x1b[2J", prompt), std::string::npos);
  EXPECT_EQ(out.find("line", prompt), std::string::npos);
}

TEST(ColourPager, StopEndsAtThePromptAndLeadingSpacesStay) {
  Fixture f;
  f.files->ReplaceFile("log.dat", "12 !   indented\r\n" + ColouredLines(30));
  f.Type("xs");  // x is not an answer
  ShowColourFile(*f.line, *f.files, "log.dat");
  const std::string out = f.Output();
  EXPECT_NE(out.find("\x1b[0;1;31;40m   indented\r\n"), std::string::npos);
  EXPECT_NE(out.find("line 19\r\n"), std::string::npos);
  EXPECT_EQ(out.find("line 20\r\n"), std::string::npos);
  EXPECT_NE(Visible(out).find(")top : S\r\n"), std::string::npos);
}

TEST(PlainPager, EnterIsNotAnAnswerAndEveryPageIsShown) {
  Fixture f;
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "story " + std::to_string(i) + "\r\n";
  f.files->ReplaceFile("story.dat", text);
  f.Type("\r\rc");
  ShowPlainFile(*f.line, *f.files, "story.dat");
  const std::string out = f.Output();
  EXPECT_EQ(Count(out, ")ontinue, ("), 1u);
  EXPECT_NE(Visible(out).find(")top : C\r\n"), std::string::npos);
  EXPECT_NE(out.find("story 30\r\n"), std::string::npos);
}

TEST(PlainPager, EmptyFileStillWritesOneLine) {
  Fixture f;
  f.files->ReplaceFile("story.dat", "");
  ShowPlainFile(*f.line, *f.files, "story.dat");
  EXPECT_EQ(f.Output(), "\r\n");
}

TEST(PlayerList, NineteenPlayersPauseOnceAndTiesKeepFileOrder) {
  Fixture f;
  std::string users;
  for (int i = 1; i <= 19; ++i) {
    PlayerRecord p{};
    p.Alias.Set("P" + std::to_string(i));
    p.Race = 'K';
    p.Sex = 'F';
    p.Level = 2;
    p.Experience = i == 5 || i == 6 ? 5000 : i;  // two at 5000: P5 before P6
    users.append(reinterpret_cast<const char*>(&p), sizeof p);
  }
  f.files->ReplaceFile("users.dat", users);
  f.Type("  ");
  ShowPlayerList(*f.line, *f.files);
  const std::string out = f.Output();
  EXPECT_EQ(Count(out, "[PAUSE]"), 2u);  // after 18 rows, and at the end
  EXPECT_EQ(
      Count(out, "Player's Name     Race          Sex    Level    Wins    Losses   Experience"),
      2u);
  EXPECT_LT(out.find("P5"), out.find("P6"));
  EXPECT_LT(out.find("P6"), out.find("P19"));
  // The lowest (P1) comes after the pause, on the fresh page.
  EXPECT_GT(out.find("P1\x1b"), out.find("[PAUSE]"));
  EXPECT_NE(out.find("Klingon"), std::string::npos);
}

TEST(Console, CurrentTimeIsTwelveHour) {
  struct Case {
    int h, m;
    const char* shown;
  };
  for (const Case c : {Case{0, 5, "12:05 AM"}, Case{13, 40, "1:40 PM"}, Case{12, 0, "12:00 PM"},
                       Case{11, 59, "11:59 AM"}, Case{23, 9, "11:09 PM"}}) {
    Fixture f;
    FakeClock clock(MakeDateTime(2026, 12, 22, c.h, c.m));
    ShowCurrentTime(*f.line, clock);
    EXPECT_NE(f.Output().find(std::string(c.shown) + "\r\n"), std::string::npos) << c.shown;
  }
}

TEST(Console, YesNoTakesOnlyItsKeys) {
  Fixture f;
  f.Type("qx\rn");
  EXPECT_EQ(AskYesNo(*f.line), 'N');
  EXPECT_NE(Visible(f.Output()).find("[Y/N] : N\r\n\r\n"), std::string::npos);
}

}  // namespace
}  // namespace skarn
