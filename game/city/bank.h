// Main-menu U: Universal Savings.
#pragma once

#include "game/core/session.h"

namespace skarn {

// The menu loop, and its two transactions.
void BankMenu(Session& s);
void Deposit(Session& s);
void Withdraw(Session& s);

}  // namespace skarn
