/*
 * Runs the timed special that a fighter's roster row lists for its current animation frame, once
 * the fighter's timer has reached that special's minimum. The timer is then reset. A special can
 * launch a projectile from the fighter's list, fire a burst or a row of projectiles across the
 * level, or start particle effects whose emitters follow the fighter at an offset. When a launch
 * throws an ErrorMessage, a line naming the fighter, slot and kind is added to it and the
 * exception is thrown again.
 */
#include "match/timed_specials.h"

#include <string>

#include "shell/error_message.h"
#include "world/character.h"
#include "world/game_object.h"
#include "world/master_lists.h"
#include "world/names.h"
#include "world/particles/effect_presets.h"
#include "world/projectiles/projectiles.h"
#include "world/roster/fighter_roster.h"

namespace {

using A = SpecialAction;

// A row of launches starts at x 32 and steps by 122 while x is below level width minus 64. A level
// 800 wide ends at 736, so launches happen at 32, 154, 276, 398, 520 and 642, six in all.
constexpr int32_t kRowStart = 32;
constexpr int32_t kRowStep = 122;
constexpr int32_t kRowEndMargin = 64;

// Which fighter's projectile, and where its kind came from: "Kadrel's projectile 2: kind 799,
// index 99 in datafiles/pdf/Kadrel.pdf".
std::string ProjectileSource(const CCharacter& ch, uint32_t slot, int32_t kind) {
  // A kind with no roster name falls back to the fighter's own name and leaves out the index and
  // data path.
  const char* fighter = FighterName(ch.m_kind);
  std::string line = std::string(fighter ? fighter : ch.m_name) + "'s projectile " + std::to_string(slot) + ": kind " +
                     std::to_string(kind);
  if (fighter) line += ", index " + std::to_string(kind - FIRST_PROJECTILE_KIND) + " in " + PlayerDataPath(fighter);
  return line;
}

// The fighter's projectile of the slot; a slot beyond its list launches nothing. A launch that
// fails says whose projectile it was.
void LaunchSlot(CCharacter& ch, uint32_t slot) {
  // Both the launcher and the slot are checked before GetProjectile is read.
  if (!ch.m_launchProjectile || slot >= ch.GetNumProjectiles()) return;
  const int32_t kind = ch.GetProjectile(slot);
  // The bare throw rethrows the caught exception, carrying the added line, to the caller.
  try {
    ch.m_launchProjectile(kind, &ch, 0.0f, 0.0f, 0.0f, 0.0f);
  } catch (ErrorMessage& message) {
    AppendErrorLine(ProjectileSource(ch, slot, kind), message);
    throw;
  }
}

struct Point {
  float x, y;
};

Point CellCentre(const CCharacter& ch) {
  return {ch.m_pos.x + static_cast<float>(ch.GetCellWidth()) / 2.0f,
          ch.m_pos.y + static_cast<float>(ch.GetCellHeight()) / 2.0f};
}

// The centre when facing right, the corner otherwise.
Point CentreWhenFacingRight(const CCharacter& ch) {
  return ch.m_facing == 0 ? CellCentre(ch) : Point{ch.m_pos.x, ch.m_pos.y};
}

// Starts an effect that follows the fighter in its free emitter slots; the new emitters are
// placed at the offset from the fighter.
void FollowingEffect(ParticleGenerator& particles, CCharacter& ch, EffectKinds kinds, Point at, Point offset) {
  // The free slot is read before AddEffect runs. Offsets are then set on the slots from that point
  // on, one per preset (two when the second preset is present). The loop stays within
  // NUM_EMITTER_SLOTS and skips empty slots.
  const uint32_t first = GetFreeEmitterSlot(&ch);
  particles.AddEffect(kinds, at.x, at.y, 0.0f, 0.0f, ch.m_emitters, NUM_EMITTER_SLOTS, &ch);
  const uint32_t presets = kinds.m_presets[1] == EFFECT_NONE ? 1 : 2;
  for (uint32_t s = first; s < first + presets && s < NUM_EMITTER_SLOTS; ++s) {
    if (!ch.m_emitters[s]) continue;
    ch.m_emitters[s]->m_offset[0] = offset.x;
    ch.m_emitters[s]->m_offset[1] = offset.y;
  }
}

// The fighter is moved to each x along the row, keeping its y and z, so each projectile starts
// from there; its own position is put back afterwards. The 64-bit end lets a level narrower than
// 64 give a negative end, so no launches happen.
void FireRow(CCharacter& ch, uint32_t slot, uint32_t levelWidth) {
  const float savedX = ch.m_pos.x;
  const float savedY = ch.m_pos.y;
  const float savedZ = ch.m_pos.z;
  const int64_t end = static_cast<int64_t>(levelWidth) - kRowEndMargin;
  for (int64_t px = kRowStart; px < end; px += kRowStep) {
    ch.SetPosition(static_cast<float>(px), savedY, savedZ);
    LaunchSlot(ch, slot);
  }
  ch.SetPosition(savedX, savedY, savedZ);
}

void FireShrapnelRing(ParticleGenerator& particles, CCharacter& ch) {
  // Makes the fighter its own owner before the burst, then adds five brown puffs across offsets 0
  // to -18 at its position.
  ch.m_owner = &ch;
  FireShrapnelBurst(&ch, 0, 360, 90);
  const float x = ch.m_pos.x;
  const float y = ch.m_pos.y;
  for (const float dx : {0.0f, -12.0f, -18.0f, -12.0f, 0.0f}) {
    particles.AddEffect(EffectKinds{EFFECT_BROWN_PUFF}, x + dx, y, 0.0f, 0.0f);
  }
}

}  // namespace

