/*
 * Runs the slot's character for one frame; forces are zeroed first, so only those the state
 * machine sets reach velocity.
 */
#include "world/character.h"
#include "world/player_slot.h"

void PlayerSlot::UpdateCharacter(uint32_t dtMs) {
  CCharacter* c = m_character;
  if (!c) return;
  c->m_forceX = 0.0f;
  c->m_forceY = 0.0f;
  if (c->m_machine.m_initialized) c->m_machine.Update(this);
  c->m_timer += static_cast<int32_t>(dtMs);
  c->AddVelocity(c->m_forceX, c->m_forceY);
  c->AddVelocity(c->m_pushX, 0.0f);
  c->Update(dtMs);
  c->m_pushX = 0.0f;
}
