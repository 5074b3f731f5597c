/*
 * Runs ParseCommandLine over two tables, one of accepted command lines with the result wanted and
 * one of refused ones with the exact message. Accepted lines are separate parameterised tests with
 * their own names; refused ones share a single test and are told apart by their message.
 */
#include "door/cmdline.h"

#include <gtest/gtest.h>

#include <functional>

#include "door/testing/text.h"

namespace door {
namespace {

// Starts from the defaults, so a case names only the fields its switches set. Since the whole
// structs are compared, a switch that changed another field as well would fail too.
CommandLine Changed(const std::function<void(CommandLine&)>& change) {
  CommandLine cmd;
  change(cmd);
  return cmd;
}

struct Accepted {
  std::vector<std::string> Args;
  CommandLine Want;
};

// Only the switch letter ignores case; paths keep theirs. "/PC:\\BBS..." is the switch P with a
// value that starts at "C:". "/N0" equals the defaults because 0 is also the value for no node
// given.
const Accepted kAccepted[] = {
    {{}, CommandLine{}},
    {{"/L"}, Changed([](CommandLine& c) { c.Local = true; })},
    {{"-l"}, Changed([](CommandLine& c) { c.Local = true; })},
    {{"/N3"}, Changed([](CommandLine& c) { c.Node = 3; })},
    {{"-n12"}, Changed([](CommandLine& c) { c.Node = 12; })},
    {{"/N0"}, CommandLine{}},
    {{"-p/bbs/node3"}, Changed([](CommandLine& c) { c.DropPath = "/bbs/node3"; })},
    {{"/PC:\\BBS\\NODE1\\DOOR.SYS"},
     Changed([](CommandLine& c) { c.DropPath = "C:\\BBS\\NODE1\\DOOR.SYS"; })},
    {{"/C2"}, Changed([](CommandLine& c) { c.ComPort = 2; })},
    {{"/B38400"}, Changed([](CommandLine& c) { c.Speed = 38400; })},
    {{"/M3"}, Changed([](CommandLine& c) { c.CtlSuffix = "3"; })},
    {{"/F"}, Changed([](CommandLine& c) { c.SystemMode = true; })},
    {{"-h"}, Changed([](CommandLine& c) { c.SystemMode = true; })},
    {{"/E", "/R", "-v", "/Wwhatever"},
     Changed([](CommandLine& c) { c.OptionE = c.OptionR = c.OptionV = c.OptionW = true; })},
    {{"/N2", "/N5"}, Changed([](CommandLine& c) { c.Node = 5; })},
    {{"-N2", "/p/home/bbs/temp/2/", "/M2", "/b19200", "/c1"}, Changed([](CommandLine& c) {
       c.Node = 2;
       c.DropPath = "/home/bbs/temp/2/";
       c.CtlSuffix = "2";
       c.Speed = 19200;
       c.ComPort = 1;
     })},
};

class AcceptedCommandLine : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedCommandLine, Parses) {
  CommandLineResult got = ParseCommandLine(GetParam().Args);
  // Stops here on a refusal, since reading an empty optional below would be undefined.
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(*got.Value, GetParam().Want);
}

// Named after the switches: "/N2 /N5" runs as N2_N5.
INSTANTIATE_TEST_SUITE_P(Switches, AcceptedCommandLine, ::testing::ValuesIn(kAccepted),
                         [](const ::testing::TestParamInfo<Accepted>& c) {
                           std::string args;
                           for (const std::string& a : c.param.Args) args += a + " ";
                           // An empty list would give an empty name, which GoogleTest doesn't
                           // accept.
                           return args.empty() ? std::string("None") : testing::CaseName(args);
                         });

// A good switch before a bad one yields no partial result, as "/L" with "-q5" shows. "--node=3"
// fails because its second character is no letter, while "-b-300" is a known switch whose value is
// below 0.
TEST(CommandLine, RefusedWithOneLine) {
  struct {
    std::vector<std::string> Args;
    const char* Message;
  } const cases[] = {
      {{"/X"}, "Unknown switch: /X"},
      {{"/L", "-q5"}, "Unknown switch: -q5"},
      {{"DOOR.SYS"}, "Unknown switch: DOOR.SYS"},
      {{"/"}, "Unknown switch: /"},
      {{"-"}, "Unknown switch: -"},
      {{"/3"}, "Unknown switch: /3"},
      {{"--node=3"}, "Unknown switch: --node=3"},
      {{""}, "Unknown switch: "},
      {{"/Bfoo"}, "Bad value for /B"},
      {{"/B"}, "Bad value for /B"},
      {{"-b-300"}, "Bad value for /B"},
      {{"/N"}, "Bad value for /N"},
      {{"/Nthree"}, "Bad value for /N"},
      {{"-n3x"}, "Bad value for /N"},
      {{"/N99999999999999999999"}, "Bad value for /N"},
      {{"/C"}, "Bad value for /C"},
      {{"/P"}, "Bad value for /P"},
      {{"/M"}, "Bad value for /M"},
  };
  for (const auto& c : cases) {
    CommandLineResult got = ParseCommandLine(c.Args);
    EXPECT_FALSE(got.Value) << c.Message;
    EXPECT_EQ(got.Error, c.Message);
  }
}

}  // namespace
}  // namespace door