// A null fighter or a kind the roster does not know does nothing.
void CGameObject::UpdateCharacterSpecials(CCharacter* character) {
  if (!character) return;
  CCharacter& ch = *character;
  const FighterFacts* fighter = FindFighter(static_cast<uint32_t>(ch.m_kind));
  if (!fighter) return;
  // A fighter's frames differ: at most one special fires.
  const TimedSpecial special = fighter->timedSpecials.At(ch.m_frame);
  // An early return leaves the timer running, so it keeps counting across frames until it reaches
  // the minimum.
  if (special.action == A::Nothing || ch.m_timer < special.minTimerMs) return;
  // Resetting first means the special fires again only after another full minimum has passed on a
  // listed frame.
  ch.m_timer = 0;
  const float w = static_cast<float>(ch.GetCellWidth());
  const Point corner{ch.m_pos.x, ch.m_pos.y};
  switch (special.action) {
    case A::Nothing:
      break;
    case A::Launch:
      LaunchSlot(ch, special.slot);
      break;
    case A::ShrapnelRing:
      FireShrapnelRing(m_particles, ch);
      break;
    case A::BallBurstOr:
      // The slot is checked before GetProjectile is read. An explosive ball in that slot becomes a
      // burst at the fighter's corner instead of a single launch.
      if (special.slot < ch.GetNumProjectiles() &&
          ch.GetProjectile(special.slot) == ProjectileId(ProjectileKind::Explosiveball)) {
        FireProjectileBurst(&ch, ch.m_pos.x, ch.m_pos.y, 0, 180, 8);
      } else {
        LaunchSlot(ch, special.slot);
      }
      break;
    case A::NoteBurst:
      FollowingEffect(m_particles, ch, EffectKinds{EFFECT_NOTE_BURST}, CentreWhenFacingRight(ch),
                      {w / 2.0f - 10.0f, 60.0f});
      break;
    case A::BarfBurst:
      // The horizontal offset depends on facing: w - 30 when facing right, 0 otherwise.
      FollowingEffect(m_particles, ch, EffectKinds{EFFECT_BARF_BURST}, corner,
                      {ch.m_facing == 0 ? w - 30.0f : 0.0f, 20.0f});
      break;
    case A::NoteStreams:
      FollowingEffect(m_particles, ch, EffectKinds{EFFECT_NOTES_LEFT, EFFECT_NOTES_RIGHT}, CentreWhenFacingRight(ch),
                      {w / 2.0f, 36.0f});
      break;
    case A::SnowFromCorner:
      FollowingEffect(m_particles, ch, EffectKinds{EFFECT_SNOW_BURST}, corner, {w / 2.0f, 36.0f});
      break;
    case A::SnowFromCentre:
      FollowingEffect(m_particles, ch, EffectKinds{EFFECT_SNOW_BURST}, CentreWhenFacingRight(ch), {w / 2.0f, 36.0f});
      break;
    case A::ProjectileRow:
      FireRow(ch, special.slot, m_level.m_width);
      break;
  }
}
