// Effects: presets, where AddEffect puts its emitters, emitters that follow a sprite and stop
// with it, and bursts that end and hand their particles back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>

#include "platform/clock.h"
#include "platform/random.h"
#include "world/particles/particle_generator.h"
#include "world/sprite.h"

namespace {

struct ClockGuard {
  ClockGuard() { platform::SetClockForTest(5000); }
  ~ClockGuard() { platform::ReleaseClockForTest(); }
};

CSprite MakeOwner(float x, float y, int32_t lifetime) {
  CSprite s;
  SpriteInit init;
  init.numFrames = 1;
  init.x = x;
  init.y = y;
  init.cellWidth = init.cellHeight = 32;
  init.kind = 705;
  init.lifetime = lifetime;
  s.Init(init);
  return s;
}

// One emitter tick of the whole generator.
void Tick(ParticleGenerator& gen) { gen.Update(ParticleGenerator::kEmitterTickMs); }

TEST(EffectPresets, TableRowsAndPresetsThatChangeNothing) {
  platform::SeedRand(3);
  struct Row {
    uint32_t preset;
    uint32_t perTick;
    float maxSpeed, angleMin, angleMax;
    uint32_t life;
    int32_t emitterLife;
    uint32_t startR, endB;
    float fade, scale, growth;
    ParticleKind kind;
  };
  const Row rows[] = {
      {EFFECT_FLAME, 2, 25, 0, 360, 25, -1, 255, 0, 0.375f, 1, 0, PARTICLE_FLAME},
      {EFFECT_SMOKE, 1, 2, 0, 360, 50, -1, 64, 199, 0.75f, 1, 0.04f, PARTICLE_SMOKE},
      {EFFECT_BEAM, 2, 5, 0, 0, 50, -1, 0, 255, 0.5f, 1, 0, PARTICLE_BEAM},
      {EFFECT_NOTE_BURST, 5, 10, 0, 360, 25, 2, 255, 255, 0.75f, 1, 0, PARTICLE_MUSIC_NOTE},
      {EFFECT_BARF_BURST, 7, 10, 0, 360, 15, 3, 255, 255, 0.75f, 1, 0, PARTICLE_BARF},
      {EFFECT_NOTES_RIGHT, 15, 20, 0, 0, 25, 3, 255, 255, 0.75f, 1, 0, PARTICLE_MUSIC_NOTE},
      {EFFECT_NOTES_LEFT, 15, 20, 180, 180, 25, 3, 255, 255, 0.75f, 1, 0, PARTICLE_MUSIC_NOTE},
      {EFFECT_BROWN_PUFF, 1, 5, 0, 180, 25, 3, 111, 214, 0.75f, 1, 0.02f, PARTICLE_SMOKE},
      {EFFECT_SMALL_FLAME, 2, 7, 0, 360, 25, 2, 255, 0, 0.75f, 1, 0, PARTICLE_FLAME},
      {EFFECT_SNOW_BURST, 30, 10, 0, 360, 15, 3, 255, 255, 0.75f, 1, 0, PARTICLE_SNOW},
      {EFFECT_SPARK_JET, 1, 20, 0, 0, 25, -1, 255, 255, 0.75f, 8, -0.32f, PARTICLE_SPARK},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.preset);
    EmitterParams p;
    p.m_rotation = 33;
    ApplyEffectPreset(p, r.preset, 0, 0);
    EXPECT_EQ(p.m_perTick, r.perTick);
    EXPECT_EQ(p.m_maxSpeed, r.maxSpeed);
    EXPECT_EQ(p.m_angleMin, r.angleMin);
    EXPECT_EQ(p.m_angleMax, r.angleMax);
    EXPECT_EQ(p.m_particleLifetime, r.life);
    EXPECT_EQ(p.m_emitterLifetime, r.emitterLife);
    EXPECT_EQ(p.m_startColor[0], r.startR);
    EXPECT_EQ(p.m_endColor[2], r.endB);
    EXPECT_FLOAT_EQ(p.m_fadeFraction, r.fade);
    EXPECT_EQ(p.m_scaleX, r.scale);
    EXPECT_EQ(p.m_scaleY, r.scale);
    EXPECT_FLOAT_EQ(p.m_growth, r.growth);
    EXPECT_EQ(p.m_rotation, 0.0f);
    EXPECT_EQ(p.m_kind, r.kind);
  }

