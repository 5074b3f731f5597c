#include "game/session/login.h"

#include "common/users.h"
#include "game/core/creation.h"
#include "game/multinode/paging.h"

namespace skarn {

void Login(Session& s) {
  const std::string& first = s.Line.GetCaller().FirstName;
  const std::string& last = s.Line.GetCaller().LastName;
  if (s.Files.Exists(UsersFileName) && CountPlayers(s.Files) >= MaxPlayers) GameFull(s);
  const auto found = FindPlayerByName(s.Files, first, last);
  if (found) {
    s.CurrentPlayer = found->Record;
    s.CurrentRecordNumber = found->RecordNumber;
  } else {
    s.HoldsPageSlot = false;
    CreateCharacter(s);
    StoreNewCharacter(s);
  }
  AssignPageSlot(s);
  s.HoldsPageSlot = true;
  s.CurrentRecordNumber = SavePlayer(s.Files, s.CurrentRecordNumber, s.CurrentPlayer);
}

}  // namespace skarn
