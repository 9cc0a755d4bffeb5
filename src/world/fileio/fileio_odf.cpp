/*
 * Reads and writes three nested formats. Every file starts with the ODF section; SDF adds the
 * sprite record; PDF adds the sprite record, the player record and the projectile indices.
 * KindOfTag turns the tag into a Kind, which decides whether the sprite and player sections are
 * read or written, always in that order after the ODF section. LoadFromBytes parses into locals
 * and Save encodes into a BinaryWriter before the frames, records and projectiles are copied into
 * the members. SoundSlotName maps a flat sound slot index onto the group table below.
 */
#include "world/fileio/fileio_odf.h"

#include <cstring>
#include <memory>

#include "shell/error_message.h"

using fileio::BinaryReader;
using fileio::BinaryWriter;

namespace {

constexpr const char* kLoadNotFound = "(CFileioODF::Load) File Not Found";
constexpr const char* kLoadInvalid = "(CFileioODF::Load) Invalid Object Data File";
constexpr const char* kSaveError = "(CFileioODF::Save) Error Saving File";
constexpr const char* kSaveInvalidTag = "(CFileioODF::Save) Trying to Save Invalid Object File";
constexpr const char* kSaveNoSprite = "(CFileioODF::SaveSDF) Sprite Data Pointer Invalid";
constexpr const char* kSaveNoPlayer = "(CFileioODF::SavePDF) Player Data Pointer Invalid";
constexpr const char* kSaveBadFrames = "(CFileioODF::SaveODF) Frame Table Invalid";
constexpr const char* kSaveBadProjectiles = "(CFileioODF::SavePDF) Projectile Table Invalid";

// slots is how many consecutive flat indices the group takes.
struct SoundGroup {
  const char* name;
  int slots;
};
// Every group has Enter, During and Exit; Taunt has three Durings.
constexpr SoundGroup kSoundGroups[] = {
    {"Stand", 3},           {"Walk", 3},          {"Jump", 3},
    {"Parry", 3},           {"Crouch", 3},        {"Dodge", 3},
    {"Taunt", 5},           {"Damaged", 3},       {"Dead", 3},
    {"Frozen", 3},          {"Aerial", 3},        {"Normal Atk", 3},
    {"Strong Atk", 3},      {"Normal Up Atk", 3}, {"Aerial Up Atk", 3},
    {"Aerial Down Atk", 3}, {"Aerial Forward Atk", 3}, {"Aerial Special Atk", 3},
    {"Crouching Forward Atk", 3}, {"Sp Atk 1", 3}, {"Sp Atk 2", 3},
    {"Sp Atk 3", 3},        {"Sp Atk 4", 3},      {"Best Sp Atk", 3},
};
constexpr const char* kThreeParts[] = {"Enter", "During", "Exit"};
constexpr const char* kFiveParts[] = {"Enter", "During1", "During2", "During3", "Exit"};

}  // namespace

// Walks the groups, subtracting each group's size until the slot falls inside one. For slot 19,
// six groups of three leave 1 at Taunt, giving "Taunt During1". For slot 74 or more the loop runs
// past every group and returns an empty text.
std::string SoundSlotName(int slot) {
  if (slot < 0) return {};
  for (const SoundGroup& group : kSoundGroups) {
    if (slot < group.slots) {
      // Only Taunt has five slots, so the group size alone picks the part names.
      const char* part = group.slots == 5 ? kFiveParts[slot] : kThreeParts[slot];
      return std::string(group.name) + " " + part;
    }
    slot -= group.slots;
  }
  return {};
}

// Each comparison covers four bytes including the zero, so the tag must be exactly the three
// capital letters followed by a zero byte.
CFileioODF::Kind CFileioODF::KindOfTag(const char* tag4) {
  if (std::memcmp(tag4, "ODF", 4) == 0) return Kind::Object;
  if (std::memcmp(tag4, "SDF", 4) == 0) return Kind::Sprite;
  if (std::memcmp(tag4, "PDF", 4) == 0) return Kind::Player;
  return Kind::Invalid;
}

void CFileioODF::Load(std::string_view fileName) {
  std::vector<std::uint8_t> bytes;
  if (const platform::ReadResult problem = fileio::ReadFileBytes(fileName, bytes, m_program);
      problem != platform::ReadResult::Ok)
    throw fileio::NotReadMessage(kLoadNotFound, problem);
  LoadFromBytes(bytes);
}