  // The drawn spins: half a turn per life at full speed, divided by 1 to 4.
  std::set<float> smoke;
  std::set<float> puff;
  for (int i = 0; i < 200; ++i) {
    EmitterParams p;
    ApplyEffectPreset(p, EFFECT_SMOKE, 0, 0);
    smoke.insert(p.m_spin);
    ApplyEffectPreset(p, EFFECT_BROWN_PUFF, 0, 0);
    puff.insert(p.m_spin);
  }
  EXPECT_EQ(smoke, (std::set<float>{7.2f, 3.6f, 2.4f, 1.8f}));
  EXPECT_EQ(puff, (std::set<float>{36.0f, 18.0f, 12.0f, 9.0f}));

  // The spark jet trails opposite to a rightward direction.
  const struct {
    float dx;
    float angle;
  } jets[] = {{5, 180}, {-5, 0}, {0, 0}};
  for (const auto& j : jets) {
    EmitterParams p;
    ApplyEffectPreset(p, EFFECT_SPARK_JET, j.dx, 0);
    EXPECT_EQ(p.m_angleMin, j.angle) << j.dx;
    EXPECT_EQ(p.m_angleMax, j.angle) << j.dx;
  }

  for (uint32_t none : {2u, 3u, 4u, 14u, 666u}) {
    EmitterParams p;
    ApplyEffectPreset(p, EFFECT_BEAM, 0, 0);
    ApplyEffectPreset(p, none, 0, 0);
    EXPECT_EQ(p.m_kind, PARTICLE_BEAM) << none;
    EXPECT_EQ(p.m_particleLifetime, 50u) << none;
  }
}

TEST(AddEffect, EmittersGoIntoTheFreeSlotsOfTheOutArrayAndFollowTheOwner) {
  platform::SeedRand(1);
  auto gen = std::make_unique<ParticleGenerator>();
  struct Case {
    uint32_t takenBefore;  // slots 0 .. n-1 already hold an emitter
    uint32_t firstNew;
    uint32_t made;
  };
  const Case cases[] = {{0, 0, 2}, {2, 2, 2}, {15, 15, 1}, {16, 16, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.takenBefore);
    CSprite owner = MakeOwner(100, 50, LIVES_FOR_EVER);
    ParticleEmitter placeholder;
    for (uint32_t i = 0; i < c.takenBefore; ++i) owner.m_emitters[i] = &placeholder;
    const size_t before = gen->Emitters().size();
    gen->AddEffect(EffectKinds{EFFECT_SMOKE, EFFECT_NONE, EFFECT_FLAME}, 10, 20, 0, 0, owner.m_emitters,
                   NUM_EMITTER_SLOTS, &owner);
    EXPECT_EQ(gen->Emitters().size(), before + c.made);
    for (uint32_t i = 0; i < c.made; ++i) {
      ParticleEmitter* e = owner.m_emitters[c.firstNew + i];
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->m_owner, &owner);
      EXPECT_EQ(e->m_params.m_kind, i == 0 ? PARTICLE_SMOKE : PARTICLE_FLAME);
      EXPECT_EQ(e->m_position[0], 10.0f);
      EXPECT_EQ(e->m_position[1], 20.0f);
    }
    for (uint32_t i = c.firstNew + c.made; i < NUM_EMITTER_SLOTS; ++i) EXPECT_EQ(owner.m_emitters[i], nullptr);
    for (uint32_t i = 0; i < c.takenBefore; ++i) owner.m_emitters[i] = nullptr;
    gen->DestroyEmitters();
    for (ParticleEmitter* e : owner.m_emitters) EXPECT_EQ(e, nullptr);  // the generator took them out
  }

  // A preset that changes nothing takes the values of the one before it in the same call.
  gen->AddEffect(EffectKinds{EFFECT_BEAM, 3}, 0, 0, 0, 0);
  ASSERT_EQ(gen->Emitters().size(), 2u);
  EXPECT_EQ(gen->Emitters().back()->m_params.m_kind, PARTICLE_BEAM);
  EXPECT_EQ(gen->Emitters().back()->m_params.m_particleLifetime, 50u);
  gen->Reset();
  EXPECT_TRUE(gen->Emitters().empty());
}

