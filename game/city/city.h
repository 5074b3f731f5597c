// The city: the locations the main menu leads to, and the fights of the street.
#pragma once

#include <cstdint>
#include <optional>

#include "common/records.h"
#include "game/core/combat.h"
#include "game/core/session.h"

namespace skarn {

// Main-menu A: the offer, and the fight when it is taken.
void OfferStreetFight(Session& s);
// The offer alone: spends a fight of the day when one is shown; the opponent when accepted.
std::optional<MonsterRecord> StreetFightOffer(Session& s);
// An opponent of the current planet's tier from monsters.dat (boarders are drawn the same way).
MonsterRecord DrawStreetOpponent(Session& s);

// Main-menu M: the medical centre, and its two treatments.
void MedicalCentreMenu(Session& s);
void HealFully(Session& s);
void HealPartly(Session& s);

// Main-menu U: Universal Savings, and its two transactions.
void BankMenu(Session& s);
void Deposit(Session& s);
void Withdraw(Session& s);

// Main-menu W: Weapons World.
void WeaponShopMenu(Session& s);
void ListWeapons(Session& s);
void BuyWeapon(Session& s);
void SellWeapon(Session& s);

// Main-menu K: the armour shop.
void ArmourShopMenu(Session& s);
void ListArmour(Session& s);
void BuyArmour(Session& s);
void SellArmour(Session& s);

// Main-menu G: Griedo's Restaurant, and its services.
void RestaurantMenu(Session& s);
void RequestAdvancement(Session& s);
void ChangeAlias(Session& s);
void RenameShip(Session& s);
void TakeOddJob(Session& s);
void OrderMeal(Session& s);
// The triple-confirmed start over; the creation dialogue runs on the player's own record.
void ResetCharacter(Session& s);

// Experience a player of `level` needs to advance: (level + 1)^2 * 250.
[[nodiscard]] std::int32_t ExperienceNeeded(int level);
// Hitpoints a level brings, by Vitality.
[[nodiscard]] int HitpointsPerLevel(int vitality);

// Main-menu Y: the character's status screen.
void ShowStatus(Session& s);

}  // namespace skarn
