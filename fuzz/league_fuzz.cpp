// The league's readers of other boards' bytes: a packet as it arrives (unsigned bytes, and the
// same bytes signed with a member's secret so the reader goes past the signature), the import of
// such a packet into a game, the league file and the league's state file. The first byte says
// which. What is read and written again reads the same.
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/league_config.h"
#include "common/league_state.h"
#include "fuzz/support/fuzz_dir.h"
#include "league/league.h"
#include "league/mailer.h"
#include "league/packet.h"
#include "league/signature.h"

namespace {

namespace fs = std::filesystem;
using namespace skarn::league;

const FtnAddress kHere{99, 1, 2};
const FtnAddress kMember{99, 1, 1};
const std::string kSecret = "the fuzzer's shared secret";

std::optional<std::string> SecretFor(const FtnAddress& a) {
  if (a == kMember) return kSecret;
  return std::nullopt;
}

// Signs the bytes as a member would, so the parser behind the signature is reached.
std::string Signed(std::string_view body) {
  std::string bytes(body);
  return bytes + "sig " + SignatureOf(kSecret, bytes) + "\n";
}

void Check(const DecodedPacket& d) {
  if (!d.Value) {
    fuzz::Require(d.Why != Refusal::None, "a packet not read says why");
    return;
  }
  const DecodedPacket again = DecodePacket(EncodePacket(*d.Value, kSecret), SecretFor);
  fuzz::Require(again.Value && *again.Value == *d.Value, "a packet written again reads the same");
}

void RawPacket(std::string_view bytes) { Check(DecodePacket(bytes, SecretFor)); }

void SignedPacket(std::string_view body) { Check(DecodePacket(Signed(body), SecretFor)); }

LeagueConfig Config(const fs::path& root) {
  LeagueConfig c;
  c.LeagueKey = "TL";
  c.BoardName = "Here";
  c.BoardAddress = kHere;
  c.Forward = true;
  c.Outbound = root / "league-outb";
  c.OutboundZone = 99;
  c.Inbound = root / "league-inb";
  c.Refused = root / "league-refused";
  c.Members = {{"There", kMember, kSecret, std::nullopt},
               {"Far", {99, 1, 3}, kSecret, std::nullopt}};
  return c;
}

void Import(std::string_view body) {
  auto& scratch = fuzz::ScratchDir::Get();
  scratch.Clear();
  const LeagueConfig c = Config(scratch.Path());
  for (const fs::path& p : {c.Outbound, c.Inbound, c.Refused}) fs::remove_all(p);
  fs::create_directories(c.Inbound);
  fuzz::WriteFileBytes(c.Inbound / "00000001.slp", Signed(body));
  const auto when = skarn::MakeDateTime(2027, 1, 5, 23, 0);
  (void)skarn::league::Import(scratch.Dir(), c, when);
  fuzz::Require(InboundPackets(c.Inbound).empty(), "an import takes or refuses every packet");
  const LeagueState st = LoadState(scratch.Dir());
  fuzz::Require(FormatState(ParseState(FormatState(st))) == FormatState(st),
                "the state written again reads the same");
}

void LeagueFile(std::string_view text) {
  const ConfigResult r = ParseLeagueConfig(text, "league.toml");
  fuzz::Require(r.Config.has_value() == r.Errors.empty(), "a league file reads or says why not");
}

void StateFile(std::string_view bytes) {
  const std::string once = FormatState(ParseState(bytes));
  fuzz::Require(FormatState(ParseState(once)) == once, "the state written again reads the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PickReader(data, size, {RawPacket, SignedPacket, Import, LeagueFile, StateFile});
  return 0;
}
