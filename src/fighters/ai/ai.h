#pragma once
// A computer player: once a frame it looks at its own character and a target, plans key commands
// for some frames ahead and writes one command word into its player slot, as the keyboard does.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/gfx.h"
#include "fighters/ai/ai_command.h"
#include "fighters/ai/input_generators.h"
#include "world/collision_box.h"

class CCharacter;
class CLevel;
class CPhysics;
struct FighterParams;
class CSprite;
class PlayerSlot;

constexpr uint32_t AI_SLOT_COUNT = 63;  // slots 0 to 62 are visible to a controller
constexpr uint32_t RETARGET_MS = 200;
constexpr uint32_t AI_DEFAULT_FRAME_MS = 16;  // the frame a controller assumes before it has seen one

class CAI {
 public:
  CAI();
  ~CAI();

  // Forgets the match: no slots, no own character, no platforms, no plan of the match, and no level
  // for any controller. The queued keys, the target, the generator, the player index, the own slot
  // and the fighter stay.
  void Reset();
  // Reset, then the level for every controller; a null level changes nothing.
  void Init(CLevel* level);
  // The level of the match, shared by every controller; a null level changes nothing.
  static void SetLevel(CLevel* level);
  // The fighter picks the generator; a type that is no fighter keeps the generator set before.
  void SetFighter(float factor, uint32_t fighterType);
  // The own slot and character by the player index, and the first 63 of the 64 slots.
  void LinkSlots(PlayerSlot* slots);
  // The physics of the game, whose gravity and friction tell how far a jump or a dodge carries the
  // fighter. Without it no jump or dodge counts as landing on floor.
  void SetPhysics(const CPhysics* physics) { m_physics = physics; }

  // One frame: look, plan when the plan is empty, and write the frame's word into the slot.
  void Update(uint32_t dt);

  // Looking. False when there is no own or target character to look at.
  bool Think(uint32_t dt);
  void ChooseTarget();
  // The first placed level object the character stands on; -1 in the air or on none.
  static int32_t FindPlatform(const CCharacter& character);
  void UpdateOwnPlatform();
  void UpdateTargetPlatform();
  // The target stands on the own platform or on one directly beside it at the same height.
  bool CanReachPlatform() const;

  // Planning: fight when the target's platform can be walked to, else follow a path.
  void Decide();
  bool Fight();
  bool CounterCrouchingTarget(AICommand toward);
  bool JumpAttack(AICommand toward, AICommand away);
  bool CloseCombat(AICommand toward, AICommand away);
  bool TrySpecialMove();
  bool TrySpecialAttack();

  // Path following over the level's navigation graph.
  bool FollowPath();
  int NearestNode(const CCharacter& character) const;
  std::vector<int> FindPath(int start, int goal) const;
  bool AtNode(int node) const;
  bool StepAlongPath(int node, int next);
  // In the air after a jump up or a walk off a ledge along a path: steers toward the middle of the
  // node aimed at, so that a fighter of any jump or speed lands on it. False once the fighter is
  // no longer in the air state, where the climb ends.
  bool SteerClimb();
  // One frame of walking toward x, none when the fighter's drift already takes it there.
  void SteerToward(float x);

  void Queue(AICommand command, uint32_t frames) { m_commandQueue.push_back({command, frames}); }

