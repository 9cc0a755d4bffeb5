#include <algorithm>
#include <iterator>

#include "match/timed_specials.h"
#include "platform/message_box.h"
#include "shell/error_message.h"
#include "world/character.h"
#include "world/game_object.h"

uint32_t g_lastSoundFrame[64] = {};

namespace {

constexpr const char* kMusicFile = "music/grooves.mp3";
constexpr uint32_t kFighters = 10;
constexpr uint32_t kFirstFighter = 100;
// Sound slots of the one-shot flags.
constexpr uint32_t kAteFoodSound = 22;
constexpr uint32_t kAteFavoriteFoodSound = 18;
constexpr uint32_t kAteBadFoodSound = 14;
constexpr uint32_t kBounceSound = 25;
constexpr uint32_t kSlashedSound = 2;
constexpr uint32_t kFirstTauntSound = 18;  // plus the request 1 to 3
constexpr uint32_t kTauntServed = 3;       // added to a request once its sound was played
// Emitters sit at a thousandth of a pixel, the listener at a hundredth.
constexpr float kSoundScale = 0.001f;
constexpr float kListenerScale = 0.01f;

struct Cell {
  uint8_t slot = 0;  // 0: no sound
  SoundGate gate = SoundGate::Always;
};
constexpr Cell __ = {};
constexpr Cell T = {0, SoundGate::Taunt};
constexpr Cell S(uint8_t slot) { return {slot, SoundGate::Always}; }
constexpr Cell Sa(uint8_t slot) { return {slot, SoundGate::ArmedA}; }
constexpr Cell Sb(uint8_t slot) { return {slot, SoundGate::ArmedB}; }
constexpr Cell Sc(uint8_t slot) { return {slot, SoundGate::ArmedC}; }

struct Row {
  uint32_t frame;
  Cell fighters[kFighters];  // 100 to 109
};

// Frame -> sound slot per fighter. Nine fighters share the rows from frame 5 to 24; Valtrin (103)
// has a layout of his own and Belgrin (108) the shortest sheet.
constexpr Row kFrameSounds[] = {
    //       100      101      102      103      104      105      106      107      108      109
    {4, {__, __, __, S(44), __, __, __, __, __, __}},
    {5, {Sb(32), Sb(32), Sb(32), __, Sb(32), Sb(32), Sb(32), Sb(32), Sb(32), Sb(32)}},
    {6, {__, __, __, Sb(32), __, __, __, __, __, __}},
    {8, {S(15), S(15), S(15), S(15), S(15), S(15), S(15), S(15), S(15), S(15)}},
    {9, {T, T, T, Sa(26), T, T, T, T, T, T}},
    {10, {T, T, T, __, T, T, T, T, T, T}},
    {11, {S(23), S(23), S(23), S(35), S(23), S(23), S(23), S(23), S(23), S(23)}},
    {13, {Sa(26), Sa(26), Sa(26), T, Sa(26), Sa(26), Sa(26), Sa(26), Sa(26), Sa(26)}},
    {14, {S(29), S(29), S(29), T, S(29), S(29), S(29), S(29), S(29), S(29)}},
    {15, {S(35), S(35), S(35), S(50), S(35), S(35), S(35), S(35), S(35), S(35)}},
    {16, {__, __, __, S(56), __, __, __, __, __, __}},
    {17, {Sc(38), Sc(38), Sc(38), __, Sc(38), Sc(38), Sc(38), Sc(38), Sc(38), Sc(38)}},
    {18, {__, __, __, S(62), __, __, __, __, __, __}},
    {20, {S(41), S(41), S(41), S(23), S(41), S(41), S(41), S(41), S(41), S(41)}},
    {22, {S(44), S(44), S(44), S(47), S(44), S(44), S(44), S(44), S(44), S(44)}},
    {23, {__, __, __, S(65), __, __, __, __, __, __}},
    {24, {S(47), S(47), S(47), __, S(47), S(47), S(47), S(47), S(47), S(47)}},
    {26, {S(50), S(50), S(50), __, S(50), S(50), S(50), S(50), S(65), S(50)}},
    {27, {__, __, __, Sc(38), __, __, __, __, S(62), __}},
    {28, {S(56), S(56), S(56), __, S(56), S(56), S(56), S(56), S(59), S(56)}},
    {29, {__, __, __, __, __, __, __, __, S(71), __}},
    {30, {S(59), S(59), S(59), S(71), S(59), S(59), S(59), S(59), __, S(59)}},
    {31, {__, __, S(62), __, __, __, S(62), S(62), __, S(62)}},
    {32, {S(62), S(62), __, __, S(62), S(62), __, __, __, __}},
    {34, {S(65), S(71), S(65), __, S(65), __, S(65), __, __, S(65)}},
    {35, {S(71), __, __, __, __, __, __, __, __, __}},
    {36, {__, __, S(53), S(68), S(53), __, S(68), S(65), __, __}},
    {37, {__, __, S(71), __, __, S(65), S(71), S(71), __, S(71)}},
    {38, {__, __, __, __, S(71), S(71), __, __, __, __}},
};

bool PlayAt(CCharacter& ch, uint32_t slot) {
  ch.PlaySound3D(slot, ch.m_pos.x * kSoundScale, ch.m_pos.y * kSoundScale, ch.m_pos.z * kSoundScale,
                 ch.m_velocity[0], ch.m_velocity[1], 0.0f);
  return true;
}

// Plays the flag's sound when it is raised, and lowers it.
bool PlayFlag(CCharacter& ch, uint8_t& flag, uint32_t slot) {
  if (!flag) return false;
  flag = 0;
  return PlayAt(ch, slot);
}

}  // namespace

