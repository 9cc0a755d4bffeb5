/*
 * Loads sprite kinds and keeps the master lists of projectile and food kinds. A kind's data file
 * is loaded and checked for its use, then gives the sprite its frame count, cell size, kind and
 * physics. After that, its collision file fills the box tables, and its sheet is bound through the
 * texture manager. Each drawable keeps the bound sheet's file name, which the rebind pass uses to
 * fetch the sheet again after the device is made anew.
 */
#include "world/master_lists.h"

#include "engine/texture.h"
#include "shell/error_message.h"
#include "world/data_file_checks.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_odf.h"
#include "world/names.h"

namespace {

std::string SpriteDataPath(const std::string& key) { return "datafiles/odf_sdf/" + key + ".sdf"; }
std::string ObjectDataPath(const std::string& key) { return "datafiles/odf_sdf/" + key + ".odf"; }
std::string SheetPath(const std::string& key) { return "images/objects_sprites/" + key + ".bmp"; }

template <typename Container>
const CSprite* FindIn(const Container& list, int32_t kind) {
  for (const CSprite& s : list) {
    if (s.m_kind == kind) return &s;
  }
  return nullptr;
}

}  // namespace

std::string CollisionPath(const std::string& key) { return "datafiles/cdf/" + key + ".cdf"; }

// A failed load gets the path added to its message and is rethrown; a file that loads but fails
// the use check throws a new message naming the path, with the problem appended.
void LoadDataFile(CFileioODF& file, const std::string& path, ObjectFileUse use) {
  try {
    file.Load(path);
  } catch (ErrorMessage& message) {
    AppendErrorLine(path, message);
    throw;
  }
  if (const std::string problem = ObjectFileProblem(file, use); !problem.empty()) {
    ErrorMessage message = MakeErrorMessage("(CFileioODF::Load) Invalid Object Data File", path);
    throw AppendErrorLine(problem, message);
  }
}

// Timings are copied only when the file has a timing table. A KIND_LOOP_ALL drawable loops over
// every frame, so 6 frames give the range 0 to 5. The n > 0 guard keeps n - 1 from wrapping.
void FillAnimation(DisplayInfo& d, const CFileioODF& file) {
  const uint32_t n = d.GetNumFrames();
  const FrameTiming* times = file.GetFrameTimes();
  for (uint32_t i = 0; times && i < n; ++i) d.SetFrameTiming(i, times[i].moveTimeInterval, times[i].frameTimeInterval);
  if (d.m_kind == KIND_LOOP_ALL && n > 0) d.SetAnimationRange(0, n - 1);
}

uint32_t FrameCount(const CFileioODF& file) {
  // A negative frame count from the file becomes 0.
  const int32_t n = file.GetNumFrames();
  return n > 0 ? static_cast<uint32_t>(n) : 0;
}

SpriteInit SpriteInitOf(const CFileioODF& file) {
  const ObjectHeader& header = *file.GetObjectHeader();
  const SpriteData& data = *file.GetSpriteData();
  SpriteInit init;
  init.numFrames = FrameCount(file);
  init.cellWidth = static_cast<uint32_t>(header.frameWidth);
  init.cellHeight = static_cast<uint32_t>(header.frameHeight);
  init.kind = header.objectId;
  init.surfaceAngle = data.normal;
  init.mass = static_cast<float>(static_cast<uint32_t>(data.mass));
  init.bounce = data.bounceCoeff;
  init.friction = data.frictionCoeff;
  init.lifetime = data.lifeTime;
  return init;
}

MasterLists::~MasterLists() {
  // Frees the collision boxes of each projectile master before the list is destroyed.
  for (CSprite& s : m_projectiles) s.FreeCollisionBoxes();
}

bool MasterLists::LoadProjectileKinds(CTextureManager* textures) {
  // Without a texture manager, no projectile kind is loaded.
  if (!textures) return false;
  for (int32_t i = 0; i < NUM_PROJECTILE_KINDS; ++i) {
    m_projectiles.emplace_back();
    LoadSpriteKind(m_projectiles.back(), kProjectileNames[i], textures, ObjectFileUse::Projectile(i));
  }
  return true;
}

bool MasterLists::LoadFoodKinds(CTextureManager* textures) {
  for (int32_t i = 0; i < NUM_FOOD_KINDS; ++i) {
    m_foods.emplace_back();
    LoadSpriteKind(m_foods.back(), kFoodNames[i], textures, ObjectFileUse::Food(i));
  }
  return true;
}

