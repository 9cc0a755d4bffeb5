// The computer players' step of the match frame, on the machine that runs the match.
#include "world/game_object.h"

void CGameObject::UpdateComputerPlayers() {
  for (uint32_t k = 0; k < m_numBots && k < std::size(m_ai); ++k) {
    m_ai[k].Update(m_elapsedMs);
    m_ai[k].m_playerCount = m_net.PlayerCount();
  }
}
