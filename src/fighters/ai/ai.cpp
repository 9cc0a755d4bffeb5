#include "fighters/ai/ai.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

#include "fighters/ai/ai_random.h"
#include "fighters/fighter_state_machine.h"
#include "platform/clock.h"
#include "world/character.h"
#include "world/collision.h"
#include "world/float_convert.h"
#include "world/level.h"
#include "world/physics.h"
#include "world/player_slot.h"
#include "world/projectiles/projectiles.h"
#include "world/roster/fighter_roster.h"

CLevel* CAI::s_level = nullptr;
uint32_t CAI::s_retargetTimer = 0;

namespace {

constexpr float kResetFactor = 0.75f;
constexpr float kCloseRange = 60.0f;
constexpr float kJumpAttackNear = 45.0f;
constexpr int32_t kLowEnergy = 20;
constexpr int32_t kHalfHealth = 100;
constexpr int32_t kBodyRaise = 5;
// A walk of the fight goes on while there is floor this far past the body's leading edge; the floor
// is looked for below in steps of the probe's height.
constexpr int32_t kEdgeLookAhead = 16;
constexpr int32_t kFloorStep = 16;
constexpr float kBelowLevel = 200.0f;  // where a fall leaves the level
// Sliding faster than this toward a floor's end, a fighter of the fight brakes; it looks ahead as
// far as a walk the other way takes to stop it (velocity is in pixels per 112 ms).
constexpr float kSlideSpeed = 7.0f;
constexpr float kStopAhead = 0.6f;
constexpr float kSameLeap = 4.0f;  // nearer than this, a leap starts where the last one did
// A flight is followed this long at most; by then any jump has come down.
constexpr uint32_t kLongestFlightMs = 5000;
constexpr float kFarthestFloor = 65536.0f;  // no floor runs on farther than this
// Up let go while a jump still rises sets the rise to this (the move sets' short hop).
constexpr float kShortHopSpeed = -40.0f;
// A dodge that has ended still holds the keys off for these frames: its parry, then the stand.
constexpr uint32_t kDodgeEndFrames = 2;
constexpr float kNoReach = 1.0f;  // a move that goes less than this way needs no floor there

// A placed object's walking surface: slot 0 of frame 0, whatever its kind. An object whose
// collision file gave it no slot, or no table, has none.
bool PlatformBox(const CSprite& object, CollisionBox& out) {
  const CollisionBox* boxes = object.GetBoxes(0);
  if (!boxes || object.m_boxesPerFrame == 0) return false;
  out = boxes[0];
  return true;
}

const CSprite* PlatformObject(const CLevel* level, int32_t index) {
  if (!level || index < 0 || static_cast<std::size_t>(index) >= level->m_objects.size()) return nullptr;
  return &*std::next(level->m_objects.begin(), index);
}

bool IsTargetable(const CCharacter* ch) { return ch && ch->m_kind != KIND_NONE && ch->m_health > 0 && !ch->m_expired; }

bool IsOutOfMatch(const CCharacter& ch) { return ch.m_lives <= 0 && ch.m_health <= 0; }

// Players with a life to spare come before those on their last, then the least health wins:
// otherwise computer players finish each other off while an untouched player plays on, and the
// last of them may fall on its own, leaving a match nobody ends.
bool TargetBefore(const CCharacter& a, const CCharacter& b) {
  const bool aLast = a.m_lives <= 1;
  const bool bLast = b.m_lives <= 1;
  if (aLast != bLast) return bLast;
  return a.m_health < b.m_health;
}

// What a walk the given way meets just past the body: the first Solid (a floor) or Out (a hazard)
// box from the feet down, or Empty where the drop leaves the level.
BoxKind FloorAhead(const CCharacter& ch, bool right, const CLevel& level, float ahead = kEdgeLookAhead) {
  const CollisionBox& b = ch.m_bodyBox;
  const float x = right ? ch.m_pos.x + static_cast<float>(b.right) + ahead : ch.m_pos.x + static_cast<float>(b.left) - ahead;
  const float feet = ch.m_pos.y + static_cast<float>(b.bottom);
  CollisionBox probe;
  probe.Set(0, kFloorStep, 0, 2, BoxKind::Body);
  const float bottom = std::max(static_cast<float>(level.m_height), feet) + kBelowLevel;
  for (Vec3 p{x, feet - kFloorStep / 2, 0.0f}; p.y < bottom; p.y += kFloorStep) {
    // A floor over a hazard at the same depth is still a floor.
    BoxKind found = BoxKind::Empty;
    for (const CSprite& object : level.m_objects) {
      const BoxKind kind = GetSolidBoxKind(p, probe, object);
      if (kind == BoxKind::Solid) return kind;
      if (kind == BoxKind::Out) found = kind;
    }
    if (found == BoxKind::Out) return found;
  }
  return BoxKind::Empty;
}

// The fighter's aerial special lays a mine where it is. Next to a target, as every special of the
// fight is, the target sets it off and the burst takes the one who laid it too.
bool LaysMineInTheAir(const CCharacter& ch) {
  const FighterFacts* facts = FindFighter(static_cast<uint32_t>(ch.m_kind));
  if (!facts) return false;
  const AnimRange& frames = facts->moveSet.animRanges[StateId(FighterState::AerialSpecialAttack)];
  for (uint32_t f = frames.first; frames.set && f <= frames.last; ++f) {
    const TimedSpecial special = facts->timedSpecials.At(f);
    if (special.action == SpecialAction::Launch && special.slot < ch.GetNumProjectiles() &&
        ch.GetProjectile(special.slot) == ProjectileId(ProjectileKind::Mine))
      return true;
  }
  return false;
}

// The box in level pixels: the position cut toward zero plus the box's edges.
void PlaceBox(int32_t (&out)[4], const CCharacter& ch) {
  const int32_t x = TruncToInt32(ch.m_pos.x);
  const int32_t y = TruncToInt32(ch.m_pos.y);
  const CollisionBox& b = ch.m_bodyBox;
  // Whole pixels wrap around as 32-bit sums do; a position far outside any level gives a box
  // nobody is near, never undefined behaviour.
  const auto add = [](int32_t a, int32_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(v));
  };
  out[0] = add(x, b.left);
  out[1] = add(y, b.top);
  out[2] = add(x, b.right);
  out[3] = add(y, b.bottom);
}

