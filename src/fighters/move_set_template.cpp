#include "fighters/move_set_template.h"

#include <algorithm>

#include "fighters/kadrel.h"
#include "world/food.h"
#include "world/names.h"

void RaiseEvent(PlayerSlot* slot, uint32_t eventBit) {
  RaiseFighterEvent(CharacterOf(slot).m_machine, eventBit, slot);
}

void SetRange(PlayerSlot* slot, const AnimRange& range) {
  if (range.set) CharacterOf(slot).SetAnimationRange(range.first, range.last);
}

void CheckAirborne(PlayerSlot* slot) {
  CCharacter& ch = CharacterOf(slot);
  if (ch.m_contact.onGround) {
    ch.m_velocity[1] = 0.0f;
  } else {
    RaiseEvent(slot, CommandWord::kAirborne);
  }
}

void CheckHit(PlayerSlot* slot) {
  if (CharacterOf(slot).m_contact.hit) RaiseEvent(slot, CommandWord::kHit);
}

void CheckKilled(PlayerSlot* slot) {
  CCharacter& ch = CharacterOf(slot);
  if (!ch.m_contact.killed) return;
  // The hazard is the fighter's own doing: its death, whichever state takes it there, is one
  // suicide, counted when the death is.
  NoteOwnHarm(ch);
  RaiseEvent(slot, CommandWord::kKilled);
}

void FinishMove(PlayerSlot* slot) {
  const CCharacter& ch = CharacterOf(slot);
  if (!MoveFinished(ch)) return;
  RaiseEvent(slot, ch.m_contact.onGround ? CommandWord::kMoveFinished : CommandWord::kAirborne);
}

void ApplyKnockback(PlayerSlot* slot) {
  CCharacter& ch = CharacterOf(slot);
  const CollisionState& contact = ch.m_contact;
  if (!contact.hit && !contact.specialHit) return;
  ch.SetVelocity(ch.m_velocity[0] / 6.0f, ch.m_velocity[1] / 6.0f);
  ch.AddVelocity(contact.impulseX / 4.0f, contact.impulseY / 4.0f);
}

void CheckPickup(PlayerSlot* slot) {
  CCharacter& ch = CharacterOf(slot);
  // A fighter killed earlier in the same handler eats nothing: with health a dead body never
  // comes back and never leaves the match.
  if (!ch.m_contact.touchedFood || ch.m_expired) return;
  const int32_t kind = ch.m_contact.foodKind;
  if (kind == KIND_TACO_FOOD) {
    // The taco is tested first: a fighter whose favourite it is still gets hurt.
    ch.m_ateBadFood = 1;
    ch.m_health -= 35;
    ch.m_damagedBy = NO_ATTACKER;  // a bad food is nobody's kill
    if (ch.m_health <= 0) RaiseEvent(slot, CommandWord::kHit);
  } else if (kind == ch.m_favoriteFood) {
    ch.m_ateFavoriteFood = 1;
    ch.m_health = FULL_HEALTH;
    ch.m_energy = FULL_ENERGY;
  } else {
    ch.m_ateFood = 1;
    ch.m_health = std::min(ch.m_health + 30, FULL_HEALTH);
    ch.m_energy = std::min(ch.m_energy + 30, FULL_ENERGY);
  }
}

void PaySpecialCost(PlayerSlot* slot, uint32_t entry) {
  CCharacter& ch = CharacterOf(slot);
  const int32_t cost = ch.m_attacks[entry].energyCost;
  // The charge is the cost plus one; what energy cannot pay comes out of health.
  if (static_cast<uint32_t>(ch.m_energy) >= static_cast<uint32_t>(cost + 1)) {
    ch.m_energy -= cost + 1;
  } else {
    ch.m_health += ch.m_energy - cost + 1;
    if (ch.m_energy - cost + 1 < 0) NoteOwnHarm(ch);
    ch.m_energy = 0;
  }
}

void PayBestSpecialCost(PlayerSlot* slot) {
  CCharacter& ch = CharacterOf(slot);
  const int32_t cost = ch.m_attacks[StateId(FighterState::BestSpecialAttack)].energyCost;
  if (ch.m_energy >= FULL_ENERGY) {
    ch.m_energy -= cost;
  } else {
    // Below full energy what is left, less the cost, turns into health, uncapped.
    ch.m_health += ch.m_energy - cost;
    if (ch.m_energy < cost) NoteOwnHarm(ch);
    ch.m_energy = 0;
  }
}

void EndSpecialOnGround(PlayerSlot* slot) {
  if (CharacterOf(slot).m_health <= 0) {
    RaiseEvent(slot, CommandWord::kKilled);
  } else {
    RaiseEvent(slot, CommandWord::kMoveFinished);
  }
}