bool FrameSoundOf(uint32_t fighter, uint32_t frame, FrameSound* out) {
  if (fighter - kFirstFighter >= kFighters) return false;
  for (const Row& row : kFrameSounds) {
    if (row.frame != frame) continue;
    const Cell& cell = row.fighters[fighter - kFirstFighter];
    if (cell.slot == 0 && cell.gate != SoundGate::Taunt) return false;
    *out = {frame, cell.slot, cell.gate};
    return true;
  }
  return false;
}

bool CGameObject::PlayAnimationSounds(uint32_t index, CCharacter* character) {
  if (!m_soundAvailable || !character || index >= std::size(g_lastSoundFrame)) return false;
  CCharacter& ch = *character;
  if (g_lastSoundFrame[index] == ch.m_frame) return false;
  g_lastSoundFrame[index] = ch.m_frame;

  bool played = false;
  played |= PlayFlag(ch, ch.m_ateFood, kAteFoodSound);
  played |= PlayFlag(ch, ch.m_ateFavoriteFood, kAteFavoriteFoodSound);
  played |= PlayFlag(ch, ch.m_ateBadFood, kAteBadFoodSound);
  played |= PlayFlag(ch, ch.m_bounced, kBounceSound);
  if (ch.m_soundFlagA == 1) {
    ch.m_soundFlagA = 0;
    played |= PlayAt(ch, kSlashedSound);
  }

  FrameSound sound;
  if (!FrameSoundOf(static_cast<uint32_t>(ch.m_kind), ch.m_frame, &sound)) return played;
  switch (sound.gate) {
    case SoundGate::Always:
      played |= PlayAt(ch, sound.slot);
      break;
    case SoundGate::ArmedA:
    case SoundGate::ArmedB:
    case SoundGate::ArmedC:
      played |= PlayFlag(ch, ch.m_soundArmed[static_cast<int>(sound.gate) - static_cast<int>(SoundGate::ArmedA)],
                         sound.slot);
      break;
    case SoundGate::Taunt:
      if (ch.m_tauntRequest >= 1 && ch.m_tauntRequest <= 3) {
        played |= PlayAt(ch, kFirstTauntSound + ch.m_tauntRequest);
        ch.m_tauntRequest += kTauntServed;
      }
      break;
  }
  return played;
}

void CGameObject::UpdateSound() {
  const uint32_t count = std::min<uint32_t>(m_net.m_playerCount, std::size(m_players));
  if (!m_soundAvailable) {
    // Nothing can be heard: a taunt waiting for its sound counts as served, or it never ends.
    for (uint32_t i = 0; i < count; ++i) {
      CCharacter* ch = m_players[i].m_character;
      if (ch && ch->m_tauntRequest >= 1 && ch->m_tauntRequest <= 3) ch->m_tauntRequest += kTauntServed;
    }
    return;
  }
  try {
    // Reports a file that cannot play once; later calls do nothing.
    m_soundManager.PlayMusic(kMusicFile);
  } catch (const ErrorMessage& message) {
    platform::ShowMessageBox(nullptr, message.Text(), "Quorvale");
  }
  bool lastPlayed = false;
  for (uint32_t i = 0; i < count; ++i) lastPlayed = PlayAnimationSounds(i, m_players[i].m_character);
  if (!lastPlayed) return;
  const CCharacter* local = m_players[m_net.m_localIndex % std::size(m_players)].m_character;
  if (!local) return;
  m_soundManager.SetListener(local->m_pos.x * kListenerScale, local->m_pos.y * kListenerScale,
                             local->m_pos.z * kListenerScale, local->m_velocity[0], local->m_velocity[1], 0.0f);
}