Vec3 CentreOf(const CCharacter& ch) {
  const CollisionBox& b = ch.m_bodyBox;
  return {ch.m_pos.x + static_cast<float>((b.right - b.left) / 2), ch.m_pos.y + static_cast<float>((b.bottom - b.top) / 2),
          ch.m_pos.z};
}

// What a command's keys do to where the fighter goes: up jumps, left and right walk or push in the
// air, and an attack or special started in the air holds the speed it has.
struct PlanKeys {
  bool up = false;
  bool left = false;
  bool right = false;
  bool strikes = false;
  bool special = false;
};

PlanKeys KeysOf(AICommand command) {
  switch (command) {
    case AICommand::Jump: return {.up = true};
    case AICommand::WalkLeft:
    case AICommand::PaceLeft: return {.left = true};
    case AICommand::WalkRight:
    case AICommand::PaceRight: return {.right = true};
    case AICommand::Crouch:
    case AICommand::DodgeLeft:
    case AICommand::DodgeRight:
    case AICommand::Taunt: return {};
    case AICommand::Special:
    case AICommand::SpecialDown:
    case AICommand::Special2:
    case AICommand::SpecialForward:
    case AICommand::BestSpecial:
    case AICommand::SpecialDown2:
    case AICommand::BestSpecial2: return {.strikes = true, .special = true};
    default: return {.strikes = true};
  }
}

// The push of the special a command starts on the ground: the forward special's or the down
// special's.
SpecialPush GroundSpecialPush(const FighterParams& params, AICommand command) {
  switch (command) {
    case AICommand::SpecialForward: return params.forwardSpecialPush;
    case AICommand::SpecialDown:
    case AICommand::SpecialDown2: return params.downSpecialPush;
    default: return {};
  }
}

}  // namespace

CAI::CAI() { Reset(); }