void CFileioODF::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) throw MakeErrorMessage(kLoadInvalid);
  // The tag is stored before it is checked, so an unknown tag stays readable through GetTag after
  // the throw.
  std::memcpy(m_tag.data(), bytes.data(), 4);
  m_tag[4] = '\0';
  const Kind kind = KindOfTag(m_tag.data());
  if (kind == Kind::Invalid) throw MakeErrorMessage(kLoadInvalid);

  // Read into locals and take them over only when the whole file was good.
  BinaryReader in(bytes.data() + 4, bytes.size() - 4);
  std::vector<FrameTiming> frames;
  ObjectHeader header;
  LoadODF(in, frames, header);
  // The scratch records go on the heap: SpriteData holds 74 texts of 256 bytes and PlayerData two
  // of 8192.
  auto sprite = std::make_unique<SpriteData>();
  auto player = std::make_unique<PlayerData>();
  std::vector<std::int32_t> projectiles;
  // SDF and PDF files both carry the sprite record; only PDF carries the player record and
  // projectiles.
  if (kind != Kind::Object) LoadSDF(in, *sprite);
  if (kind == Kind::Player) LoadPDF(in, *player, projectiles);
  // A short read anywhere in the sections is caught here, before any member other than the tag is
  // assigned.
  if (in.Failed()) throw MakeErrorMessage(kLoadInvalid);

  m_numFrames = static_cast<std::int32_t>(frames.size());
  m_frameTimes = std::move(frames);
  m_header = header;
  // An ODF load leaves m_sprite, m_player and m_projectiles as they were.
  if (kind != Kind::Object) m_sprite = *sprite;
  if (kind == Kind::Player) {
    m_player = *player;
    m_projectiles = std::move(projectiles);
  }
}

void CFileioODF::LoadODF(BinaryReader& in, std::vector<FrameTiming>& frames, ObjectHeader& header) {
  const std::int32_t n = in.ReadI32();
  // The frame count is checked against the remaining bytes before the resize; for example, n = 10
  // needs 80 bytes. A file cut short inside the 16-byte header shows up later through Failed.
  if (n < 0 || static_cast<std::uint64_t>(n) * kFrameTimingFileSize > in.Remaining())
    throw MakeErrorMessage(kLoadInvalid);
  frames.resize(static_cast<std::size_t>(n));
  for (FrameTiming& frame : frames) {
    frame.frameTimeInterval = in.ReadI32();
    frame.moveTimeInterval = in.ReadI32();
  }
  header.startFrame = in.ReadI32();
  header.objectId = in.ReadI32();
  header.frameHeight = in.ReadI32();
  header.frameWidth = in.ReadI32();
}

void CFileioODF::LoadSDF(BinaryReader& in, SpriteData& sprite) {
  sprite.lifeTime = in.ReadI32();
  sprite.mass = in.ReadI32();
  sprite.bounceCoeff = in.ReadF32();
  sprite.frictionCoeff = in.ReadF32();
  sprite.normal = in.ReadI32();
  for (auto& name : sprite.soundFiles) in.ReadText(name);
  sprite.projectileDamage = in.ReadI32();
  sprite.projectileKnockBack = in.ReadF32();
  sprite.projectileAngle = in.ReadI32();
}

void CFileioODF::LoadPDF(BinaryReader& in, PlayerData& player, std::vector<std::int32_t>& projectiles) {
  in.ReadText(player.name);
  player.strength = in.ReadI32();
  player.speed = in.ReadI32();
  player.defense = in.ReadI32();
  player.favoriteFood = in.ReadI32();
  in.ReadText(player.bio);
  in.ReadText(player.endStory);
  in.ReadText(player.style);
  player.numProjectiles = in.ReadI32();
  for (NormalAttack& attack : player.normalAttacks) {
    attack.type = in.ReadI32();
    attack.angle = in.ReadF32();
    attack.knockBack = in.ReadF32();
  }
  for (SpecialAttack& attack : player.specialAttacks) {
    attack.angle = in.ReadI32();
    attack.knockBack = in.ReadI32();
    attack.rawDamage = in.ReadI32();
    attack.energyCost = in.ReadI32();
  }
  const std::int32_t p = player.numProjectiles;
  // Failed is tested first, so a count from a truncated record never reaches the resize. For
  // example, p = 3 needs 12 more bytes.
  if (in.Failed() || p < 0 || static_cast<std::uint64_t>(p) * 4 > in.Remaining())
    throw MakeErrorMessage(kLoadInvalid);
  projectiles.resize(static_cast<std::size_t>(p));
  for (std::int32_t& index : projectiles) index = in.ReadI32();
}

