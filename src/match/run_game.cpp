#include "match/run_game.h"

#include <algorithm>

#include "engine/font.h"
#include "fighters/fighter_state_machine.h"
#include "fighters/move_set_template.h"
#include "match/menus/menu.h"
#include "platform/clock.h"
#include "world/character.h"
#include "world/collision.h"
#include "world/game_object.h"

namespace {

constexpr uint32_t kNoLastAttacker = PlayerSlot::kNoAttacker;
constexpr int32_t kCountdownTwoMs = 2000;
constexpr int32_t kCountdownOneMs = 3000;
constexpr int kFightSound = 0;
constexpr float kOutOfLevelMargin = 200.0f;
constexpr int32_t kOutOfLevelHealthLoss = 1000;
constexpr int8_t kWatchScrollStep = 2;
enum ScrollDirection { kScrollLeft = 0, kScrollRight = 1, kScrollUp = 2, kScrollDown = 3 };

uint32_t ModeOf(const PlayerSlot& slot0) { return slot0.m_state.mode; }

}  // namespace

WinAnnouncement WinAnnouncementFor(int32_t fighterType) {
  const FighterFacts* facts = FindFighter(static_cast<uint32_t>(fighterType));
  if (!facts) return {nullptr, -1};
  return {facts->winText, facts->winSoundSlot};
}

uint32_t SlowMotionStep(int32_t remainingMs, uint32_t dt) {
  const uint32_t r = static_cast<uint32_t>(remainingMs);
  return static_cast<uint32_t>(static_cast<double>(r * r * dt) * 2.5e-7);
}

void CGameObject::CreditKills(uint32_t) {
  const uint32_t mode = ModeOf(m_players[0]);
  if (mode >= 2 && mode <= 4) return;
  const uint32_t n = m_net.MatchPlayers();
  for (uint8_t i = 0; i < n; ++i) {
    PlayerSlot& slot = m_players[i];
    // Nobody runs out of lives in a kill race.
    if (mode == MODE_SERIAL_KILLER && slot.m_character) slot.m_character->m_lives = 1;
    const int32_t attacker = slot.m_lastAttacker;
    if (attacker == static_cast<int32_t>(kNoLastAttacker)) continue;
    // A death by the fighter's own doing was counted a suicide when it died; never a kill.
    if (attacker != static_cast<int32_t>(i) && attacker >= 0 && attacker < static_cast<int32_t>(std::size(m_players))) {
      m_players[attacker].m_kills += 1;
    }
    slot.m_lastAttacker = kNoLastAttacker;
  }
}

PlayerScores ScoresOf(const PlayerSlot& slot) { return {slot.m_kills, slot.m_deaths, slot.m_suicides}; }

bool LiesOut(const CCharacter& fighter) { return fighter.m_lives == 0 && fighter.m_health == 0; }

bool CountedOut(const PlayerScores& scores, int32_t startLives) {
  return static_cast<int32_t>(scores.deaths) >= startLives;
}

int32_t CGameObject::CheckForWinner(uint32_t) {
  PlayerScores own[kMaxMatchPlayers];
  for (uint32_t i = 0; i < m_net.MatchPlayers(); ++i) own[i] = ScoresOf(m_players[i]);
  return WinnerOn(own, false);
}

int32_t CGameObject::WinnerOn(const PlayerScores* scores, bool finalTable) const {
  const uint32_t mode = ModeOf(m_players[0]);
  const uint32_t n = m_net.MatchPlayers();
  if (mode == MODE_SERIAL_KILLER) {
    for (uint32_t i = 0; i < n; ++i) {
      const int64_t kills = static_cast<int8_t>(scores[i].kills);
      if (kills >= static_cast<int64_t>(m_match.m_killLimit)) return static_cast<int32_t>(i);
    }
    // A lone player (a hosted match nobody joined) plays on.
    return n == 0 ? 0 : -1;
  }
  if (mode >= 2 && mode <= 4) return n == 0 ? 0 : -1;
  // The server's fighters are the match; a client's show what the last snapshot did (lives modulo
  // 8), and a table sent again from an earlier match may count out a player still in this one.
  int32_t alive = 0;
  int32_t last = -1;
  for (uint32_t i = 0; i < n; ++i) {
    const CCharacter* ch = m_players[i].m_character;
    const bool out = (!ch || LiesOut(*ch)) && (!finalTable || CountedOut(scores[i], m_players[i].m_lives));
    if (out) continue;
    ++alive;
    last = static_cast<int32_t>(i);
  }
  if (alive == 0) return 0;
  return alive == 1 ? last : -1;
}