CAI::~CAI() {
  Reset();
  m_commandQueue.clear();
}

void CAI::Reset() {
  m_playerCount = 0;
  for (PlayerSlot*& slot : m_slots) slot = nullptr;
  m_ownCharacter = nullptr;
  m_factor = kResetFactor;
  m_platform = -1;
  m_previousPlatform = -1;
  m_targetPlatform = -1;
  m_plan = {};
  s_level = nullptr;
}

void CAI::Init(CLevel* level) {
  if (!level) return;
  Reset();
  s_level = level;
}

void CAI::SetLevel(CLevel* level) {
  if (level) s_level = level;
}

void CAI::SetFighter(float factor, uint32_t fighterType) {
  m_factor = factor;
  m_fighterType = fighterType;
  if (AIInputGenerator generator = InputGeneratorFor(fighterType)) m_inputGenerator = generator;
}

void CAI::LinkSlots(PlayerSlot* slots) {
  m_ownSlot = &slots[m_playerIndex];
  m_ownCharacter = m_ownSlot->m_character;
  for (uint32_t i = 0; i < AI_SLOT_COUNT; ++i) m_slots[i] = &slots[i];
}

void CAI::Update(uint32_t dt) {
  if (!m_ownSlot) return;
  if (dt > 0) m_frameMs = dt;
  if (Think(dt)) Decide();
  const CommandWord word = m_inputGenerator ? m_inputGenerator(this) : CommandWord();
  m_ownSlot->m_held = word;
  m_ownSlot->m_pressed = word;
}

bool CAI::Think(uint32_t dt) {
  m_ownCharacter = m_ownSlot ? m_ownSlot->m_character : nullptr;
  if (!m_targetSlot || !m_targetCharacter) {
    m_targetSlot = m_playerIndex >= 1 && m_playerIndex <= AI_SLOT_COUNT ? m_slots[m_playerIndex - 1] : nullptr;
    m_targetCharacter = m_targetSlot ? m_targetSlot->m_character : nullptr;
  }
  const uint32_t t = s_retargetTimer + dt;
  if (t >= RETARGET_MS) {
    s_retargetTimer = 0;
    ChooseTarget();
  } else {
    s_retargetTimer = t;
    if (!m_targetCharacter || m_targetCharacter->m_expired) ChooseTarget();
  }
  if (!m_ownCharacter || !m_targetCharacter) return false;

  UpdateOwnPlatform();
  UpdateTargetPlatform();
  m_ownCharacter->GetBodyBox(0, m_ownCharacter->m_bodyBox);
  m_targetCharacter->GetBodyBox(0, m_targetCharacter->m_bodyBox);
  PlaceBox(m_ownBox, *m_ownCharacter);
  PlaceBox(m_targetBox, *m_targetCharacter);
  m_ownCenter = CentreOf(*m_ownCharacter);
  m_targetCenter = CentreOf(*m_targetCharacter);
  m_targetState = StateId(m_targetCharacter->m_machine.CurrentState());
  return true;
}

void CAI::ChooseTarget() {
  const bool hasBelow = m_playerIndex >= 1 && m_playerIndex <= AI_SLOT_COUNT;
  PlayerSlot* const below = hasBelow ? m_slots[m_playerIndex - 1] : nullptr;
  m_targetSlot = below;
  m_targetCharacter = below ? below->m_character : nullptr;
  // A slot below that has left the match (no lives, no health) would be kept for good, as nobody
  // living is weaker: the weakest living player is chosen instead, if there is one.
  if (m_targetCharacter && IsOutOfMatch(*m_targetCharacter)) {
    m_targetSlot = nullptr;
    m_targetCharacter = nullptr;
  }
  const uint32_t count = m_playerCount < AI_SLOT_COUNT ? m_playerCount : AI_SLOT_COUNT;
  for (uint32_t i = 0; i < count; ++i) {
    PlayerSlot* slot = m_slots[i];
    if (!slot || slot == m_ownSlot || !IsTargetable(slot->m_character)) continue;
    // Without a slot below its own (slot 0), the first candidate is the first to compare with.
    if (!m_targetCharacter || TargetBefore(*slot->m_character, *m_targetCharacter)) {
      m_targetSlot = slot;
      m_targetCharacter = slot->m_character;
    }
  }
  if (!m_targetCharacter) {
    m_targetSlot = below;
    m_targetCharacter = below ? below->m_character : nullptr;
  }
}

