// Node presence and paging: the slot this node holds, pages between nodes, who is online.
#pragma once

#include "game/session/session.h"

namespace skarn {

// Takes the lowest free slot for this node (a full table is emptied first, with a message).
void AssignPageSlot(Session& s);
// Deletes this node's page and duel files, frees the slot, marks the player offline and saves.
void ReleasePageSlot(Session& s);
// Every menu calls this before it draws: shows a page that has arrived for this node.
void CheckIncomingPage(Session& s);
// Main-menu T.
void PageUser(Session& s);
// Main-menu O and the list at login.
void ListOnlinePlayers(Session& s);

}  // namespace skarn
