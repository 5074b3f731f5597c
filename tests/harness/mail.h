// The walk to the lodge's mailbox and the writing of a message, as the mail tests take it.
#pragma once

#include <string>

#include "tests/harness/game.h"

namespace gametest {

// From the main menu to the lodge's mailbox.
inline void OpenMailbox(Terminal& t, const std::string& box) {
  t.Send("l");
  ASSERT_TRUE(t.WaitFor("Rent a room and leave the game"));
  t.Send("m");
  ASSERT_TRUE(t.WaitFor("You mail box is : " + box));
}

// From the mailbox back to the main menu.
inline void LeaveMailbox(Terminal& t) {
  t.Send("q");
  ASSERT_TRUE(t.WaitFor("Rent a room and leave the game"));
  t.Send("q");
  ASSERT_TRUE(t.WaitFor("THE CITY"));
}

// From the mailbox to the body of a new message, its header shown.
inline void StartMessage(Terminal& t, bool isPrivate, const std::string& to,
                         const std::string& subject) {
  t.Send("w");
  ASSERT_TRUE(t.WaitFor("Is this message private? [Y/N] :"));
  t.Send(isPrivate ? "y" : "n");
  if (isPrivate) {
    ASSERT_TRUE(t.WaitFor("Message To : "));
    t.Type(to + "\r");
  }
  ASSERT_TRUE(t.WaitFor("Subject    : "));
  t.Type(subject + "\r");
  ASSERT_TRUE(t.WaitFor("Message Status : "));
}

inline void SaveMessage(Terminal& t, const std::string& body, const std::string& saved) {
  t.Type(body + "\r\r");
  ASSERT_TRUE(t.WaitFor("(C)ontinue, (A)bort, (S)ave :"));
  t.Send("s");
  ASSERT_TRUE(t.WaitFor(saved));
  ASSERT_TRUE(t.WaitFor("[PAUSE]"));
  t.Send(" ");
  ASSERT_TRUE(t.WaitFor("You mail box is : "));
}

}  // namespace gametest