int32_t CAI::FindPlatform(const CCharacter& character) {
  if (!character.m_contact.onGround || !s_level) return -1;
  int32_t index = 0;
  for (const CSprite& object : s_level->m_objects) {
    CollisionBox box;
    if (PlatformBox(object, box) && RectsOverlap(box, character.m_bodyBox, object.m_pos, character.m_pos)) return index;
    ++index;
  }
  return -1;
}

void CAI::UpdateOwnPlatform() {
  const int32_t p = FindPlatform(*m_ownCharacter);
  if (p < 0) return;
  if (p != m_platform) m_previousPlatform = m_platform;
  m_platform = p;
}

void CAI::UpdateTargetPlatform() {
  const int32_t p = FindPlatform(*m_targetCharacter);
  if (p >= 0) m_targetPlatform = p;
}

bool CAI::CanReachPlatform() const {
  if (m_platform < 0 || m_targetPlatform < 0) return false;
  if (m_platform == m_targetPlatform) return true;
  const CSprite* a = PlatformObject(s_level, m_platform);
  const CSprite* b = PlatformObject(s_level, m_targetPlatform);
  CollisionBox boxA, boxB;
  if (!a || !b || !PlatformBox(*a, boxA) || !PlatformBox(*b, boxB)) return false;
  if (a->m_pos.y != b->m_pos.y) return false;
  if (a->m_pos.x == b->m_pos.x) return true;
  // Only a platform that starts one pixel after the other ends joins it.
  if (a->m_pos.x < b->m_pos.x) return b->m_pos.x + boxB.left == a->m_pos.x + boxA.right + 1;
  return a->m_pos.x + boxA.left == b->m_pos.x + boxB.right + 1;
}

void CAI::Decide() {
  if (BrakeAtFloorsEnd()) return;
  // A walk toward the target ends where the target is within reach, not past it.
  if (m_plan.purpose.closingIn && Dx() < kJumpAttackNear) m_commandQueue.clear();
  // Nor past the end of the floor, over a drop out of the level or into a hazard.
  if (m_plan.purpose.fightWalk && !m_commandQueue.empty() && !SafeWalk(m_commandQueue.front().command))
    m_commandQueue.clear();
  if (!m_commandQueue.empty()) return;
  m_plan.purpose = {};
  if (SteerClimb()) return;
  // Looked at again now that nothing is queued: the fight's next move may not hear a brake.
  if (BrakeAtFloorsEnd()) return;
  // The fight's moves start from the ground: one chosen in the air starts where the fighter lands,
  // with the drift of the jump still on, off the floor's end as often as not.
  if (m_ownCharacter->m_contact.onGround && Fight()) {
    m_plan.purpose.fightMove = true;
    return;
  }
  FollowPath();
}

bool CAI::BrakeAtFloorsEnd() {
  if (m_plan.climbing) return false;
  if (!m_commandQueue.empty() && !m_plan.purpose.fightMove) return false;  // a path may jump the drop
  const float vx = m_ownCharacter->m_velocity[0];
  if (std::fabs(vx) < kSlideSpeed) return false;
  // A jump keeps the slide's speed all through the flight, where no friction brakes it.
  const bool takesOff = !m_commandQueue.empty() && TakesOff(m_commandQueue.front().command);
  // With nothing queued the next move of the fight may be a blow or a special, which hears no walk
  // until it has ended: the slide goes as far as the floor's friction alone lets it.
  const bool blowNext = m_commandQueue.empty() && CanReachPlatform();
  const std::deque<QueuedCommand> unbraked{{AICommand::Crouch, kLongestFlightMs / std::max<uint32_t>(m_frameMs, 1)}};
  if (takesOff   ? PlanLands(m_commandQueue)
      : blowNext ? PlanLands(unbraked)
                 : FloorGoesOn(vx > 0.0f, static_cast<float>(kEdgeLookAhead) + std::fabs(vx) * kStopAhead))
    return false;
  m_commandQueue.clear();
  Queue(vx > 0.0f ? AICommand::WalkLeft : AICommand::WalkRight, 1);
  m_plan.purpose = {.fightMove = true};
  return true;
}