void CGameObject::ApplyPhysics() { ApplyPhysicsPass(m_physics, m_level, m_players, m_net.MatchPlayers(), m_elapsedMs); }

void CGameObject::DoCollisions() { DoCollisionPass(m_physics, m_level, m_players, m_net.MatchPlayers()); }

void CGameObject::CollideCharacters() { ::CollideCharacters(m_players, m_net.MatchPlayers()); }

namespace {

// The start countdown: the digit for this frame, the "fight" call at 4000 ms, and a frozen world.
void RunCountdown(CGameObject& game) {
  if (game.m_match.m_countdownMs >= COUNTDOWN_MS) return;
  const int32_t c = game.m_match.m_countdownMs;
  const int32_t t = c + static_cast<int32_t>(game.m_elapsedMs);
  if (c == 0) game.m_match.m_countdownDigit = 3;
  if (c < kCountdownTwoMs && t >= kCountdownTwoMs) game.m_match.m_countdownDigit = 2;
  if (c < kCountdownOneMs && t >= kCountdownOneMs) game.m_match.m_countdownDigit = 1;
  if (t >= COUNTDOWN_MS) {
    if (CSound* fight = game.m_announcerSounds[kFightSound]) fight->Play();
    game.m_match.m_countdownDigit = 0;
  }
  game.m_match.m_countdownMs = t;
  game.m_elapsedMs = 0;
}

// A fighter put back into the level starts there still: the speed it left with would carry it
// through the floor under the spawn point and out again.
void PutBackAtSpawn(const CLevel& level, CCharacter& ch) {
  const Vec3 spawn = level.GetRandomSpawnLocation(ch.m_kind);
  ch.PlaceStill(spawn.x, spawn.y, spawn.z);
  ch.m_pushX = 0.0f;
}

// A fighter outside the level is put back at a spawn point and loses 1000 health and its life,
// from whatever state it is in, to nobody's credit. A dead body that falls out is only put back:
// it keeps health 0 so that it still comes back to life.
void ApplyOutOfLevelRule(CLevel& level, PlayerSlot& slot) {
  CCharacter& ch = *slot.m_character;
  const float x = ch.m_pos.x;
  const float y = ch.m_pos.y;
  const bool outside = y > static_cast<float>(level.m_height) + kOutOfLevelMargin ||
                       y < -static_cast<float>(ch.m_cellHeight) ||
                       x > static_cast<float>(level.m_width) + kOutOfLevelMargin ||
                       x < -static_cast<float>(ch.m_cellWidth);
  if (!outside) return;
  PutBackAtSpawn(level, ch);
  if (IsDeadBody(ch)) return;
  ch.m_health -= kOutOfLevelHealthLoss;
  ch.m_damagedBy = NO_ATTACKER;
  ch.m_machine.EnterDead(&slot);
}

}  // namespace

