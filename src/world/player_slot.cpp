/*
 * Empties a slot's input, lobby record, scores and fighter choice; lives go back to 1.
 */
#include "world/player_slot.h"

void PlayerSlot::Reset() {
  m_held = CommandWord();
  m_pressed = CommandWord();
  m_state = PlayerState();
  m_index = 0;
  m_joinTime = 0;
  m_deaths = m_kills = m_suicides = 0;
  m_wins = m_losses = m_ties = 0;
  m_lives = 1;
  m_lastAttacker = kNoAttacker;
  m_fighterId = kEmptyFighter;
}
