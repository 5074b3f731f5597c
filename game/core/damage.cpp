/*
 * Shows a non-empty message to the caller and passes it to LogForSysop when one is set.
 */
#include "game/core/damage.h"

#include "common/console.h"

namespace skarn {

void ReportDamage(Session& s, const std::string& message) {
  if (message.empty()) return;
  SayLines(s.Line, 12, {message});
  if (s.LogForSysop) s.LogForSysop(message);
}

}  // namespace skarn