  int32_t m_ownBox[4] = {};  // left, top, right, bottom in level pixels
  int32_t m_targetBox[4] = {};
  Vec3 m_ownCenter;
  Vec3 m_targetCenter;
  uint32_t m_fighterType = 0;
  float m_factor = 0.0f;
  uint32_t m_playerIndex = 0;
  PlayerSlot* m_ownSlot = nullptr;
  CCharacter* m_ownCharacter = nullptr;
  PlayerSlot* m_slots[AI_SLOT_COUNT] = {};
  int32_t m_platform = -1;
  int32_t m_previousPlatform = -1;
  int32_t m_targetPlatform = -1;
  AIInputGenerator m_inputGenerator = nullptr;
  PlayerSlot* m_targetSlot = nullptr;
  CCharacter* m_targetCharacter = nullptr;
  int32_t m_targetState = 0;
  std::deque<QueuedCommand> m_commandQueue;
  uint32_t m_playerCount = 0;
  // The last leap at a target: whom, from where and at where (body middles' x), its health then.
  struct Leap {
    const CCharacter* target = nullptr;
    float from = 0.0f;
    float at = 0.0f;
    int32_t health = 0;
  };
  // What the plan is for, and what planning remembers of the match: all of it belongs to one match
  // (its level, its places, its players) and a new match starts it afresh, whole. The queued keys
  // themselves are not part of it: entries left over are played out as they stand.
  struct Plan {
    // What the queue holds; forgotten with the last entry.
    struct Purpose {
      // A walk toward the target, which ends once the target is within reach.
      bool closingIn = false;
      // A walk of the fight, toward the target or away from a wall: it ends at a drop.
      bool fightWalk = false;
      // A move of the fight (not a step along a path).
      bool fightMove = false;
    } purpose;
    Leap lastLeap;
    // The middle x of the node a jump up or a fall along a path aims at; under way while climbing.
    float climbX = 0.0f;
    bool climbing = false;
  };
  Plan m_plan;
  const CPhysics* m_physics = nullptr;
  uint32_t m_frameMs = AI_DEFAULT_FRAME_MS;  // the last frame that moved the world

  static CLevel* s_level;
  static uint32_t s_retargetTimer;

 private:
  AICommand Toward() const;
  AICommand Away() const;
  float Dx() const;
  // In the air, or on the ground with floor this far past the body the given way: no drop out of
  // the level, no hazard.
  bool FloorGoesOn(bool right, float ahead) const;
  // In the air, or on the ground with floor below all the way from the body to this far past it.
  bool FloorRunsOn(bool right, float ahead) const;
  // On the ground, a walk that keeps a floor under the feet: no drop out of the level, no hazard.
  bool SafeWalk(AICommand walk) const;
  // The move-set values of the own character's roster row; null for a kind that is no fighter.
  const FighterParams* OwnParams() const;
  // How far left and right of where it stands (both signed x) the fighter goes while it plays the
  // plan from now, until it is back on the ground and a walk the other way has stopped its slide:
  // every key the plan holds (a walk, a jump again on landing while up is held, a push in the air,
  // an attack in the air that keeps the speed), the fighter's own jump and air speed, the game's
  // gravity and the floor's friction. A dodge under way plays its keys out unheard.
  struct Reach {
    float left = 0.0f;
    float right = 0.0f;
  };
  Reach PlanReach(const std::deque<QueuedCommand>& plan) const;
  // Played from now, the plan keeps the fighter over floor all the way: it comes down on floor.
  bool PlanLands(const std::deque<QueuedCommand>& plan) const;
  // The friction of the floor the fighter stands on; 0 on none known.
  float FloorFriction() const;
  // The command takes the fighter off the ground: a jump, with or without a special after it.
  static bool TakesOff(AICommand command);
  // How far (x, signed) a dodge made now carries the fighter, the slide it is in included, until a
  // walk the other way after it has stopped it: its dodge speed and time, and the floor's friction.
  float DodgeDistance() const;
  // On the ground in the fight, sliding toward a floor's end over a drop out of the level or a
  // hazard: the plan gives way to a walk the other way, which stops the slide. A plan about to
  // jump looks as far as the whole plan would carry the slide; with nothing queued, as far as the
  // floor's friction alone would (the next move may be one that hears no brake).
  bool BrakeAtFloorsEnd();
  // The special would be the aerial special of a fighter that lays a mine with it at its target's
  // feet, where the burst would take the fighter too.
  bool SparesAerialSpecial(AICommand special) const;
};

// Sweeps a box from a point in steps against the Solid and Out boxes of every placed level object;
// the kind of the first hit (count becomes the steps taken before it), or Empty.
BoxKind SweepPlatforms(const Vec3& point, const CollisionBox& box, const Vec3& step, uint32_t& count,
                       const CLevel* level);
