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

PlayerScores TableRow(const SnapshotRecord& r) {
  return {static_cast<uint8_t>(r.x), static_cast<uint8_t>(r.y), static_cast<uint8_t>(r.health)};
}

void SetScores(const PlayerScores& scores, PlayerSlot& slot) {
  slot.m_kills = scores.kills;
  slot.m_deaths = scores.deaths;
  slot.m_suicides = scores.suicides;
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
    if (records[k].scores && records[k].player < count) SetScores(TableRow(records[k]), m_players[records[k].player]);
  }
}

void CGameObject::ApplyServerSnapshot() {
  const uint32_t count = m_net.MatchPlayers();
  const SnapshotRecord* records = m_net.ReceivedRecords();
  const uint32_t received = m_net.ReceivedCount();
  // Message by message: a final score table is the score records of one message, judged against
  // the fighters as the snapshots before it showed them.
  for (uint32_t first = 0, size = 0; first < received; first += size) {
    size = std::clamp<uint32_t>(records[first].count, 1, received - first);
    bool table = false;
    for (uint32_t k = first; k < first + size; ++k) {
      const SnapshotRecord& r = records[k];
      table = table || r.scores != 0;
      if (r.scores || r.player >= count) continue;
      CCharacter* ch = m_players[r.player].m_character;
      if (!ch) continue;
      ApplyFighter(r, *ch);
      m_match.m_fightersShown = true;
      if (r.drop < NO_DROP) {
        // Placed by the same rule as on the server.
        const float x = static_cast<float>(r.x);
        const float dropX = FoodDropX(x, r.dropNear != 0, r.dropSide != 0);
        SpawnFoodItem(m_masterLists, m_level.m_foodItems, FIRST_FOOD_KIND + static_cast<int32_t>(r.drop), dropX,
                      static_cast<float>(r.y) - kFoodDropRise, ch);
      }
    }
    if (table) TakeFinalScores(records + first, size);
  }
}

void CGameObject::TakeFinalScores(const SnapshotRecord* records, uint32_t count) {
  // A repeat, or a table that came after the decision, changes nothing.
  if (m_match.m_winner >= 0 || !m_match.m_fightersShown) return;
  const uint32_t players = m_net.MatchPlayers();
  PlayerScores table[kMaxMatchPlayers];
  for (uint32_t i = 0; i < players; ++i) table[i] = ScoresOf(m_players[i]);
  for (uint32_t k = 0; k < count; ++k) {
    if (records[k].scores && records[k].player < players) table[records[k].player] = TableRow(records[k]);
  }
  // The server sends its table once it has decided, and decides by the same rule.
  const int32_t winner = WinnerOn(table, true);
  if (winner < 0) return;
  for (uint32_t i = 0; i < players; ++i) SetScores(table[i], m_players[i]);
  m_match.m_winner = winner;
}
