// The game object's side of the network game: the server's snapshot and final scores, and a
// client applying what the server decided.
#include <algorithm>
#include <cmath>

#include "match/net/quor_net.h"
#include "match/run_game.h"
#include "world/food.h"
#include "world/float_convert.h"
#include "world/game_object.h"
#include "world/names.h"

namespace {

// The fighter's numbers that travel as they are: the server reads them, a client writes them.
struct FighterNumber {
  uint32_t SnapshotRecord::*record;
  int32_t CCharacter::*character;
};
constexpr FighterNumber kFighterNumbers[] = {
    {&SnapshotRecord::health, &CCharacter::m_health},
    {&SnapshotRecord::energy, &CCharacter::m_energy},
    {&SnapshotRecord::lives, &CCharacter::m_lives},
};

// A food kind minus 200, or NO_DROP for none.
uint32_t SnapshotDrop(int32_t droppedFood) {
  return droppedFood == NO_DROPPED_FOOD ? NO_DROP : static_cast<uint32_t>(droppedFood);
}

SnapshotRecord FighterRecord(uint32_t player, const CCharacter& ch) {
  SnapshotRecord r;
  r.player = player;
  for (const FighterNumber& n : kFighterNumbers) r.*n.record = static_cast<uint32_t>(ch.*n.character);
  r.x = static_cast<uint32_t>(TruncToInt32(ch.m_pos.x));
  r.y = static_cast<uint32_t>(TruncToInt32(ch.m_pos.y));
  r.status = ch.m_stateBits & 0x7Fu;
  r.frame = ch.m_frame;
  r.facing = ch.m_facing;
  const CollisionState& contact = ch.m_contact;
  r.soundFlagA = contact.hit != 0 && ch.m_soundFlagA;
  // A drop reports how the fighter's own death placed it; the contact may have changed since.
  const bool dropped = ch.m_droppedFood != NO_DROPPED_FOOD;
  r.drop = SnapshotDrop(ch.m_droppedFood);
  r.dropSide = dropped ? ch.m_dropSide != 0 : contact.impulseX > 0.0f;
  r.dropNear = dropped ? ch.m_dropNear != 0 : contact.blocked == 1;
  return r;
}

SnapshotRecord ScoreRecord(uint32_t player, const PlayerSlot& slot) {
  SnapshotRecord r;
  r.player = player;
  r.x = slot.m_kills;
  r.y = slot.m_deaths;
  r.health = slot.m_suicides;
  r.scores = 1;
  return r;
}

void ApplyScores(const SnapshotRecord& r, PlayerSlot& slot) {
  slot.m_kills = static_cast<uint8_t>(r.x);
  slot.m_deaths = static_cast<uint8_t>(r.y);
  slot.m_suicides = static_cast<uint8_t>(r.health);
}

void ApplyFighter(const SnapshotRecord& r, CCharacter& ch) {
  ch.m_pos.x = static_cast<float>(r.x);
  ch.m_pos.y = static_cast<float>(r.y);
  for (const FighterNumber& n : kFighterNumbers) ch.*n.character = static_cast<int32_t>(r.*n.record);
  ch.m_stateBits = r.status;
  if (r.frame < ch.GetNumFrames()) ch.SetAnimationRange(r.frame, r.frame);
  ch.m_facing = r.facing;
}

}  // namespace

void CGameObject::BuildSnapshotRecords() {
  const uint32_t count = m_net.MatchPlayers();
  for (uint32_t i = 0; i < count; ++i) {
    CCharacter* ch = m_players[i].m_character;
    if (!ch) continue;
    m_net.AddSnapshotRecord(FighterRecord(i, *ch));
    // A drop is reported once.
    ch->m_droppedFood = NO_DROPPED_FOOD;
  }
}

void CGameObject::SendFinalScores() {
  m_net.ClearSnapshot();
  const uint32_t count = m_net.MatchPlayers();
  for (uint32_t i = 0; i < count; ++i) {
    const PlayerSlot& slot = m_players[i];
    m_net.AddSnapshotRecord(ScoreRecord(i, slot));
    if (slot.m_character) slot.m_character->m_droppedFood = NO_DROPPED_FOOD;
  }
  m_net.SendSnapshotToAll();
  m_net.KeepFinalScores();
}

void CGameObject::TakeBackFinalScores() {
  const uint32_t count = m_net.MatchPlayers();
  const SnapshotRecord* records = m_net.FinalScores();
  for (uint32_t k = 0; k < m_net.FinalScoreCount(); ++k) {
    if (records[k].scores && records[k].player < count) ApplyScores(records[k], m_players[records[k].player]);
  }
}

void CGameObject::ApplyServerSnapshot() {
  const uint32_t count = m_net.MatchPlayers();
  const SnapshotRecord* records = m_net.ReceivedRecords();
  bool finalScores = false;
  for (uint32_t k = 0; k < m_net.ReceivedCount(); ++k) {
    const SnapshotRecord& r = records[k];
    if (r.player >= count) continue;
    PlayerSlot& slot = m_players[r.player];
    if (r.scores) {
      ApplyScores(r, slot);
      finalScores = true;
      continue;
    }
    CCharacter* ch = slot.m_character;
    if (!ch) continue;
    ApplyFighter(r, *ch);
    if (r.drop < NO_DROP) {
      // Placed by the same rule as on the server.
      const float x = static_cast<float>(r.x);
      const float dropX = FoodDropX(x, r.dropNear != 0, r.dropSide != 0);
      SpawnFoodItem(m_masterLists, m_level.m_foodItems, FIRST_FOOD_KIND + static_cast<int32_t>(r.drop), dropX,
                    static_cast<float>(r.y) - kFoodDropRise, ch);
    }
  }
  // The server sends scores only once it has decided: the client decides the match on them.
  if (finalScores && m_match.m_winner == -1) m_match.m_winner = CheckForWinner(MODE_SURVIVAL);
}