bool CAI::FloorGoesOn(bool right, float ahead) const {
  if (!s_level || !m_ownCharacter->m_contact.onGround) return true;
  return FloorAhead(*m_ownCharacter, right, *s_level, ahead) == BoxKind::Solid;
}

bool CAI::FloorRunsOn(bool right, float ahead) const {
  if (!s_level || !m_ownCharacter->m_contact.onGround) return true;
  if (!(ahead < kFarthestFloor)) return false;
  for (float d = kEdgeLookAhead;; d += kFloorStep) {
    if (!(d < ahead)) d = ahead;
    if (FloorAhead(*m_ownCharacter, right, *s_level, d) != BoxKind::Solid) return false;
    if (!(d < ahead)) return true;
  }
}

bool CAI::SafeWalk(AICommand walk) const {
  if (walk != AICommand::WalkLeft && walk != AICommand::WalkRight) return true;
  return FloorGoesOn(walk == AICommand::WalkRight, kEdgeLookAhead);
}

const FighterParams* CAI::OwnParams() const {
  const FighterFacts* facts = FindFighter(static_cast<uint32_t>(m_ownCharacter->m_kind));
  return facts ? &facts->moveSet : nullptr;
}

float CAI::FloorFriction() const {
  const CSprite* floor = PlatformObject(s_level, m_platform);
  return floor ? floor->GetFriction() : 0.0f;
}