void HealWithEnergy(PlayerSlot* slot) {
  CCharacter& ch = CharacterOf(slot);
  if (ch.m_health >= FULL_HEALTH) return;
  const int32_t cost = ch.m_attacks[StateId(FighterState::SpecialAttack1)].energyCost;
  if (static_cast<uint32_t>(ch.m_energy) >= static_cast<uint32_t>(cost + 1)) {
    ch.m_health = std::min(ch.m_health + cost + 1, FULL_HEALTH);
    ch.m_energy -= cost + 1;
  } else if (ch.m_energy > 0) {
    ch.m_health = std::min(ch.m_health + ch.m_energy + 2, FULL_HEALTH);
    ch.m_energy = 0;
  } else {
    ch.m_health -= cost + 1;
    NoteOwnHarm(ch);
  }
}

void HopExecute(PlayerSlot* slot, float pushPerFrame) {
  CCharacter& ch = CharacterOf(slot);
  CheckKilled(slot);
  CheckHit(slot);
  CheckPickup(slot);
  ch.m_forceX += Forward(ch, pushPerFrame);
  if (MoveFinished(ch)) EndSpecialOnGround(slot);
}

void DieAndDropFood(PlayerSlot* slot, const AnimRange& deadRange) {
  CCharacter& ch = CharacterOf(slot);
  const int32_t food = platform::Rand() % 16;
  SetRange(slot, deadRange);
  ch.m_expired = 1;
  ch.m_health = 0;
  ch.m_droppedFood = food;

  ch.m_dropNear = ch.m_contact.blocked != 0 ? 1 : 0;
  ch.m_dropSide = ch.m_contact.impulseX > 0.0f ? 1 : 0;
  const float x = FoodDropX(ch.m_pos.x, ch.m_dropNear != 0, ch.m_dropSide != 0);
  // Without the food kinds no item is dropped; the death goes on.
  SpawnFood(FIRST_FOOD_KIND + food, x, ch.m_pos.y - kFoodDropRise, &ch);

  ch.m_deathTime = timeGetTime();
  slot->m_deaths += 1;
  ch.m_lives -= 1;
  // One death, one credit: the match frame turns the last attacker into a kill.
  if (HarmedItself(ch)) {
    slot->m_suicides += 1;
    slot->m_lastAttacker = PlayerSlot::kNoAttacker;
  } else {
    slot->m_lastAttacker = ch.m_damagedBy;
  }
}

void SettleDeath(PlayerSlot* slot) {
  if (!slot->m_character) return;
  CCharacter& ch = CharacterOf(slot);
  FighterStateMachine& machine = ch.m_machine;
  if (ch.m_health > 0 || !machine.HasCurrentState()) return;
  const FighterState state = machine.CurrentState();
  if (state == FighterState::Dead) return;
  // A special bought with the last of the health ends with its animation, as a suicide.
  if (IsSpecialAttack(state) && HarmedItself(ch) && !MoveFinished(ch)) return;
  machine.EnterDead(slot);
}

void KeepDeadBodyAtZero(PlayerSlot* slot) {
  if (!slot->m_character) return;
  CCharacter& ch = CharacterOf(slot);
  if (ch.m_machine.HasCurrentState() && ch.m_machine.CurrentState() == FighterState::Dead) ch.m_health = 0;
}

bool IsDeadBody(const CCharacter& ch) {
  if (ch.m_machine.HasCurrentState()) return ch.m_machine.CurrentState() == FighterState::Dead;
  return ch.m_expired && ch.m_health == 0;
}

void ForgetSharedMoves() { KadrelBestHold() = KadrelHold{}; }

bool RespawnIfDue(PlayerSlot* slot) {
  CCharacter& ch = CharacterOf(slot);
  if (!IsDeadBody(ch) || ch.m_health != 0 || !Over(ch.m_deathTime, kRespawnDelayMs) || ch.m_lives <= 0) return false;
  ch.m_expired = 0;
  ch.m_health = FULL_HEALTH;
  ch.m_energy = FULL_ENERGY;
  ch.m_damagedBy = NO_ATTACKER;
  RaiseEvent(slot, CommandWord::kRespawn);
  return true;
}

namespace {

PlayerSlot* AsSlot(void* context) { return static_cast<PlayerSlot*>(context); }

}  // namespace

bool IsMoveFinished(void* slot) { return MoveFinished(CharacterOf(AsSlot(slot))); }

bool IsOnGround(void* slot) { return CharacterOf(AsSlot(slot)).m_contact.onGround != 0; }

bool ParryGuard(void* slot) { return CharacterOf(AsSlot(slot)).m_health != 1; }

bool BestSpecialAttackGuard(void* slot) {
  return CharacterOf(AsSlot(slot)).m_health <= 100 && IsSpecialPressed(slot);
}

bool WalkToAerialGuard(void* slot) { return IsUpPressed(slot) || !IsOnGround(slot); }

bool SpecialAttack2ToWalkGuard(void* slot) { return IsMoveFinished(slot) && IsDirectionPressed(slot); }
