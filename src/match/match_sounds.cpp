/*
 * Plays the match's sounds each frame. UpdateSound starts the music, then runs PlayAnimationSounds
 * for each player, and finally places the listener at the local player. PlayAnimationSounds acts
 * only when a character's animation frame differs from the one stored for its slot in
 * m_match.m_lastSoundFrame: it plays the one-shot flag sounds and then the sound that FrameSoundOf
 * finds for that fighter and frame. A taunt request from 1 to 3 counts as served once 3 is added
 * to it, whether by a played sound or, with no sound available, at once.
 */
#include <algorithm>
#include <iterator>

#include "match/timed_specials.h"
#include "platform/message_box.h"
#include "shell/error_message.h"
#include "world/character.h"
#include "world/game_object.h"
#include "world/roster/fighter_roster.h"

namespace {

constexpr const char* kMusicFile = "music/grooves.mp3";
// Sound slots of the one-shot flags.
constexpr uint32_t kAteFoodSound = 22;
constexpr uint32_t kAteFavoriteFoodSound = 18;
constexpr uint32_t kAteBadFoodSound = 14;
constexpr uint32_t kBounceSound = 25;
constexpr uint32_t kSlashedSound = 2;
// Request 2, for example, plays slot 20.
constexpr uint32_t kFirstTauntSound = 18;  // plus the request 1 to 3
// A served request 2 becomes 5, outside 1 to 3, so its sound does not play again.
constexpr uint32_t kTauntServed = 3;       // added to a request once its sound was played
// Emitters sit at a thousandth of a pixel, the listener at a hundredth.
constexpr float kSoundScale = 0.001f;
constexpr float kListenerScale = 0.01f;

bool PlayAt(CCharacter& ch, uint32_t slot) {
  // Only the position is scaled; the velocity is passed as it is, with no z speed. The call always
  // reports true so that callers can OR the results together.
  ch.PlaySound3D(slot, ch.m_pos.x * kSoundScale, ch.m_pos.y * kSoundScale, ch.m_pos.z * kSoundScale,
                 ch.m_velocity[0], ch.m_velocity[1], 0.0f);
  return true;
}

// Plays the flag's sound when it is raised, and lowers it.
bool PlayFlag(CCharacter& ch, uint8_t& flag, uint32_t slot) {
  // The flag is lowered here, so each raising of it plays its sound only once.
  if (!flag) return false;
  flag = 0;
  return PlayAt(ch, slot);
}

}  // namespace

bool FrameSoundOf(uint32_t fighter, uint32_t frame, FrameSound* out) {
  const FighterFacts* facts = FindFighter(fighter);
  if (!facts) return false;
  const FrameSoundCell cell = facts->frameSounds.At(frame);
  // A zero slot means the frame has no sound. A Taunt cell is the exception, because its slot
  // comes from the taunt request instead.
  if (cell.slot == 0 && cell.gate != SoundGate::Taunt) return false;
  *out = {frame, cell.slot, cell.gate};
  return true;
}

bool CGameObject::PlayAnimationSounds(uint32_t index, CCharacter* character) {
  if (!m_soundAvailable || !character || index >= std::size(m_match.m_lastSoundFrame)) return false;
  CCharacter& ch = *character;
  // A frame held across several updates sounds only once. The one-shot flags below also wait until
  // the frame changes.
  if (m_match.m_lastSoundFrame[index] == ch.m_frame) return false;
  m_match.m_lastSoundFrame[index] = ch.m_frame;

  bool played = false;
  played |= PlayFlag(ch, ch.m_ateFood, kAteFoodSound);
  played |= PlayFlag(ch, ch.m_ateFavoriteFood, kAteFavoriteFoodSound);
  played |= PlayFlag(ch, ch.m_ateBadFood, kAteBadFoodSound);
  played |= PlayFlag(ch, ch.m_bounced, kBounceSound);
  // Only the value 1 plays the slashed sound and is cleared; any other value is left as it is.
  if (ch.m_soundFlagA == 1) {
    ch.m_soundFlagA = 0;
    played |= PlayAt(ch, kSlashedSound);
  }

  FrameSound sound;
  if (!FrameSoundOf(static_cast<uint32_t>(ch.m_kind), ch.m_frame, &sound)) return played;
  switch (sound.gate) {
    case SoundGate::Open:
      played |= PlayAt(ch, sound.slot);
      break;
    case SoundGate::ArmedA:
    case SoundGate::ArmedB:
    case SoundGate::ArmedC:
      // The gate's distance from ArmedA picks which armed flag to use, so each armed sound plays
      // once per arming.
      played |= PlayFlag(ch, ch.m_soundArmed[static_cast<int>(sound.gate) - static_cast<int>(SoundGate::ArmedA)],
                         sound.slot);
      break;
    case SoundGate::Taunt:
      // Any other value means either no taunt was requested or the request was already served.
      if (ch.m_tauntRequest >= 1 && ch.m_tauntRequest <= 3) {
        played |= PlayAt(ch, kFirstTauntSound + ch.m_tauntRequest);
        ch.m_tauntRequest += kTauntServed;
      }
      break;
  }
  return played;
}

void CGameObject::UpdateSound() {
  // The count is bounded by both the network's player count and the size of the array.
  const uint32_t count = std::min<uint32_t>(m_net.PlayerCount(), std::size(m_players));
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
  // lastPlayed keeps only the last player's result, so the listener moves only when that player
  // played something.
  for (uint32_t i = 0; i < count; ++i) lastPlayed = PlayAnimationSounds(i, m_players[i].m_character);
  if (!lastPlayed) return;
  // Taking the index modulo the array size keeps it inside m_players.
  const CCharacter* local = m_players[m_net.LocalIndex() % std::size(m_players)].m_character;
  if (!local) return;
  m_soundManager.SetListener(local->m_pos.x * kListenerScale, local->m_pos.y * kListenerScale,
                             local->m_pos.z * kListenerScale, local->m_velocity[0], local->m_velocity[1], 0.0f);
}
