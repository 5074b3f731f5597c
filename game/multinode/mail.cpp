#include "game/multinode/mail.h"

#include "common/console.h"

namespace skarn {

void PostAutoMessage(Session& s, std::string_view recipientAlias, std::string_view subject,
                     const std::vector<std::string>& body) {
  int number = 1;
  s.Files.Update("messages.dat", [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
    if (old) {
      const auto lines = SplitLines(*old);
      number = std::stoi(lines.at(0)) + 1;
      return std::to_string(number) + "\r\n" + (lines.at(1) == "0" ? "1" : lines.at(1)) + "\r\n";
    }
    return std::string("1\r\n1\r\n");
  });
  std::vector<std::string> lines{std::to_string(number), "R",
                                 std::to_string(s.Today.Month) + "/" + std::to_string(s.Today.Day) +
                                     "/" + std::to_string(s.Today.Year % 100),
                                 UpperCase(recipientAlias), "AUTO-MESSAGE", std::string(subject)};
  lines.insert(lines.end(), body.begin(), body.end());
  s.Files.ReplaceFile(std::to_string(number) + ".msg", JoinLines(lines));
}

}  // namespace skarn