bool MasterLists::LoadSpriteKind(CSprite& sprite, const std::string& key, CTextureManager* textures,
                                 ObjectFileUse use) {
  const std::string path = SpriteDataPath(key);
  CFileioODF file;
  LoadDataFile(file, path, use);
  // An object data file under the sprite name has no physical data to give the sprite.
  if (std::string_view(file.GetTag()) == "ODF")
    throw MakeErrorMessage("(MasterLists::LoadSpriteKind) No Sprite Data: " + path);

  // The file is checked before the sprite is reset, so a file that fails to load leaves the sprite
  // untouched.
  sprite.ClearWhole();
  sprite.SetTint(255, 255, 255);
  const SpriteData& data = *file.GetSpriteData();
  sprite.Init(SpriteInitOf(file));
  FillAnimation(sprite, file);
  sprite.m_damage = data.projectileDamage;
  sprite.m_knockback = data.projectileKnockBack;

  // This must come after Init: the collision loader compares the file's frame count with the frame
  // count Init just set.
  LoadCollisionFile(sprite, CollisionPath(key));
  return BindSheet(sprite, SheetPath(key), textures);
}

bool MasterLists::LoadObjectDisplayInfo(DisplayInfo& drawable, const std::string& key, CTextureManager* textures) {
  CFileioODF file;
  // Object drawables start at position 0 with no physics; callers place them afterwards.
  LoadDataFile(file, ObjectDataPath(key), {});
  drawable.ClearWhole();
  drawable.SetTint(255, 255, 255);
  const ObjectHeader& header = *file.GetObjectHeader();
  drawable.Init(FrameCount(file), 0, 0, 0, static_cast<uint32_t>(header.frameWidth),
                static_cast<uint32_t>(header.frameHeight), header.objectId, false);
  FillAnimation(drawable, file);
  return BindSheet(drawable, SheetPath(key), textures);
}

bool MasterLists::LoadCollisionFile(CSprite& sprite, const std::string& path) {
  CFileioCDF file;
  file.Load(path);
  if (const std::string problem = CollisionFileProblem(file); !problem.empty())
    throw MakeErrorMessage("(CFileioCDF::Load) Invalid CDF: " + path, problem);
  const int32_t n = file.GetNumFrames();
  const int32_t m = file.GetNumRects();
  sprite.FreeCollisionBoxes();
  // The frame counts are compared before the tables are made: the sprite's frames times the
  // file's slots is then no more than the file's own records.
  if (sprite.GetNumFrames() != static_cast<uint32_t>(n))
    throw MakeErrorMessage("Data file number of frames does not match Collision File number of frames", path);
  // One table of m slots per frame.
  sprite.AllocCollisionBoxes(static_cast<uint32_t>(m));
  const CollisionTable& rects = file.GetRects();
  for (int32_t f = 0; f < n; ++f) {
    for (int32_t j = 0; j < m; ++j) {
      const CollisionRect& r = rects[f][j];
      // A rect whose endX is 0 becomes an Empty box with right edge 0, whatever type the file
      // gives it.
      if (r.endX == 0) {
        sprite.SetCollisionBox(f, j, r.startY, r.endY, r.startX, 0, BoxKind::Empty);
      } else {
        sprite.SetCollisionBox(f, j, r.startY, r.endY, r.startX, r.endX, static_cast<BoxKind>(r.type));
      }
    }
  }
  return true;
}

void MasterLists::RebindMasterListTextures(CTextureManager* textures) {
  // Fetches each master's sheet again by its stored name.
  const auto rebind = [textures](DisplayInfo& d) {
    // A sheet that never loaded left no name to fetch it by.
    if (d.m_textureName[0] != '\0') BindSheet(d, d.m_textureName, textures);
  };
  for (CSprite& s : m_projectiles) rebind(s);
  for (CSprite& s : m_foods) rebind(s);
  for (DisplayInfo& d : m_objects) rebind(d);
}

// Projectiles are searched before foods, so a kind present in both resolves to the projectile
// master.
const CSprite* MasterLists::FindMaster(int32_t kind) const {
  if (const CSprite* s = FindIn(m_projectiles, kind)) return s;
  return FindIn(m_foods, kind);
}

// Returns false only for a null manager. A failed fetch stores a null texture but keeps the old
// name, so a later rebind retries that same name.
bool BindSheet(DisplayInfo& drawable, const std::string& fileName, CTextureManager* textures) {
  if (!textures) return false;
  CTexture* texture = textures->AddTexture(fileName);
  drawable.m_texture = texture;
  if (texture) drawable.SetTextureName(texture->m_fileName.c_str());
  return true;
}
