// The game object's side of the network game: the server's snapshot and final scores, and a
// client applying what the server decided.
#include <algorithm>
#include <cmath>

#include "match/net/quor_net.h"
#include "world/food.h"
#include "world/game_object.h"
#include "world/names.h"

namespace {

uint32_t NetPlayers(const CGameObject& game) { return std::min(game.m_net.m_playerCount, MAX_NET_PLAYERS); }

}  // namespace

void CGameObject::BuildSnapshotRecords() {
  const uint32_t count = NetPlayers(*this);
  for (uint32_t i = 0; i < count; ++i) {
    CCharacter* ch = m_players[i].m_character;
    if (!ch) continue;
    const CollisionState& contact = ch->m_contact;
    const bool hit = contact.hit != 0;
    // A drop reports how the fighter's own death placed it; the contact may have changed since.
    const bool dropped = ch->m_droppedFood != NO_DROPPED_FOOD;
    const bool dropSide = dropped ? ch->m_dropSide != 0 : contact.impulseX > 0.0f;
    const bool dropNear = dropped ? ch->m_dropNear != 0 : contact.blocked == 1;
    m_net.AddSnapshotRecord(i, ch->m_droppedFood, static_cast<int32_t>(std::trunc(ch->m_pos.x)),
                            static_cast<int32_t>(std::trunc(ch->m_pos.y)), ch->m_health, ch->m_energy,
                            ch->m_stateBits & 0x7Fu, ch->m_frame, ch->m_facing, ch->m_lives, dropSide, dropNear,
                            hit && ch->m_soundFlagA, false, false);
    // A drop is reported once.
    ch->m_droppedFood = NO_DROPPED_FOOD;
  }
}

void CGameObject::SendFinalScores() {
  m_net.ClearSnapshot();
  const uint32_t count = NetPlayers(*this);
  for (uint32_t i = 0; i < count; ++i) {
    const PlayerSlot& slot = m_players[i];
    m_net.AddSnapshotRecord(i, 0, slot.m_kills, slot.m_deaths, slot.m_suicides, 0, 0, 0, 0, 0, false, false, false,
                            false, true);
    if (slot.m_character) slot.m_character->m_droppedFood = NO_DROPPED_FOOD;
  }
  m_net.SendSnapshotToAll();
  m_net.KeepFinalScores();
}

void CGameObject::ApplyServerSnapshot() {
  const uint32_t count = NetPlayers(*this);
  const SnapshotRecord* records = m_net.ReceivedRecords();
  for (uint32_t k = 0; k < m_net.ReceivedCount(); ++k) {
    const SnapshotRecord& r = records[k];
    if (r.player >= count) continue;
    PlayerSlot& slot = m_players[r.player];
    if (r.scores) {
      slot.m_kills = static_cast<uint8_t>(r.x);
      slot.m_deaths = static_cast<uint8_t>(r.y);
      slot.m_suicides = static_cast<uint8_t>(r.health);
      continue;
    }
    CCharacter* ch = slot.m_character;
    if (!ch) continue;
    const float x = static_cast<float>(r.x);
    const float y = static_cast<float>(r.y);
    ch->m_pos.x = x;
    ch->m_pos.y = y;
    ch->m_energy = static_cast<int32_t>(r.energy);
    ch->m_health = static_cast<int32_t>(r.health);
    ch->m_stateBits = r.status;
    if (r.frame < ch->GetNumFrames()) ch->SetAnimationRange(r.frame, r.frame);
    ch->m_facing = r.facing;
    ch->m_lives = static_cast<int32_t>(r.lives);
    if (InRange(r, &SnapshotRecord::drop)) {
      // Placed by the same rule as on the server.
      const float dropX = FoodDropX(x, r.dropNear != 0, r.dropSide != 0);
      SpawnFoodItem(m_masterLists, m_level.m_foodItems, FIRST_FOOD_KIND + static_cast<int32_t>(r.drop), dropX,
                    y - kFoodDropRise, ch);
    }
  }
}