CAI::Reach CAI::PlanReach(const std::deque<QueuedCommand>& plan) const {
  const FighterParams* params = OwnParams();
  constexpr float far = std::numeric_limits<float>::infinity();
  if (!params || !m_physics) return {-far, far};
  const float speed = static_cast<float>(m_ownCharacter->m_speed);
  const float airLimit = speed * params->airClampFactor;
  const float friction = FloorFriction();
  const double step = m_frameMs * MOVE_FACTOR;
  CSprite body;
  body.m_velocity[0] = m_ownCharacter->m_velocity[0];
  double x = 0.0, y = 0.0;
  bool air = false, striking = false, shortHop = false, special = false;
  float facing = m_ownCharacter->m_facing == 0 ? 1.0f : -1.0f;
  float specialPush = 0.0f;  // the forward push of a special under way, every frame
  Reach reach;
  // One frame of the game's moves with the command's keys held.
  const auto play = [&](AICommand command) {
    const PlanKeys keys = KeysOf(command);
    float& vx = body.m_velocity[0];
    float& vy = body.m_velocity[1];
    const float dir = keys.right ? 1.0f : keys.left ? -1.0f : 0.0f;
    // A special's own push comes once, as it starts: on the ground its forward or down special's,
    // in the air its aerial special's.
    const SpecialPush push = !keys.special || special ? SpecialPush{}
                             : air                    ? params->aerialSpecialPush
                                                      : GroundSpecialPush(*params, command);
    special = keys.special;
    if (push.Carries()) {
      vx += facing * push.forward;
      vy += push.down;
      specialPush = push.perFrame;
      air = air || push.down < 0.0f;
      striking = air;
    } else if (!air && keys.up) {
      vy = -params->jumpImpulse;
      air = true;
      striking = false;
      shortHop = false;
    } else if (!air) {
      // A walk: faster than the fighter's speed it is held to its walking speed, else pushed.
      if (dir != 0.0f) {
        vx = std::fabs(vx) > speed ? dir * speed * params->walkClampFactor : vx + dir * speed * params->walkPushFactor;
        facing = dir;
      }
      m_physics->ApplyFriction(body, friction, m_frameMs);
    }
    if (air) {
      // An attack or a special in the air keeps the speed it started with, until it lands.
      striking = striking || keys.strikes;
      vx += facing * specialPush;
      if (!striking) {
        if (std::fabs(vx) > airLimit) {
          vx = vx > 0.0f ? airLimit : -airLimit;
        } else {
          vx += dir * speed * params->airPushFactor;
        }
        // Up let go while rising cuts the jump short, once a flight.
        if (!keys.up && !shortHop && vy < 0.0f) {
          vy = kShortHopSpeed;
          shortHop = true;
        }
        if (params->hasAirFallBias) vy += params->airFallBias;
      }
      m_physics->ApplyGravity(body, m_frameMs);
    }
    x += vx * step;
    if (air) y += vy * step;
    if (air && y >= 0.0 && vy > 0.0f) {
      air = false;
      y = 0.0;
      vy = 0.0f;
      specialPush = 0.0f;
    }
    reach.left = std::min(reach.left, static_cast<float>(x));
    reach.right = std::max(reach.right, static_cast<float>(x));
  };
  // A dodge under way hears no key until it has ended and the parry after it has: its frames of
  // the plan go by while it slides.
  uint32_t unheard = 0;
  if (m_ownCharacter->m_machine.HasCurrentState() && m_ownCharacter->m_machine.CurrentState() == FighterState::Dodge) {
    const uint32_t since = timeGetTime() - m_ownCharacter->m_dodgeStartTime;
    const uint32_t left = since < params->dodgeEndMs ? params->dodgeEndMs - since : 0;
    unheard = (left + m_frameMs - 1) / m_frameMs + kDodgeEndFrames;
  }
  const auto frame = [&](AICommand command) {
    if (unheard > 0) {
      --unheard;
      command = AICommand::Crouch;  // no key that moves the fighter
    }
    play(command);
  };
  for (const QueuedCommand& entry : plan) {
    for (uint32_t n = 0; n < std::max<uint32_t>(entry.frames, 1); ++n) {
      if (entry.command != AICommand::JumpThenSpecial) {
        frame(entry.command);
        continue;
      }
      for (uint32_t j = 0; j < kJumpThenSpecialJumpFrames; ++j) frame(AICommand::Jump);
      frame(AICommand::Special);
    }
  }
  // The plan played, a flight still under way comes down; a walk the other way stops the slide.
  for (uint32_t t = 0; air && t < kLongestFlightMs; t += m_frameMs) play(AICommand::Crouch);
  const float stop = std::fabs(body.m_velocity[0]) * kStopAhead;
  if (body.m_velocity[0] > 0.0f) reach.right = std::max(reach.right, static_cast<float>(x) + stop);
  if (body.m_velocity[0] < 0.0f) reach.left = std::min(reach.left, static_cast<float>(x) - stop);
  return reach;
}

bool CAI::PlanLands(const std::deque<QueuedCommand>& plan) const {
  const Reach reach = PlanReach(plan);
  // A way the fighter goes no farther than where it stands needs no floor past its body.
  const bool rightOn = !(reach.right >= kNoReach) || FloorRunsOn(true, reach.right + kEdgeLookAhead);
  const bool leftOn = !(reach.left <= -kNoReach) || FloorRunsOn(false, -reach.left + kEdgeLookAhead);
  return rightOn && leftOn;
}

bool CAI::TakesOff(AICommand command) { return command == AICommand::Jump || command == AICommand::JumpThenSpecial; }

float CAI::DodgeDistance() const {
  const FighterParams* params = OwnParams();
  if (!params || !m_physics) return std::numeric_limits<float>::infinity();
  // The floor it stands on brakes it; on none known, nothing does.
  const float friction = FloorFriction();
  // The dodge pushes to the right.
  CSprite body;
  body.m_velocity[0] = m_ownCharacter->m_velocity[0] + params->dodgeSpeed;
  const double step = m_frameMs * MOVE_FACTOR;
  double x = 0.0;
  for (uint32_t t = 0; t < params->dodgeEndMs; t += m_frameMs) {
    m_physics->ApplyFriction(body, friction, m_frameMs);
    x += body.m_velocity[0] * step;
  }
  const double stop = std::fabs(body.m_velocity[0]) * kStopAhead;
  return static_cast<float>(x < 0.0 ? x - stop : x + stop);
}

