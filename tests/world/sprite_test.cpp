/*
 * Unit tests for CSprite: motion, the per-step reset of contacts, lifetime expiry and emitter
 * release, collision-box tables and the foot point, box mirroring, copying from a master, 3D sound
 * slots and whole clearing. Every sprite comes from MakeSprite, so all of them share one cell
 * size, one kind and one frame timing. Tests that read the clock install a test clock first, and a
 * ClockGuard puts it back when the test ends.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "engine/sound.h"
#include "platform/clock.h"
#include "world/particles/particle_emitter.h"
#include "world/sprite.h"

namespace {

// The release is in a destructor so that it still runs when an ASSERT returns from the test early.
// Later tests then never see the test clock.
struct ClockGuard {
  ~ClockGuard() { platform::ReleaseClockForTest(); }
};

// The copy test reads back kind 712 and the interval 100 set here. With zero frames the timing
// loop does not run.
CSprite MakeSprite(uint32_t frames, float x, float y, float vx, float vy, int32_t lifetime) {
  CSprite s;
  SpriteInit init;
  init.numFrames = frames;
  init.x = x;
  init.y = y;
  init.cellWidth = 40;
  init.cellHeight = 50;
  init.kind = 712;
  init.vx = vx;
  init.vy = vy;
  init.lifetime = lifetime;
  s.Init(init);
  for (uint32_t i = 0; i < frames; ++i) s.SetFrameTiming(i, 0, 100);
  return s;
}

// The step is v * dt / 112. For example, vx 112 with dt 1 moves x by 1, and vy 224 moves y by 2.
// In the last case 5 * 17 / 112 gives 100.758928 and -3 * 17 / 112 gives 99.544643.
TEST(SpriteMotion, MovesByVelocityTimesElapsedOver112AndStopsAtTheTopLeftEdges) {
  struct Case {
    float x, y, vx, vy;
    uint32_t dt;
    float expectedX, expectedY;
  } cases[] = {
      {10, 10, 112, 224, 1, 11, 12},
      {0.5f, 5, -112, 0, 1, 0, 5},           // clamped at 0, not -0.5
      {3000, 2000, 112, 112, 1000, 4000, 3000},  // no bound to the right or bottom
      {100, 100, 5, -3, 17, 100.758928f, 99.544643f},
  };
  for (const Case& c : cases) {
    CSprite s = MakeSprite(1, c.x, c.y, c.vx, c.vy, LIVES_FOR_EVER);
    s.Update(c.dt);
    EXPECT_NEAR(s.m_pos.x, c.expectedX, 1e-4) << c.vx << " " << c.dt;
    EXPECT_NEAR(s.m_pos.y, c.expectedY, 1e-4);
  }
  // A sprite with no frames is left alone by Update: its position, lifetime and contact stay as
  // they were.
  CSprite noFrames = MakeSprite(0, 10, 10, 112, 112, 5);
  noFrames.m_contact.hit = 1;
  noFrames.Update(100);
  EXPECT_FLOAT_EQ(noFrames.m_pos.x, 10);
  EXPECT_EQ(noFrames.GetLifetime(), 5);
  EXPECT_EQ(noFrames.m_contact.hit, 1);
}

// Update clears the contact and sets the attacker to NO_ATTACKER rather than to zero. It stamps
// m_lastUpdate from the clock even when no time passes.
TEST(SpriteUpdate, AStepOfZeroStillClearsTheContactsAndStampsTheTime) {
  ClockGuard guard;
  // The clock is fixed before Update so that the stamp has a known value.
  platform::SetClockForTest(123456);
  CSprite s = MakeSprite(2, 0, 0, 0, 0, LIVES_FOR_EVER);
  s.m_contact.hit = 1;
  s.m_contact.attacker = 3;
  s.m_contact.damage = 40;
  s.m_contact.impulseX = 2;
  s.Update(0);
  EXPECT_EQ(s.m_contact.hit, 0);
  EXPECT_EQ(s.m_contact.damage, 0u);
  EXPECT_EQ(s.m_contact.impulseX, 0);
  EXPECT_EQ(s.m_contact.attacker, NO_ATTACKER);
  EXPECT_EQ(s.m_lastUpdate, 123456u);
}

// The lifetime drops by each step's dt. The step that reaches 0 sets m_expired, marks the emitters
// done, clears their owner pointers and empties the slots.
TEST(SpriteLifetime, ExpiresWhenItRunsOutAndReleasesItsEmitters) {
  ParticleEmitter first, second;
  CSprite s = MakeSprite(1, 0, 0, 0, 0, 30);
  s.m_emitters[0] = &first;
  s.m_emitters[5] = &second;
  first.m_owner = second.m_owner = &s;
  // Only slot 0 counts as taken here, so the lowest empty index, 1, is returned even though slot 5
  // is also taken.
  EXPECT_EQ(GetFreeEmitterSlot(&s), 1u);
  s.Update(29);
  EXPECT_EQ(s.m_expired, 0);
  EXPECT_EQ(s.GetLifetime(), 1);
  s.Update(1);
  EXPECT_EQ(s.m_expired, 1);
  EXPECT_EQ(s.GetLifetime(), 0);
  EXPECT_EQ(first.m_done, 1);
  EXPECT_EQ(first.m_owner, nullptr);
  EXPECT_EQ(second.m_owner, nullptr);
  EXPECT_EQ(s.m_emitters[5], nullptr);

  // A step longer than the lifetime that remains stops at 0 instead of going negative.
  CSprite overshoot = MakeSprite(1, 0, 0, 0, 0, 30);
  overshoot.Update(1000);
  EXPECT_EQ(overshoot.m_expired, 1);
  EXPECT_EQ(overshoot.GetLifetime(), 0);

  // LIVES_FOR_EVER is never counted down, however long the steps are.
  CSprite forever = MakeSprite(1, 0, 0, 0, 0, LIVES_FOR_EVER);
  for (int i = 0; i < 10; ++i) forever.Update(1000);
  EXPECT_EQ(forever.m_expired, 0);
  EXPECT_EQ(forever.GetLifetime(), LIVES_FOR_EVER);
}

// A null sprite gives the same NO_EMITTER_SLOT as a sprite whose slots are all full.
TEST(SpriteEmitters, FullSlotsHaveNoFreeSlot) {
  ParticleEmitter e;
  CSprite s;
  for (ParticleEmitter*& slot : s.m_emitters) slot = &e;
  EXPECT_EQ(GetFreeEmitterSlot(&s), NO_EMITTER_SLOT);
  EXPECT_EQ(GetFreeEmitterSlot(nullptr), NO_EMITTER_SLOT);
  s.ClearEmitterSlots();
  EXPECT_EQ(e.m_done, 0);  // clearing forgets the emitters without stopping them
}

// The arguments are frame, slot, top, bottom, left, right and kind. GetBodyBox(n) returns the nth
// Body slot and skips other kinds, so index 1 on frame 1 is slot 2.
TEST(SpriteBoxes, BodyBoxesAreCountedInSlotOrderOfTheCurrentFrame) {
  CSprite s = MakeSprite(2, 0, 0, 0, 0, LIVES_FOR_EVER);
  s.AllocCollisionBoxes(4);
  EXPECT_EQ(s.m_hasBoxes, 1);
  s.SetCollisionBox(1, 0, 1, 2, 3, 4, BoxKind::Body);
  s.SetCollisionBox(1, 1, 0, 9, 0, 9, BoxKind::Attack);
  s.SetCollisionBox(1, 2, 5, 60, 12, 30, BoxKind::Body);
  s.SetCollisionBox(1, 3, 0, 0, 0, 0, BoxKind::Empty);
  // Only frames 0 and 1 exist, so frame 2 is out of range.
  s.SetCollisionBox(2, 0, 0, 0, 0, 0, BoxKind::Body);  // no such frame: ignored
  s.SetCurrentFrame(1);
  CollisionBox box;
  ASSERT_TRUE(s.GetBodyBox(1, box));
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.right, 30);
  // Frame 1 has only two Body slots, so index 2 fails.
  EXPECT_FALSE(s.GetBodyBox(2, box));
  s.SetCurrentFrame(0);
  ASSERT_TRUE(s.GetBodyBox(3, box));  // a fresh table is all zero-sized Body boxes
  EXPECT_EQ(box.right, 0);
  s.FreeCollisionBoxes();
  EXPECT_EQ(s.m_hasBoxes, 0);
  EXPECT_FALSE(s.GetBodyBox(0, box));
}

// x is the midpoint of the smallest left and the largest right over the Body boxes, and y is the
// largest bottom. For example, lefts 20 and 25 with rights 40 and 45 give 32.5, and bottoms 70 and
// 80 give 80. The Attack slot is ignored.
TEST(SpriteBoxes, FootPointIsTheBottomCentreOfTheBodyBoxes) {
  CSprite s = MakeSprite(1, 0, 0, 0, 0, LIVES_FOR_EVER);
  float x, y;
  s.GetFootPoint(x, y);
  EXPECT_EQ(x, 0);  // no tables
  s.AllocCollisionBoxes(3);
  s.SetCollisionBox(0, 0, 10, 70, 20, 40, BoxKind::Body);
  s.SetCollisionBox(0, 1, 0, 90, 0, 100, BoxKind::Attack);
  s.SetCollisionBox(0, 2, 30, 80, 25, 45, BoxKind::Body);
  s.GetFootPoint(x, y);
  EXPECT_FLOAT_EQ(x, 32.5f);
  EXPECT_FLOAT_EQ(y, 80);
  for (uint32_t i = 0; i < 3; ++i) s.SetCollisionBox(0, i, 0, 10, 0, 0, BoxKind::Body);
  s.GetFootPoint(x, y);
  EXPECT_FLOAT_EQ(x, 50);  // Body slots that all end at 0
  EXPECT_FLOAT_EQ(y, 0);
  // Solid boxes are not Body boxes, so the result matches the case with no tables.
  for (uint32_t i = 0; i < 3; ++i) s.SetCollisionBox(0, i, 0, 10, 0, 5, BoxKind::Solid);
  s.GetFootPoint(x, y);
  EXPECT_FLOAT_EQ(x, 0);
}

// Mirroring reflects left and right across the cell width: 64 - 20 = 44 and 64 - 5 = 59. Top,
// bottom and kind stay the same.
TEST(SpriteBoxes, MirroredBoxesFlipWithinTheCell) {
  CollisionBox box;
  box.Set(3, 40, 5, 20, BoxKind::Attack);
  CollisionBox mirrored;
  MirrorBox(mirrored, box, 64);
  EXPECT_EQ(mirrored.left, 44);
  EXPECT_EQ(mirrored.right, 59);
  EXPECT_EQ(mirrored.top, 3);
  EXPECT_EQ(mirrored.bottom, 40);
  EXPECT_EQ(mirrored.kind, BoxKind::Attack);
  EXPECT_EQ(box.left, 5);  // the stored box never changes
}

// The master is destroyed at the end of the block, so the copy in the list must hold its own
// timing and box tables. Kind, frames, boxes, lifetime, damage, knockback, gravity, owner, facing
// and status flags carry over. Rotation, emitters, sounds, contact and bounced start out reset.
TEST(SpriteCopy, AnElementCopiedFromAMasterOwnsItsTablesAndStartsWithoutSlots) {
  ParticleEmitter emitter;
  int owner = 0;
  // This pointer is only stored and compared, never used as a sound.
  CSound* sound = reinterpret_cast<CSound*>(&owner);
  std::list<CSprite> live;
  {
    auto master = std::make_unique<CSprite>(MakeSprite(3, 7, 8, 2, -3, 900));
    master->AllocCollisionBoxes(2);
    master->SetCollisionBox(2, 0, 1, 2, 3, 4, BoxKind::Body);
    master->SetCollisionBox(2, 1, 5, 6, 7, 0, BoxKind::Attack);  // a free slot
    master->m_damage = 25;
    master->m_knockback = 4.5f;
    master->m_hasGravity = 1;
    master->m_rotation = 90;
    master->m_owner = &owner;
    master->m_emitters[0] = &emitter;
    master->m_sounds[25] = sound;
    master->m_contact.hit = 1;
    master->m_bounced = 1;
    master->SetStatusFlag(2, true);
    master->SetFacing(1);
    live.push_back(*master);
    master->m_emitters[0] = nullptr;
  }
  const CSprite& s = live.front();
  EXPECT_EQ(s.m_kind, 712);
  EXPECT_EQ(s.GetNumFrames(), 3u);
  ASSERT_NE(s.GetFrameTiming(2), nullptr);
  EXPECT_EQ(s.GetFrameTiming(2)->frameTimeInterval, 100);
  ASSERT_NE(s.GetBoxes(2), nullptr);
  EXPECT_EQ(s.GetBoxes(2)[0].right, 4);
  // The Attack box with right 0 comes through as Empty but keeps its other fields.
  EXPECT_EQ(s.GetBoxes(2)[1].kind, BoxKind::Empty);
  EXPECT_EQ(s.GetBoxes(2)[1].top, 5);
  EXPECT_EQ(s.GetLifetime(), 900);
  EXPECT_EQ(s.m_damage, 25);
  EXPECT_FLOAT_EQ(s.m_knockback, 4.5f);
  EXPECT_EQ(s.m_hasGravity, 1);
  EXPECT_EQ(s.m_owner, &owner);
  EXPECT_EQ(s.m_facing, 1u);
  EXPECT_TRUE(s.GetStatusFlag(2));
  EXPECT_EQ(s.m_rotation, 0);
  EXPECT_EQ(s.m_emitters[0], nullptr);
  EXPECT_EQ(s.m_sounds[25], nullptr);
  EXPECT_EQ(s.m_contact.hit, 0);
  EXPECT_EQ(s.m_bounced, 0);
  EXPECT_EQ(emitter.m_done, 0);  // the master's emitter was not touched by the copy

  CSprite boxed = MakeSprite(3, 0, 0, 0, 0, LIVES_FOR_EVER);
  boxed.AllocCollisionBoxes(5);
  CSprite plain = MakeSprite(1, 0, 0, 0, 0, LIVES_FOR_EVER);
  // Assignment drops the target's box table instead of keeping it beside the source's frames.
  boxed = plain;  // the old tables go
  EXPECT_EQ(boxed.m_hasBoxes, 0);
  EXPECT_EQ(boxed.GetBoxes(0), nullptr);
  const CSprite& same = boxed;  // assigned to itself through a second name, which clang lets pass
  boxed = same;
  EXPECT_EQ(boxed.GetNumFrames(), 1u);
}

// The first three numbers set the sound's position and the last three its velocity. An empty slot,
// or an index at NUM_SOUND_SLOTS or above, returns false.
TEST(SpriteSounds, PlayingPlacesTheSlotsSoundAndAnEmptySlotPlaysNothing) {
  CSound sound;  // never loaded: it has nothing to play but keeps its placement
  CSprite s;
  EXPECT_FALSE(s.PlaySound3D(25, 1, 2, 3, 4, 5, 6));
  EXPECT_FALSE(s.PlaySound3D(NUM_SOUND_SLOTS, 1, 2, 3, 4, 5, 6));
  s.m_sounds[25] = &sound;
  EXPECT_TRUE(s.PlaySound3D(25, 1, 2, 3, 4, 5, 6));
  EXPECT_EQ(sound.m_position[0], 1);
  EXPECT_EQ(sound.m_position[2], 3);
  EXPECT_EQ(sound.m_velocity[1], 5);
  s.ClearSoundSlots();
  EXPECT_FALSE(s.PlaySound3D(25, 0, 0, 0, 0, 0, 0));
}

// ClearWhole sets the attacker to 0, not NO_ATTACKER. It drops the frame and box tables and
// empties the sound slots.
TEST(SpriteClear, ClearingWholeZeroesEveryField) {
  CSprite s = MakeSprite(2, 5, 5, 1, 1, 100);
  s.AllocCollisionBoxes(2);
  s.m_sounds[3] = reinterpret_cast<CSound*>(&s);
  s.ClearWhole();
  EXPECT_EQ(s.m_kind, 0);
  EXPECT_EQ(s.GetLifetime(), 0);
  EXPECT_EQ(s.m_tint[0], 0);
  EXPECT_EQ(s.m_contact.attacker, 0);
  EXPECT_FALSE(s.HasFrameTable());
  EXPECT_EQ(s.m_hasBoxes, 0);
  EXPECT_EQ(s.m_sounds[3], nullptr);
  EXPECT_FLOAT_EQ(s.m_pos.x, 0);
}

}  // namespace
