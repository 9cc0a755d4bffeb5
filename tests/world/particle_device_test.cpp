// Particles on the real renderer through the game's passes: the world step moves them, the
// level pass draws them through the camera, and a device switch drops and fetches their
// textures without ever drawing a freed one.
#include <gtest/gtest.h>

#include <memory>

#include "engine/gfx.h"
#include "fixtures/game_on_device.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/window.h"
#include "world/game_object.h"

namespace {

class ParticleDevice : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetClockForTest(1000);
    platform::SeedRand(4);
    game = fixtures::MakeGameOnDevice(m_window, "particles");  // the view starts at (600, 200)
    ASSERT_TRUE(game);
    fixtures::WriteFile("images/particles/beam.bmp",
                        fixtures::MakeBmp24(16, 16, [](int, int) { return fixtures::Rgba{255, 255, 255, 255}; }));
    game->m_particles.SetTextureManager(&game->m_textureManager);
  }
  void TearDown() override {
    game->m_particles.Reset();
    game->m_textureManager.ReleaseAll();
    game->Release();
    platform::ReleaseClockForTest();
  }
  // The level drawn on black; the blue of the screen pixel.
  void Draw() {
    game->Clear(0, 0, 0);
    SpriteBatch sprite(game->m_device);
    ASSERT_TRUE(sprite.Begin());
    game->DrawLevel(&sprite);
    sprite.End();
  }
  uint32_t Blue(int x, int y) { return game->m_device->ReadPixels(x, y, 1, 1).at(0) & 0xFF; }

  fixtures::TempDir m_dir;
  fixtures::ScopedChdir m_chdir{m_dir.Path()};
  platform::Window m_window;
  std::unique_ptr<CGameObject> game;
};

TEST_F(ParticleDevice, TheWorldStepMovesThemAndTheLevelPassDrawsThemWhereTheCameraSeesThem) {
  game->m_particles.AddEffect(EffectKinds{EFFECT_BEAM}, 1000, 500, 0, 0);
  game->m_elapsedMs = 20;
  game->UpdateWorld();
  EXPECT_TRUE(game->m_particles.ActiveSlots().empty());
  game->UpdateWorld();  // 40 ms of game time: one emitter tick
  ASSERT_EQ(game->m_particles.ActiveSlots().size(), 1u);
  const Particle& p = game->m_particles.ActiveSlots().front()->m_particle;
  ASSERT_NE(p.m_texture, nullptr);
  EXPECT_STREQ(p.m_textureName, "images/particles/beam.bmp");
  const int x = static_cast<int>(p.m_position[0]) - 600;
  ASSERT_GT(x, 400);
  Draw();
  // A white picture tinted by a colour still mostly blue, nearly opaque.
  EXPECT_GT(Blue(x + 8, 308), 200u);
  EXPECT_EQ(Blue(x + 8, 330), 0u);
  EXPECT_EQ(Blue(x - 5, 308), 0u);
}

TEST_F(ParticleDevice, ADeviceSwitchDropsEveryParticleTextureAndFetchesItAgain) {
  // Run under AddressSanitizer: drawing a particle whose texture the manager freed reads freed
  // memory.
  game->m_particles.AddEffect(EffectKinds{EFFECT_BEAM}, 1000, 500, 0, 0);
  game->m_elapsedMs = 33;
  game->UpdateWorld();
  game->UpdateWorld();
  game->m_particles.DestroyEmitters();  // one handed back to the generator, one...
  game->m_particles.AddEffect(EffectKinds{EFFECT_BEAM}, 1000, 520, 0, 0);
  game->UpdateWorld();  // ...held by a live emitter
  ASSERT_EQ(game->m_particles.ActiveSlots().size(), 3u);

  game->m_textureManager.ReleaseAll();
  game->m_particles.ReleaseTextures();
  for (const ParticleSlot* s : game->m_particles.ActiveSlots()) EXPECT_EQ(s->m_particle.m_texture, nullptr);
  EXPECT_EQ(game->m_particles.Emitters().front()->m_texture, nullptr);
  Draw();
  uint32_t lit = 0;
  for (uint32_t px : game->m_device->ReadPixels(0, 0, 800, 600)) lit += (px & 0xFFFFFF) != 0;
  EXPECT_EQ(lit, 0u);

  ASSERT_TRUE(game->m_particles.RebindTextures());
  for (const ParticleSlot* s : game->m_particles.ActiveSlots()) EXPECT_NE(s->m_particle.m_texture, nullptr);
  EXPECT_NE(game->m_particles.Emitters().front()->m_texture, nullptr);
  Draw();
  lit = 0;
  for (uint32_t px : game->m_device->ReadPixels(0, 0, 800, 600)) lit += (px & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 3u * 100u);

  ParticleGenerator unbound;
  EXPECT_FALSE(unbound.RebindTextures());  // no texture manager yet
}

TEST_F(ParticleDevice, ShutdownEndsEveryEmitterAndFreesThePool) {
  CSprite& owner = game->m_level.m_characters[0];
  game->m_particles.AddEffect(EffectKinds{EFFECT_BEAM, EFFECT_BEAM}, 1000, 500, 0, 0, owner.m_emitters,
                              NUM_EMITTER_SLOTS, &owner);
  game->m_elapsedMs = 33;
  game->UpdateWorld();
  ASSERT_FALSE(game->m_particles.ActiveSlots().empty());
  game->Shutdown();
  EXPECT_TRUE(game->m_particles.Emitters().empty());
  EXPECT_TRUE(game->m_particles.ActiveSlots().empty());
  EXPECT_EQ(owner.m_emitters[0], nullptr);
  EXPECT_EQ(owner.m_emitters[1], nullptr);
  EXPECT_EQ(game->m_particles.FreeCount(), ParticleGenerator::kFreeTableSize);
}

}  // namespace