AICommand CAI::Toward() const { return m_ownCenter.x < m_targetCenter.x ? AICommand::WalkRight : AICommand::WalkLeft; }
AICommand CAI::Away() const { return m_ownCenter.x < m_targetCenter.x ? AICommand::WalkLeft : AICommand::WalkRight; }
float CAI::Dx() const { return std::fabs(m_ownCenter.x - m_targetCenter.x); }

bool CAI::Fight() {
  if (!CanReachPlatform()) return false;
  const AICommand toward = Toward();
  const AICommand away = Away();
  if (CounterCrouchingTarget(toward) || JumpAttack(toward, away) || CloseCombat(toward, away)) return true;

  // Walk, unless a wall stands where the target's body would be one body width ahead.
  CollisionBox box;
  if (!m_targetCharacter->GetBodyBox(0, box)) return false;
  box.bottom -= kBodyRaise;
  const float w = static_cast<float>(box.right - box.left);
  Vec3 point = m_ownCharacter->m_pos;
  point.x += m_ownCenter.x < m_targetCenter.x ? w : -w;
  uint32_t count = 1;
  const bool wall = SweepPlatforms(point, box, {0.0f, 1.0f, 0.0f}, count, s_level) == BoxKind::Solid;
  const AICommand walk = wall ? away : toward;
  if (!SafeWalk(walk)) return false;  // a path may lead round the drop
  Queue(walk, 50 + RandomBelow(15));
  m_plan.purpose = {.closingIn = !wall, .fightWalk = true};
  return true;
}

bool CAI::CounterCrouchingTarget(AICommand toward) {
  if (m_targetState != StateId(FighterState::Crouch) && m_targetState != StateId(FighterState::CrouchingForwardAttack))
    return false;
  Queue(toward, 1);
  if (Dx() >= kCloseRange) return true;  // only the turn
  if (RandomBelow(3) == 0) {
    Queue(AICommand::StrongAttack, 10 + RandomBelow(3));
    return true;
  }
  if (RandomBelow(2) == 0) {
    Queue(AICommand::Crouch, 10 + RandomBelow(3));
    Queue(AICommand::CrouchAttack, 100 + RandomBelow(25));
    return true;
  }
  m_commandQueue.pop_back();
  return false;
}

bool CAI::JumpAttack(AICommand toward, AICommand away) {
  const float dx = Dx();
  if (!(dx > kJumpAttackNear && dx < kCloseRange)) return false;
  // A leap that brought the fighter back where it started, the target still and unhurt, is not
  // made again from there: it would be made for good.
  const Leap leap{m_targetCharacter, m_ownCenter.x, m_targetCenter.x, m_targetCharacter->m_health};
  if (leap.target == m_plan.lastLeap.target && leap.health == m_plan.lastLeap.health &&
      std::fabs(leap.from - m_plan.lastLeap.from) < kSameLeap && std::fabs(leap.at - m_plan.lastLeap.at) < kSameLeap)
    return false;
  const bool targetRight = m_ownCenter.x < m_targetCenter.x;
  if (!targetRight && RandomBelow(20) != 0) return false;
  CollisionBox box;
  if (m_targetCharacter->GetBodyBox(0, box)) {
    box.bottom -= kBodyRaise;
    const float w = static_cast<float>(box.right - box.left);
    Vec3 point = m_ownCharacter->m_pos;
    point.x += targetRight ? w : -w;
    uint32_t count = 1;
    if (SweepPlatforms(point, box, {0.0f, -1.0f, 0.0f}, count, s_level) == BoxKind::Solid) return false;
  }
  const std::size_t before = m_commandQueue.size();
  Queue(toward, 1);
  Queue(AICommand::Jump, 50 + RandomBelow(15));
  Queue(away, 5 + RandomBelow(3));
  if (!TrySpecialMove()) Queue(AICommand::DownAttack, 100 + RandomBelow(25));
  // The whole leap keeps to the floor: the step toward the target and the slide, the jump again
  // on landing while up is still held, the push away in the air and the attack after it, which
  // holds the speed it has; not where the floor ends within it.
  if (!PlanLands(m_commandQueue)) {
    m_commandQueue.erase(m_commandQueue.begin() + static_cast<std::ptrdiff_t>(before), m_commandQueue.end());
    return false;
  }
  m_plan.lastLeap = leap;
  return true;
}

