// Node presence and paging: the slot this node holds, pages between nodes, who is online.
#pragma once

#include "game/core/session.h"

namespace skarn {

// Takes the lowest free slot for this node (a full table is emptied first, with a message).
void AssignPageSlot(Session& s);
// Deletes this node's page and duel files, frees the slot and marks the player offline (in
// memory: the exit routine saves, then lets the slot's hold go).
void ReleasePageSlot(Session& s);
// Shows a page that has arrived for this node; the program installs it as the session's
// ShowIncomingPage, which every menu calls before it draws.
void ShowIncomingPage(Session& s);
// Main-menu T.
void PageUser(Session& s);
// Main-menu O and the list at login.
void ListOnlinePlayers(Session& s);

}  // namespace skarn
