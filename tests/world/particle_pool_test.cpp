// The particle pool and single particles: hand-out order, the refill of the free table, the
// bound of 3000, the two clocks of the generator, and a particle's fade.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "platform/clock.h"
#include "platform/random.h"
#include "world/particles/particle_generator.h"

namespace {

struct ClockGuard {
  ClockGuard() { platform::SetClockForTest(100000); }
  ~ClockGuard() { platform::ReleaseClockForTest(); }
};

std::set<uint32_t> Indices(const std::list<ParticleSlot*>& slots) {
  std::set<uint32_t> out;
  for (const ParticleSlot* s : slots) out.insert(s->m_index);
  return out;
}

TEST(ParticlePool, HandsOutInOrderAndRefillsFromBothEndsWhenItRunsLow) {
  auto gen = std::make_unique<ParticleGenerator>();
  std::list<ParticleSlot*> taken;
  gen->AllocateParticles(1501, &taken);
  ASSERT_EQ(taken.size(), 1501u);
  uint32_t expected = 0;
  for (const ParticleSlot* s : taken) {
    EXPECT_EQ(s->m_index, expected++);
    EXPECT_EQ(s->m_free, 0);
  }
  EXPECT_EQ(gen->FreeCount(), 749u);
  EXPECT_EQ(gen->ActiveSlots().size(), 1501u);
  EXPECT_EQ(gen->FreeTableEntry(1500), -1);
  EXPECT_EQ(gen->FreeTableEntry(1501), 1501);

  // Ten slots come back; they are not listed until the next probe refills the table.
  auto it = std::next(taken.begin(), 10);
  for (int i = 0; i < 10; ++i) {
    ParticleSlot* s = *it;
    it = taken.erase(it);
    gen->ReleaseSlot(s);
  }
  EXPECT_EQ(gen->FreeCount(), 749u);
  EXPECT_EQ(gen->ActiveSlots().size(), 1491u);

  std::list<ParticleSlot*> next;
  gen->AllocateParticles(2, &next);
  // Returned slots fill the front of the table upward, never-used ones the back from 2999 down.
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next.front()->m_index, 10u);
  EXPECT_EQ(next.back()->m_index, 11u);
  EXPECT_EQ(gen->FreeTableEntry(2), 12);
  EXPECT_EQ(gen->FreeTableEntry(9), 19);
  EXPECT_EQ(gen->FreeTableEntry(10), -1);
  EXPECT_EQ(gen->FreeTableEntry(1500), 2999);
  EXPECT_EQ(gen->FreeTableEntry(751), 2250);
  EXPECT_EQ(gen->FreeTableEntry(750), -1);
  EXPECT_EQ(gen->FreeCount(), 749u + 10u + 750u - 2u);
}

TEST(ParticlePool, NeverHandsOutMoreThanTheWholePoolAndGetsEveryParticleBack) {
  auto gen = std::make_unique<ParticleGenerator>();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::list<ParticleSlot*> a;
    std::list<ParticleSlot*> b;
    gen->AllocateParticles(2000, &a);
    gen->AllocateParticles(1500, &b);
    gen->AllocateParticles(5, &b);
    gen->AllocateParticles(3, nullptr);  // no list: nothing happens
    EXPECT_EQ(a.size() + b.size(), ParticleGenerator::kPoolSize);
    std::set<uint32_t> all = Indices(a);
    const std::set<uint32_t> second = Indices(b);
    all.insert(second.begin(), second.end());
    EXPECT_EQ(all.size(), ParticleGenerator::kPoolSize);  // every slot once
    EXPECT_EQ(gen->ActiveSlots().size(), ParticleGenerator::kPoolSize);
    EXPECT_EQ(gen->FreeCount(), 0u);

    for (ParticleSlot* s : a) gen->ReleaseSlot(s);
    for (ParticleSlot* s : b) gen->ReleaseSlot(s);
    a.clear();
    b.clear();
    EXPECT_TRUE(gen->ActiveSlots().empty());
    for (uint32_t i = 0; i < ParticleGenerator::kPoolSize; ++i) ASSERT_EQ(gen->Slot(i).m_free, 1);
  }
  // A reset lists slots 0 to 2249 again, whatever the table held.
  std::list<ParticleSlot*> c;
  gen->AllocateParticles(10, &c);
  gen->ResetPool();
  EXPECT_TRUE(gen->ActiveSlots().empty());
  EXPECT_EQ(gen->FreeCount(), ParticleGenerator::kFreeTableSize);
  for (uint32_t i = 0; i < ParticleGenerator::kFreeTableSize; ++i) ASSERT_EQ(gen->FreeTableEntry(i), int32_t(i));
}