void CGameObject::RunGame() {
  RunCountdown(*this);
  CreditKills(MODE_SURVIVAL);
  const uint32_t count = m_net.MatchPlayers();
  for (uint32_t i = 0; i < count; ++i) {
    if (m_players[i].m_character) m_players[i].m_character->SetPlayerIndex(i);
  }

  // A client's match is decided when the server's final scores arrive (ApplyServerSnapshot).
  if (m_match.m_winner == -1 && m_net.Role() != ROLE_CLIENT) m_match.m_winner = CheckForWinner(MODE_SURVIVAL);
  if (m_match.m_winner >= 0) {
    if (!m_match.m_matchOver) {
      m_match.m_matchOver = 1;
      m_menu.reset();
      if (m_net.Role() == ROLE_SERVER) SendFinalScores();
      m_screenState = SCREEN_GAME;
    }
    m_match.m_slowMotionMs = std::max(m_match.m_slowMotionMs - static_cast<int32_t>(m_elapsedMs), 0);
    m_elapsedMs = SlowMotionStep(m_match.m_slowMotionMs, m_elapsedMs);
    if (m_match.m_slowMotionMs == 0 && m_screenState == SCREEN_GAME) {
      OpenResultScreen();
      return;
    }
  }

  ReadLocalInput();
  m_net.UpdateGame();
  const uint32_t local = m_net.LocalIndex() % std::size(m_players);
  PlayerSlot& localSlot = m_players[local];
  if (localSlot.m_pressed.Has1(CommandWord::kSwitchScreenMode) && m_net.IsSinglePlayer()) SwitchScreenModes();
  if (localSlot.m_pressed.Has0(CommandWord::kMenu)) OpenPauseMenu();

  UpdateWorld();

  if (m_net.Role() == ROLE_CLIENT) {
    ApplyServerSnapshot();
    for (uint32_t i = 0; i < count; ++i) {
      CCharacter* ch = m_players[i].m_character;
      if (!ch) continue;
      ch->m_timer += static_cast<int32_t>(m_elapsedMs);
      ch->m_expired = ch->m_health <= 0 ? 1 : 0;
    }
  }
  if (m_net.Role() == ROLE_SERVER) {
    UpdateComputerPlayers();
    for (uint32_t i = 0; i < count; ++i) {
      PlayerSlot& slot = m_players[i];
      CCharacter* ch = slot.m_character;
      if (!ch) continue;
      ApplyOutOfLevelRule(m_level, slot);
      slot.UpdateCharacter(m_elapsedMs);
      if (RespawnIfDue(&slot)) PutBackAtSpawn(m_level, *ch);
    }
  }

  for (uint32_t i = 0; i < count; ++i) UpdateCharacterSpecials(m_players[i].m_character);
  UpdateSound();
  for (uint32_t i = 0; i < count; ++i) {
    CCharacter* ch = m_players[i].m_character;
    if (!ch) continue;
    const FighterState state = ch->m_machine.CurrentState();
    if (state == FighterState::Stand || state == FighterState::Walk) std::fill(std::begin(ch->m_soundArmed), std::end(ch->m_soundArmed), 1);
  }

  if (m_match.m_countdownMs >= COUNTDOWN_MS) {
    ApplyPhysics();
    DoCollisions();
  }

  if (CCharacter* me = localSlot.m_character) {
    if (LiesOut(*me) && me->m_expired) {
      // Out of the match: the player looks around with the arrow keys.
      m_camera.m_scrollStep = kWatchScrollStep;
      const CommandWord& held = localSlot.m_held;
      if (held.Has0(CommandWord::kUp)) {
        m_camera.Scroll(kScrollUp, nullptr);
      } else if (held.Has0(CommandWord::kDown)) {
        m_camera.Scroll(kScrollDown, nullptr);
      } else if (held.Has0(CommandWord::kLeft)) {
        m_camera.Scroll(kScrollLeft, nullptr);
      } else if (held.Has0(CommandWord::kRight)) {
        m_camera.Scroll(kScrollRight, nullptr);
      }
    } else {
      BoundingRect rect;
      me->GetBoundingRect(rect);
      m_camera.Follow(&rect);
    }
  }
  ScrollBackground();
  UpdateParallax();
  m_hud.Update(m_elapsedMs);
}

void CGameObject::OpenPauseMenu() {
  m_menu = std::make_unique<Menu>(m_device, 2);
  m_screenState = SCREEN_GAME_MENU;
}

void CGameObject::OpenResultScreen() {
  m_menu = std::make_unique<Menu>(m_device, 4);
  Menu& result = *m_menu;
  const PlayerSlot& winnerSlot = m_players[m_match.m_winner];
  const WinAnnouncement win = winnerSlot.m_character ? WinAnnouncementFor(winnerSlot.m_character->m_kind)
                                                     : WinAnnouncement{nullptr, -1};
  if (win.text) {
    constexpr uint8_t kMessageSize = 40;
    result.SetMessage(win.text, 400 - static_cast<int32_t>(GetTextHalfWidth(win.text, kMessageSize)), 100,
                      kMessageSize);
    if (CSound* sound = m_announcerSounds[win.soundSlot]) sound->Play();
  }
  result.m_stats[1] = m_match.m_winner;
  result.m_stats[2] = static_cast<int32_t>(m_net.LocalIndex());
  // The server's own table shows the final scores it sent at the decision: a death in the slow
  // motion after it counts on neither table.
  if (m_net.Role() == ROLE_SERVER) TakeBackFinalScores();
  // The table has eight rows, the most players a match holds.
  const uint32_t n = m_net.MatchPlayers();
  result.m_rowCount = static_cast<int8_t>(n);
  for (uint32_t i = 0; i < n; ++i) {
    const PlayerSlot& slot = m_players[i];
    result.m_rowNames[i] = slot.m_character ? slot.m_character->m_name : nullptr;
    result.m_rows[i] = {slot.m_kills, slot.m_deaths, slot.m_suicides};
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (static_cast<int32_t>(i) == m_match.m_winner) {
      m_players[i].m_wins += 1;
    } else {
      m_players[i].m_losses += 1;
    }
  }
  // The match is over: nothing it kept may start or end the next one.
  m_net.EndMatch();
  m_screenState = SCREEN_MENUS;
}
