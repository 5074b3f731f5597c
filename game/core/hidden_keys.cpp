#include "game/core/hidden_keys.h"

#include <cctype>

namespace skarn {
namespace {

template <std::size_t N>
std::string Take(char (&target)[N], const std::map<std::string, std::string>& settings,
                 const std::string& keyword, std::string_view menuKeys) {
  const auto found = settings.find(keyword);
  if (found == settings.end()) return {};
  std::string letters;
  for (char c : found->second)
    if (c != ' ') letters.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  bool ok = letters.size() == N;
  for (char c : letters)
    ok = ok && c >= 'A' && c <= 'Z' && menuKeys.find(c) == std::string_view::npos;
  if (!ok)
    return keyword + " " + found->second + ": " + std::to_string(N) +
           " letters that are no key of their menu (" + std::string(menuKeys) +
           ") are needed; the default stays";
  for (std::size_t i = 0; i < N; ++i) target[i] = letters[i];
  return {};
}

}  // namespace

std::string ApplyHiddenKeys(HiddenKeys& keys, const std::map<std::string, std::string>& settings) {
  std::string messages;
  for (const std::string& m : {Take(keys.Help, settings, "HELPKEYS", kHelpMenuKeys),
                               Take(keys.Combat, settings, "FIGHTKEYS", kFightMenuKeys),
                               Take(keys.Restroom, settings, "RESTROOMKEYS", kRestroomKeys)}) {
    if (m.empty()) continue;
    if (!messages.empty()) messages += "; ";
    messages += m;
  }
  return messages;
}

}  // namespace skarn
