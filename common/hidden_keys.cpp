#include "common/hidden_keys.h"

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
  // A letter given twice could never be typed in turn: the first of the two always matches.
  for (std::size_t i = 0; i < letters.size(); ++i)
    ok = ok && letters[i] >= 'A' && letters[i] <= 'Z' &&
         menuKeys.find(letters[i]) == std::string_view::npos && letters.find(letters[i]) == i;
  if (!ok)
    return keyword + " " + found->second + ": " + std::to_string(N) +
           " different letters that are no key of their menu (" + std::string(menuKeys) +
           ") are needed; the default stays";
  for (std::size_t i = 0; i < N; ++i) target[i] = letters[i];
  return {};
}

template <std::size_t N>
void Draw(char (&target)[N], std::string_view menuKeys, Random& rng) {
  std::string free;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (menuKeys.find(c) == std::string_view::npos) free.push_back(c);
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t at = static_cast<std::size_t>(rng.R(static_cast<int>(free.size())));
    target[i] = free[at];
    free.erase(at, 1);
  }
}

}  // namespace

HiddenKeys DrawHiddenKeys(Random& rng) {
  HiddenKeys keys;
  Draw(keys.Help, kHelpMenuKeys, rng);
  Draw(keys.Combat, kFightMenuKeys, rng);
  Draw(keys.Restroom, kRestroomKeys, rng);
  return keys;
}

std::string HiddenKeysSettings(const HiddenKeys& keys) {
  return "HELPKEYS " + std::string(keys.Help, 3) + "\nFIGHTKEYS " + std::string(keys.Combat, 3) +
         "\nRESTROOMKEYS " + std::string(keys.Restroom, 4) + "\n";
}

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