TEST(AddEffect, DefaultParametersEmitNothingAndDivideByNothing) {
  // Alone, presets 2 to 4 leave a particle life of 0 and a top speed of 0: no life can be drawn,
  // so nothing is made, and nothing divides by zero.
  ClockGuard clock;
  auto gen = std::make_unique<ParticleGenerator>();
  gen->AddEffect(EffectKinds{2, 4}, 0, 0, 0, 0);
  for (int i = 0; i < 10; ++i) Tick(*gen);
  EXPECT_TRUE(gen->ActiveSlots().empty());
  EXPECT_EQ(gen->Emitters().size(), 2u);  // endless, as the defaults are

  // A top speed under 0.5 with a life: particles start at speed 1.
  EmitterParams slow;
  slow.m_perTick = 1;
  slow.m_maxSpeed = 0.2f;
  slow.m_particleLifetime = 4;
  ParticleEmitter& e = *gen->Emitters().front();
  e.m_params = slow;
  Tick(*gen);
  ASSERT_EQ(gen->ActiveSlots().size(), 1u);
  const Particle& p = gen->ActiveSlots().front()->m_particle;
  EXPECT_EQ(p.m_velocity[0], 1.0f);
  EXPECT_EQ(p.m_velocity[1], 0.0f);
  EXPECT_GE(p.m_lifetime, 2u);
  EXPECT_LE(p.m_lifetime, 4u);
}

TEST(Emitters, DirectionsAndSpeedsOfThePresets) {
  ClockGuard clock;
  platform::SeedRand(11);
  struct Case {
    uint32_t preset;
    float dirX;
    int sideX;    // sign every x velocity must have (0: any)
    bool flat;    // y velocity always 0
    bool upward;  // y velocity never downward
    float maxSpeed;
  };
  const Case cases[] = {
      {EFFECT_NOTES_RIGHT, 0, 1, true, true, 20},  {EFFECT_NOTES_LEFT, 0, -1, true, true, 20},
      {EFFECT_SPARK_JET, 5, -1, true, true, 20},   {EFFECT_SPARK_JET, -5, 1, true, true, 20},
      {EFFECT_SPARK_JET, 0, 1, true, true, 20},    {EFFECT_BROWN_PUFF, 0, 0, false, true, 5},
      {EFFECT_BEAM, 0, 1, true, true, 5},          {EFFECT_SNOW_BURST, 0, 0, false, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.preset << " " << c.dirX);
    auto gen = std::make_unique<ParticleGenerator>();
    gen->AddEffect(EffectKinds{c.preset}, 400, 300, c.dirX, 0);
    std::set<int> speeds;
    for (int tick = 0; tick < 12 && !gen->Emitters().empty(); ++tick) {
      ParticleEmitter& e = *gen->Emitters().front();
      const size_t before = e.m_particles.size();
      Tick(*gen);
      if (gen->Emitters().empty()) break;
      // The newest particles: started this tick, moved once.
      auto it = e.m_particles.begin();
      std::advance(it, static_cast<long>(std::min(before, e.m_particles.size())));
      for (; it != e.m_particles.end(); ++it) {
        const Particle& p = (*it)->m_particle;
        const float vx = p.m_velocity[0];
        const float vy = p.m_velocity[1];
        const float speed = std::sqrt(vx * vx + vy * vy);
        ASSERT_GE(speed, 0.999f);
        ASSERT_LE(speed, c.maxSpeed + 0.001f);
        speeds.insert(static_cast<int>(std::lround(speed)));
        if (c.sideX > 0) ASSERT_GT(vx, 0.0f);
        if (c.sideX < 0) ASSERT_LT(vx, 0.0f);
        if (c.flat) ASSERT_EQ(vy, 0.0f);
        if (c.upward) ASSERT_LE(vy, 1e-5f);
        EXPECT_NEAR(p.m_position[0] - vx, 400.0f, 1e-3f);
        EXPECT_NEAR(p.m_position[1] - vy, 300.0f, 1e-3f);
        EXPECT_EQ(p.m_detached, 0);
      }
    }
    EXPECT_GT(speeds.size(), 1u);  // the speed is drawn
  }
}

TEST(Emitters, ABurstEndsAfterItsTicksAndItsParticlesFadeUnderTheGenerator) {
  ClockGuard clock;
  platform::SeedRand(5);
  auto gen = std::make_unique<ParticleGenerator>();
  gen->AddEffect(EffectKinds{EFFECT_SNOW_BURST}, 200, 200, 0, 0);
  size_t last = 0;
  for (int tick = 1; tick <= 3; ++tick) {
    SCOPED_TRACE(tick);
    Tick(*gen);
    const size_t now = gen->ActiveSlots().size();
    EXPECT_GE(now - last, 1u);
    EXPECT_LE(now - last, 29u);
    last = now;
    EXPECT_EQ(gen->Emitters().size(), tick < 3 ? 1u : 0u);
  }
  // Handed back: every particle now belongs to the generator and fades on its 60 ms pass.
  ASSERT_GT(last, 3u);
  for (const ParticleSlot* s : gen->ActiveSlots()) EXPECT_EQ(s->m_particle.m_detached, 1);
  int passes = 0;
  while (!gen->ActiveSlots().empty() && passes < 30) {
    platform::AdvanceClockForTest(60);
    Tick(*gen);
    ++passes;
  }
  EXPECT_TRUE(gen->ActiveSlots().empty());
  EXPECT_LE(passes, 16);  // lives of 8 to 15 ticks
  for (uint32_t i = 0; i < ParticleGenerator::kPoolSize; ++i) ASSERT_EQ(gen->Slot(i).m_free, 1);
}

