// The message base as players meet it: the mail menu (the lodge's and, aboard, the ship
// computer's M), the new-private-mail test, and the automatic messages other parts post.
#pragma once

#include <string_view>
#include <vector>

#include "game/core/session.h"

namespace skarn {

// Reading and writing mail until Q. Shows screen "s" aboard the starship, "g" elsewhere; the read
// counters and MailWaiting change in the current player's record in memory.
void MailMenu(Session& s);

// Sets MailWaiting when a message above LastPrivateRead is addressed to the player's alias.
void CheckMailbox(Session& s);

// Files a private message from "AUTO-MESSAGE" for another player (an attack's outcome). Shows
// nothing to the player whose deed it reports.
void PostAutoMessage(Session& s, std::string_view recipientAlias, std::string_view subject,
                     const std::vector<std::string>& body);

}  // namespace skarn
