#include "tests/harness/league.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace harness::league {

namespace fs = std::filesystem;

std::string Member(const Board& b, const std::string& secretOrVia, bool via) {
  return "\n[[member]]\nname = \"" + b.Name + "\"\naddress = \"" + b.Address + "\"\n" +
         (via ? "via = \"" : "secret = \"") + secretOrVia + "\"\n";
}

std::string LeagueToml(const Board& me, bool hub, const std::string& members) {
  return "[league]\nname = \"Hub League\"\nkey = \"HL\"\n\n[board]\nname = \"" + me.Name +
         "\"\naddress = \"" + me.Address + "\"\nforward = " + (hub ? "true" : "false") +
         "\n\n[mailer]\noutbound = \"" + me.Outbound().string() + "\"\ninbound = \"" +
         me.Inbound().string() + "\"\n" + members;
}

RunResult RunLeague(const Board& b, const std::string& command, const std::string& now) {
  Launch l;
  l.Argv = {Bin("skarnleague").string(), command, b.Game().string()};
  l.Env = {{"SKARNOTH_NOW", now}};
  return Run(l);
}

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(fd);
  return ntohs(a.sin_port);
}

std::string BinkdConfig(const Board& me, int myPort, const std::vector<Link>& links) {
  std::string cfg = "domain league " + me.Outbound().string() + " 99\naddress " + me.Address +
                    "@league\nsysname \"" + me.Name +
                    "\"\nsysop \"Sysop\"\nlocation \"Test\"\nnodeinfo 115200,TCP,BINKP\niport " +
                    std::to_string(myPort) + "\nconlog 4\ninbound " + me.Inbound().string() +
                    "\ninbound-nonsecure " + (me.Root / "insecure").string() + "\ntemp-inbound " +
                    (me.Root / "partial").string() + "\npid-file " +
                    (me.Root / "binkd.pid").string() + "\n";
  for (const Link& l : links)
    cfg += "node " + l.To->Address + "@league 127.0.0.1:" + std::to_string(l.Port) + " sesame\n";
  for (const char* sub : {"outb", "inb", "insecure", "partial"})
    fs::create_directories(me.Root / sub);
  return cfg;
}

Mailer::Mailer(const fs::path& config) {
  Launch l;
  l.Argv = {kBinkd, "-s", config.string()};
  t_ = Terminal::Start(l);
  listening_ = t_->WaitFor("listen on", std::chrono::seconds(10));
}

Mailer::~Mailer() {
  ::kill(t_->Pid(), SIGTERM);
  (void)t_->WaitExit(std::chrono::seconds(10));
}

::testing::AssertionResult Poll(const Board& from, const Board& to) {
  Launch l;
  l.Argv = {kBinkd, "-p", "-P", to.Address + "@league", from.BinkdConfig().string()};
  const auto r = Run(l, std::chrono::seconds(30));
  if (r.Status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << from.Name << " polling " << to.Name << ": " << r.Output;
}

}  // namespace harness::league
