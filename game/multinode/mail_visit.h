// What one visit of the mail menu keeps between its screens, and the steps that share it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/messages.h"
#include "game/core/session.h"

namespace skarn {

struct MailVisit {
  Session& S;
  std::string CallerName;  // the alias upper-cased once on entry
  // The index as read when the menu was last drawn.
  std::int32_t Highest = 0;
  std::int32_t Lowest = 0;
  // Where a scan stops: the highest number at the draw, raised by this visit's own saves.
  std::int32_t ScanEnd = 0;
  bool AnyShown = false;  // the current scan has shown a message
  bool JumpMode = false;  // a number was typed at the reading prompt since the draw
  bool PublicMode = false;
};

// The three header rows and the rule, as both the writer and the reader see them.
void ShowMessageHeader(door::Door& line, const Message& m);

// Writes one message: a new one (asked whether private) or, with `replyTo`, a private reply.
void ComposeMessage(MailVisit& v, const std::optional<std::string>& replyTo);

// Menu key R: private mail or public messages, then the scan.
void ChooseReadingMode(MailVisit& v);

}  // namespace skarn