void CFileioODF::Save(std::string_view fileName, std::string_view tag, std::int32_t numFrames,
                      std::span<const FrameTiming> frameTimes, const ObjectHeader& header,
                      const SpriteData* sprite, const PlayerData* player,
                      std::span<const std::int32_t> projectiles) {
  // The tag is its first three characters.
  std::array<char, 5> newTag{};
  // Only the first three characters are kept, and newTag[3] stays zero as KindOfTag requires.
  // "PDFX" saves as "PDF"; a shorter tag leaves zero bytes and is unknown.
  tag.substr(0, 3).copy(newTag.data(), 3);
  const Kind kind = KindOfTag(newTag.data());

  // A refused save must leave an existing file as it was: check before opening.
  if (kind != Kind::Invalid) {
    // All inputs are checked before any file is opened, so a refused save leaves an existing file
    // untouched.
    if (numFrames < 0 || static_cast<std::size_t>(numFrames) > frameTimes.size())
      throw MakeErrorMessage(kSaveBadFrames);
    if (kind != Kind::Object && !sprite) throw MakeErrorMessage(kSaveNoSprite);
    if (kind == Kind::Player) {
      if (!player) throw MakeErrorMessage(kSaveNoPlayer);
      if (player->numProjectiles < 0 ||
          static_cast<std::size_t>(player->numProjectiles) > projectiles.size())
        throw MakeErrorMessage(kSaveBadProjectiles);
    }
  }

  // An unknown tag still creates an empty file and updates m_tag and m_header before it throws.
  // After that, SaveToBytes refuses the object.
  if (kind == Kind::Invalid) {
    // As a save always did: the named file is left created and empty.
    if (std::string reason; fileio::WriteFileBytes(fileName, {}, &reason) != fileio::WriteResult::Ok)
      throw MakeErrorMessage(kSaveError, reason);
    m_tag = newTag;
    m_header = header;
    throw MakeErrorMessage(kSaveInvalidTag);
  }

  // Only the first numFrames timings and numProjectiles indices are written and kept; extra
  // entries in the spans are ignored.
  const auto frames = frameTimes.first(static_cast<std::size_t>(numFrames));
  const auto indices = kind == Kind::Player
                           ? projectiles.first(static_cast<std::size_t>(player->numProjectiles))
                           : std::span<const std::int32_t>();
  BinaryWriter out;
  SaveODF(out, newTag.data(), frames, header);
  if (kind != Kind::Object) SaveSDF(out, *sprite);
  if (kind == Kind::Player) SavePDF(out, *player, indices);
  // The members are updated only after the write succeeds, so a failed write throws and leaves
  // them as before.
  if (std::string reason; fileio::WriteFileBytes(fileName, out.Bytes(), &reason) != fileio::WriteResult::Ok)
    throw MakeErrorMessage(kSaveError, reason);

  m_tag = newTag;
  m_numFrames = numFrames;
  // Copies are taken, so the caller's buffers may change or go away after the save.
  m_frameTimes.assign(frames.begin(), frames.end());
  m_header = header;
  if (kind != Kind::Object) m_sprite = *sprite;
  if (kind == Kind::Player) {
    m_player = *player;
    m_projectiles.assign(indices.begin(), indices.end());
  }
}

std::vector<std::uint8_t> CFileioODF::SaveToBytes() const {
  // m_tag decides the sections. A default-constructed object has an all-zero tag and throws here.
  const Kind kind = KindOfTag(m_tag.data());
  if (kind == Kind::Invalid) throw MakeErrorMessage(kSaveInvalidTag);
  BinaryWriter out;
  SaveODF(out, m_tag.data(), m_frameTimes, m_header);
  if (kind != Kind::Object) SaveSDF(out, m_sprite);
  if (kind == Kind::Player) SavePDF(out, m_player, m_projectiles);
  return out.Take();
}

void CFileioODF::SaveODF(BinaryWriter& out, const char* tag4, std::span<const FrameTiming> frames,
                         const ObjectHeader& header) {
  out.WriteBytes(tag4, 4);
  // The count comes from the span size, so the stored count always matches the entries that
  // follow.
  out.WriteI32(static_cast<std::int32_t>(frames.size()));
  for (const FrameTiming& frame : frames) {
    out.WriteI32(frame.frameTimeInterval);
    out.WriteI32(frame.moveTimeInterval);
  }
  out.WriteI32(header.startFrame);
  out.WriteI32(header.objectId);
  out.WriteI32(header.frameHeight);
  out.WriteI32(header.frameWidth);
}

void CFileioODF::SaveSDF(BinaryWriter& out, const SpriteData& sprite) {
  out.WriteI32(sprite.lifeTime);
  out.WriteI32(sprite.mass);
  out.WriteF32(sprite.bounceCoeff);
  out.WriteF32(sprite.frictionCoeff);
  out.WriteI32(sprite.normal);
  for (const auto& name : sprite.soundFiles) out.WriteText(name);
  out.WriteI32(sprite.projectileDamage);
  out.WriteF32(sprite.projectileKnockBack);
  out.WriteI32(sprite.projectileAngle);
}

void CFileioODF::SavePDF(BinaryWriter& out, const PlayerData& player,
                         std::span<const std::int32_t> projectiles) {
  out.WriteText(player.name);
  out.WriteI32(player.strength);
  out.WriteI32(player.speed);
  out.WriteI32(player.defense);
  out.WriteI32(player.favoriteFood);
  out.WriteText(player.bio);
  out.WriteText(player.endStory);
  out.WriteText(player.style);
  // The count written is the span size, not player.numProjectiles, so the file's count always
  // matches the indices that follow it.
  out.WriteI32(static_cast<std::int32_t>(projectiles.size()));
  for (const NormalAttack& attack : player.normalAttacks) {
    out.WriteI32(attack.type);
    out.WriteF32(attack.angle);
    out.WriteF32(attack.knockBack);
  }
  for (const SpecialAttack& attack : player.specialAttacks) {
    out.WriteI32(attack.angle);
    out.WriteI32(attack.knockBack);
    out.WriteI32(attack.rawDamage);
    out.WriteI32(attack.energyCost);
  }
  for (std::int32_t index : projectiles) out.WriteI32(index);
}
