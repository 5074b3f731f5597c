// Main-menu B: Bellox's Bar. The bartender sells the next planet's coordinates, the Dabo tables
// give one try a day, two games trade small sums, and the restroom holds the Net-Wall.
#pragma once

#include "game/core/session.h"

namespace skarn {

// The bar's menu loop.
void BarMenu(Session& s);
// Buying the coordinates of the planet after the current one.
void AskBartender(Session& s);
// The day's one try at the Dabo tables.
void VisitDabo(Session& s);
// Two credits a question, five back for a right answer.
void PlayTrivia(Session& s);
// Ten credits a round, a hundred for the right digit.
void PlayNumberGuess(Session& s);
// The restroom's menu loop, with its hidden four-letter sequence.
void RestroomMenu(Session& s);
// One typed line appended to bathroom.dat.
void WriteNetWall(Session& s);
// bathroom.dat shown twenty lines a page.
void ReadNetWall(Session& s);

}  // namespace skarn