bool CAI::CloseCombat(AICommand toward, AICommand away) {
  if (!(Dx() < kCloseRange)) return false;
  if (RandomBelow(3) == 0) {
    Queue(toward, 1);
    Queue(AICommand::Attack, 10 + RandomBelow(3));
    return true;
  }
  if (RandomBelow(4) == 0) {
    Queue(toward, 1);
    Queue(AICommand::StrongAttack, 10 + RandomBelow(3));
    return true;
  }
  if (TrySpecialAttack()) return true;
  if (RandomBelow(10) == 0) {
    // Not off the floor where it ends within the dodge's slide.
    const float d = DodgeDistance();
    if (!FloorRunsOn(d >= 0.0f, std::fabs(d) + kEdgeLookAhead)) return false;
    Queue(away, 1);
    Queue(AICommand::DodgeRight, 1);
    return true;
  }
  return false;
}

bool CAI::TrySpecialMove() {
  // Made in the air, after a jump at the target.
  if (m_ownCharacter->m_energy <= kLowEnergy || SparesAerialSpecial(AICommand::JumpThenSpecial)) return false;
  AICommand command;
  if (RandomBelow(50) == 0) {
    command = AICommand::JumpThenSpecial;
  } else if (RandomBelow(20) == 0) {
    command = AICommand::SpecialForward;
  } else {
    return false;
  }
  Queue(command, 1);
  return true;
}

bool CAI::SparesAerialSpecial(AICommand special) const {
  // Any special made in the air is the aerial special.
  const bool aerial = special == AICommand::JumpThenSpecial || !m_ownCharacter->m_contact.onGround;
  return aerial && LaysMineInTheAir(*m_ownCharacter);
}

bool CAI::TrySpecialAttack() {
  if (m_ownCharacter->m_energy <= kLowEnergy) return false;
  if (m_ownCharacter->m_health <= kHalfHealth) {
    bool chosen = false;
    AICommand command = AICommand::BestSpecial;
    if (RandomBelow(300) == 0) chosen = true;
    if (RandomBelow(100) == 0) {
      command = AICommand::Special;
      chosen = true;
    }
    if (chosen) {
      if (SparesAerialSpecial(command)) return false;
      Queue(command, 1);
      return true;
    }
  }
  struct Roll {
    uint32_t value;
    AICommand command;
  };
  static constexpr Roll kRolls[] = {
      {0, AICommand::JumpThenSpecial}, {1, AICommand::SpecialForward}, {4, AICommand::BestSpecial2},
      {6, AICommand::Special2},        {8, AICommand::SpecialDown},    {11, AICommand::SpecialDown2},
  };
  const uint32_t v = RandomBelow(200);
  for (const Roll& roll : kRolls) {
    if (roll.value != v) continue;
    if (SparesAerialSpecial(roll.command)) return false;
    Queue(roll.command, 1);
    // A jump, or a special whose own push carries the fighter off, is judged whole, as a leap is.
    if (!PlanLands(m_commandQueue)) {
      m_commandQueue.pop_back();
      return false;
    }
    return true;
  }
  return false;
}

BoxKind SweepPlatforms(const Vec3& point, const CollisionBox& box, const Vec3& step, uint32_t& count,
                       const CLevel* level) {
  if (!level) return BoxKind::Empty;
  for (const CSprite& object : level->m_objects) {
    Vec3 p = point;
    for (uint32_t k = 0; k < count; ++k) {
      const BoxKind kind = GetSolidBoxKind(p, box, object);
      if (kind == BoxKind::Solid || kind == BoxKind::Out) {
        count = k;
        return kind;
      }
      p.x += step.x;
      p.y += step.y;
      p.z += step.z;
    }
  }
  return BoxKind::Empty;
}