TEST(Emitters, FollowAMovingOwnerAtTheirOffsetAndStopWhenItGoes) {
  ClockGuard clock;
  platform::SeedRand(2);
  auto gen = std::make_unique<ParticleGenerator>();
  auto owner = std::make_unique<CSprite>(MakeOwner(100, 200, 40));
  gen->AddEffect(EffectKinds{EFFECT_SMOKE}, 0, 0, 0, 0, owner->m_emitters, NUM_EMITTER_SLOTS, owner.get());
  ParticleEmitter* e = owner->m_emitters[0];
  ASSERT_NE(e, nullptr);
  e->m_offset[0] = 10;
  e->m_offset[1] = -5;

  // Where the newest particle started: it has moved once since.
  const auto expectNewestFrom = [&](float x, float y) {
    const Particle& p = e->m_particles.back()->m_particle;
    EXPECT_NEAR(p.m_position[0] - p.m_velocity[0], x, 1e-3f);
    EXPECT_NEAR(p.m_position[1] - p.m_velocity[1], y, 1e-3f);
  };
  Tick(*gen);
  expectNewestFrom(110, 195);
  owner->m_pos.x = 300;
  owner->m_pos.y = 50;
  Tick(*gen);
  expectNewestFrom(310, 45);

  // The owner runs out of life: the emitter stops, stays where it was and is no longer followed.
  owner->Update(40);
  ASSERT_EQ(owner->m_expired, 1);
  EXPECT_EQ(owner->m_emitters[0], nullptr);
  EXPECT_EQ(e->m_done, 1);
  EXPECT_EQ(e->m_owner, nullptr);
  owner.reset();
  const size_t particles = e->m_particles.size();
  Tick(*gen);
  EXPECT_LE(e->m_particles.size(), particles);  // no new ones
  EXPECT_EQ(e->m_position[0], 310.0f);
  // A stopped endless emitter stays listed, empty once its particles have faded.
  for (int i = 0; i < 60; ++i) Tick(*gen);
  ASSERT_EQ(gen->Emitters().size(), 1u);
  EXPECT_TRUE(e->m_particles.empty());
  EXPECT_TRUE(gen->ActiveSlots().empty());
}

TEST(Emitters, ASpriteAssignedOverOrDestroyedLeavesNoEmitterFollowingIt) {
  // Run under AddressSanitizer: an emitter still pointing at the gone sprite would read it.
  ClockGuard clock;
  auto gen = std::make_unique<ParticleGenerator>();
  auto followed = std::make_unique<CSprite>(MakeOwner(10, 10, LIVES_FOR_EVER));
  const CSprite other = MakeOwner(500, 500, LIVES_FOR_EVER);
  gen->AddEffect(EffectKinds{EFFECT_FLAME}, 0, 0, 0, 0, followed->m_emitters, NUM_EMITTER_SLOTS, followed.get());
  ParticleEmitter* assigned = followed->m_emitters[0];
  *followed = other;  // the copy's slots are empty: the emitter must not keep following
  EXPECT_EQ(assigned->m_owner, nullptr);
  EXPECT_EQ(assigned->m_done, 1);

  gen->AddEffect(EffectKinds{EFFECT_FLAME}, 0, 0, 0, 0, followed->m_emitters, NUM_EMITTER_SLOTS, followed.get());
  ParticleEmitter* cleared = followed->m_emitters[0];
  followed->ClearWhole();
  EXPECT_EQ(cleared->m_owner, nullptr);

  gen->AddEffect(EffectKinds{EFFECT_FLAME}, 0, 0, 0, 0, followed->m_emitters, NUM_EMITTER_SLOTS, followed.get());
  followed.reset();
  for (int i = 0; i < 3; ++i) Tick(*gen);
  EXPECT_EQ(gen->Emitters().size(), 3u);
  for (const auto& e : gen->Emitters()) EXPECT_EQ(e->m_owner, nullptr);
  gen->Reset();
}

}  // namespace