// The pool's rules, written plainly: a cursor over the free table, and a refill that sweeps
// the pool from both ends once fewer than 750 entries are left.
class PlainPool {
 public:
  PlainPool() : m_free(3000, true), m_listed(3000, false), m_table(2250) {
    for (int i = 0; i < 2250; ++i) {
      m_table[i] = i;
      m_listed[i] = true;
    }
  }
  std::vector<int> Allocate(int n) {
    std::vector<int> out;
    int c = 0;
    for (int r = 0; r < n; ++r) {
      if (c >= 2250) break;
      while (true) {
        if (m_count < 750) {
          Refill();
          c = 0;
          while (c < 2250 && m_table[c] == -1) ++c;
          if (c == 2250) {
            c = 0;
            break;
          }
        }
        if (m_table[c] != -1) {
          const int s = m_table[c];
          m_free[s] = false;
          m_listed[s] = false;
          m_table[c] = -1;
          --m_count;
          out.push_back(s);
          break;
        }
        if (++c == 2250) break;
      }
    }
    return out;
  }
  void Release(int s) { m_free[s] = true; }

 private:
  void Refill() {
    int low = 0, high = 2999, front = 0, back = 2249;
    while (m_count < 2250 && low <= high) {
      if (m_free[low] && !m_listed[low]) {
        while (m_table[front] != -1) ++front;
        m_table[front] = low;
        m_listed[low] = true;
        if (++m_count == 2250) break;
      }
      if (m_free[high] && !m_listed[high]) {
        while (m_table[back] != -1) --back;
        m_table[back] = high;
        m_listed[high] = true;
        ++m_count;
      }
      ++low;
      --high;
    }
  }
  std::vector<bool> m_free, m_listed;
  std::vector<int> m_table;
  int m_count = 2250;
};

TEST(ParticlePool, HandsOutTheSameSlotsAsThePlainRulesOverALongRun) {
  platform::SeedRand(21);
  auto gen = std::make_unique<ParticleGenerator>();
  PlainPool plain;
  std::vector<ParticleSlot*> held;
  int shortSteps = 0;  // the pool could not give all that was asked
  for (int step = 0; step < 3000; ++step) {
    // Bursts of takes and returns: first more taken than returned, so the pool runs dry and
    // stays full a while, then more returned, then as many each way.
    const int n = platform::Rand() % (step < 1000 ? 60 : 40);
    std::list<ParticleSlot*> got;
    gen->AllocateParticles(static_cast<uint32_t>(n), &got);
    const std::vector<int> expected = plain.Allocate(n);
    ASSERT_EQ(got.size(), expected.size()) << step;
    shortSteps += got.size() < static_cast<size_t>(n) ? 1 : 0;
    auto e = expected.begin();
    for (ParticleSlot* s : got) {
      ASSERT_EQ(static_cast<int>(s->m_index), *e++) << step;
      held.push_back(s);
    }
    const int back = platform::Rand() % (step < 1000 ? 40 : step < 2000 ? 50 : 45);
    for (int i = 0; i < back && !held.empty(); ++i) {
      const size_t k = static_cast<size_t>(platform::Rand()) % held.size();
      plain.Release(static_cast<int>(held[k]->m_index));
      gen->ReleaseSlot(held[k]);
      held[k] = held.back();
      held.pop_back();
    }
    ASSERT_EQ(gen->ActiveSlots().size(), held.size());
  }
  EXPECT_GT(shortSteps, 100);
}

TEST(ParticleFade, ColourAndAlphaStepOverTheLife) {
  // Red to yellow over 25 ticks with fraction 0.75: green rises by 255 / 18.75 = 13.6, cut to 13.
  Particle p;
  p.SetColorFade(25, 255, 0, 0, 255, 255, 0, 0.75f);
  EXPECT_FLOAT_EQ(p.m_colorStep[1], 13.6f);
  EXPECT_FLOAT_EQ(p.m_alphaStep, -10.2f);
  for (int tick = 1; tick <= 24; ++tick) {
    p.Update();
    if (tick <= 19) ASSERT_EQ(p.m_color[1], 13 * tick);
  }
  EXPECT_EQ(p.m_color[0], 255);
  EXPECT_EQ(p.m_color[1], 255);  // keeps moving past yellow until it meets 255
  EXPECT_NEAR(p.m_alpha, 10.2f, 0.001f);
  p.Update();
  EXPECT_LT(p.m_alpha, 1.0f);
  for (int tick = 0; tick < 3; ++tick) p.Update();
  EXPECT_EQ(p.m_alpha, 0.0f);  // held at 0

  struct Case {
    float fraction;
    int32_t greenAfterOne, greenAfterTwo;
  };
  // Fraction 0 (and below) jumps in the first tick and goes on by the same step; above 1 is 1.
  const Case cases[] = {{0.0f, 100, 200}, {-3.0f, 100, 200}, {2.0f, 10, 20}};
  for (const Case& c : cases) {
    Particle q;
    q.SetColorFade(10, 0, 0, 0, 0, 100, 0, c.fraction);
    q.Update();
    EXPECT_EQ(q.m_color[1], c.greenAfterOne) << c.fraction;
    q.Update();
    EXPECT_EQ(q.m_color[1], c.greenAfterTwo) << c.fraction;
  }

  // Steps between -1 and 1 never change the colour; position, turn and growth go on.
  Particle slow;
  slow.SetColorFade(1000, 10, 10, 10, 0, 0, 0, 1.0f);
  slow.m_velocity[0] = 2.0f;
  slow.m_spin = 5.0f;
  slow.m_growth = 0.5f;
  slow.Update();
  EXPECT_EQ(slow.m_color[0], 10);
  EXPECT_EQ(slow.m_position[0], 2.0f);
  EXPECT_EQ(slow.m_rotation, 5.0f);
  EXPECT_EQ(slow.m_scale[0], 1.5f);
  EXPECT_EQ(slow.m_scale[1], 1.5f);

  // A particle without a texture has no size and draws nothing.
  int32_t w = 0;
  int32_t h = 0;
  slow.GetTextureSize(w, h);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
}

TEST(ParticleGeneratorClock, EmittersTickOnGameTimeAndHandedBackParticlesOnTheWallClock) {
  ClockGuard clock;
  platform::SeedRand(7);
  auto gen = std::make_unique<ParticleGenerator>();
  gen->AddEffect(EffectKinds{EFFECT_FLAME}, 100, 100, 0, 0);
  ASSERT_EQ(gen->Emitters().size(), 1u);

  // The start countdown: no time, no tick.
  for (int i = 0; i < 50; ++i) gen->Update(0);
  EXPECT_TRUE(gen->ActiveSlots().empty());

  gen->Update(20);
  EXPECT_TRUE(gen->ActiveSlots().empty());
  gen->Update(20);  // 40 >= 33: one tick, and the surplus is dropped
  EXPECT_EQ(gen->ActiveSlots().size(), 1u);
  gen->Update(32);
  EXPECT_EQ(gen->ActiveSlots().size(), 1u);
  gen->Update(1);
  EXPECT_EQ(gen->ActiveSlots().size(), 2u);

  // Once the emitter is gone its particles fade only when 60 ms of wall clock have passed
  // between emitter ticks.
  gen->DestroyEmitters();
  ASSERT_EQ(gen->ActiveSlots().size(), 2u);
  for (const ParticleSlot* s : gen->ActiveSlots()) EXPECT_EQ(s->m_particle.m_detached, 1);
  const float alpha = gen->ActiveSlots().front()->m_particle.m_alpha;
  gen->Update(33);  // the emitter ticks above ran the last pass at this very time
  EXPECT_EQ(gen->ActiveSlots().front()->m_particle.m_alpha, alpha);
  platform::AdvanceClockForTest(60);
  gen->Update(33);
  const float afterFirst = gen->ActiveSlots().front()->m_particle.m_alpha;
  EXPECT_LT(afterFirst, alpha);
  platform::AdvanceClockForTest(59);
  gen->Update(33);
  EXPECT_EQ(gen->ActiveSlots().front()->m_particle.m_alpha, afterFirst);
  platform::AdvanceClockForTest(1);
  gen->Update(20);  // no emitter tick, no pass
  EXPECT_EQ(gen->ActiveSlots().front()->m_particle.m_alpha, afterFirst);
  gen->Update(20);
  EXPECT_LT(gen->ActiveSlots().front()->m_particle.m_alpha, afterFirst);
  for (int i = 0; i < 40 && !gen->ActiveSlots().empty(); ++i) {
    platform::AdvanceClockForTest(60);
    gen->Update(33);
  }
  EXPECT_TRUE(gen->ActiveSlots().empty());
}

}  // namespace
