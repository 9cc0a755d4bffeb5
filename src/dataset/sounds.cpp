// Every sound of the data set: the announcer, the fighters' voices, synthesised effects, music.
#include "dataset/sounds.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "dataset/audio.h"
#include "dataset/image.h"

namespace dataset {

// The game's announcer files without their "sfx/" folder.
const std::array<const char*, kAnnouncerSoundSlots> kAnnouncerFiles = [] {
  // kFolder is the length of "sfx/", 4; adding it to each pointer AnnouncerSoundFile returns skips
  // those characters, so each entry points into that same string.
  constexpr size_t kFolder = std::char_traits<char>::length("sfx/");
  std::array<const char*, kAnnouncerSoundSlots> files{};
  for (int slot = 0; slot < kAnnouncerSoundSlots; ++slot) {
    files[static_cast<size_t>(slot)] = AnnouncerSoundFile(slot) + kFolder;
  }
  return files;
}();

const std::vector<int> kPlayedSoundSlots = {2, 14, 18, 19, 20, 21, 22, 25};

namespace {

// Each byte goes through unsigned char so tolower never gets a negative value. The result prefixes
// a fighter's file names: "Vessik" gives "vessik yum.wav".
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Shared effects by slot.
const std::map<int, std::pair<std::string, Effect>>& SharedEffects() {
  // Built on the first call and kept. std::map walks these in key order, which SoundJobs turns
  // into seeds 1, 2, 3 and so on, so inserting a slot changes the seeds, and the bytes, of every
  // higher slot.
  static const std::map<int, std::pair<std::string, Effect>> effects = {
      {2, {"hit slash.wav", Effect::Slash}},      {15, {"dodge.wav", Effect::Whoosh}},
      {22, {"munch.wav", Effect::Munch}},         {25, {"bounce.wav", Effect::Thud}},
      {29, {"freeze.wav", Effect::Ice}},          {32, {"jump.wav", Effect::Jump}},
      {35, {"swing.wav", Effect::Hit}},           {38, {"strong swing.wav", Effect::HeavyHit}},
      {41, {"uppercut.wav", Effect::Hit}},        {44, {"air swing.wav", Effect::Whoosh}},
      {47, {"stomp.wav", Effect::Thud}},          {50, {"flying kick.wav", Effect::Hit}},
      {56, {"sweep.wav", Effect::Whoosh}},
  };
  return effects;
}

// Styles not listed fall back to Whoosh.
Effect EffectOfStyle(SpecialStyle s) {
  switch (s) {
    case SpecialStyle::Cast: return Effect::Zap;
    case SpecialStyle::Shoot: return Effect::Gunshot;
    case SpecialStyle::Slam: return Effect::Boom;
    case SpecialStyle::Rush: return Effect::Roar;
    case SpecialStyle::Heal:
    case SpecialStyle::Raise:
    case SpecialStyle::Play: return Effect::Chime;
    case SpecialStyle::Barf: return Effect::Splash;
    default: return Effect::Whoosh;
  }
}

// The special slots and the special whose look they sound: Special1-3, Aerial, Special4, Best.
const std::array<std::pair<int, int>, 6> kSpecialSlots = {{{59, 0}, {62, 1}, {65, 2}, {53, 3}, {68, 0}, {71, 4}}};

struct VoiceSlot {
  int slot;
  const char* file;  // after "<name> "
};
// One list feeds both FighterSoundFiles' slot names and SpokenFiles' spoken lines, so the names
// written and the names referenced stay the same.
const VoiceSlot kVoiceSlots[] = {{14, "yuck.wav"}, {18, "yum.wav"}, {19, "taunt 1.wav"}, {20, "taunt 2.wav"},
                                 {21, "taunt 3.wav"}, {23, "ouch.wav"}, {26, "defeated.wav"}};

// Slot 26 and any slot not listed fall to "Noooo!"; slots 19 to 21 take the taunts at indexes 0 to
// 2.
std::string VoiceText(const FighterDef& def, int slot) {
  switch (slot) {
    case 14: return "Yuck!";
    case 18: return "Delicious!";
    case 19: return def.taunts[0];
    case 20: return def.taunts[1];
    case 21: return def.taunts[2];
    case 23: return "Ugh!";
    default: return "Noooo!";
  }
}

}  // namespace

// Slots no pass fills stay empty, meaning no sound. Slots 59 and 68 both point at special 0 and so
// share one file: a fighter named "Ana" gets "ana special 1.wav" in both, and "ana taunt 1.wav" in
// slot 19.
std::array<std::string, 74> FighterSoundFiles(const FighterDef& def) {
  std::array<std::string, 74> files;
  for (const auto& [slot, effect] : SharedEffects()) files[static_cast<size_t>(slot)] = effect.first;
  const std::string who = Lower(def.name);
  for (const VoiceSlot& v : kVoiceSlots) files[static_cast<size_t>(v.slot)] = who + " " + v.file;
  for (const auto& [slot, special] : kSpecialSlots)
    files[static_cast<size_t>(slot)] = who + " special " + std::to_string(special + 1) + ".wav";
  return files;
}

// Announcer files come first, then seven lines per fighter in Fighters() order. WriteSpeech pairs
// the results with this list by position.
static std::vector<std::pair<std::string, SpokenLine>> SpokenFiles() {
  std::vector<std::pair<std::string, SpokenLine>> out;
  Voice announcer{"en+m1", 35, 140};
  // The resize pads the texts with empty strings up to kAnnouncerSoundSlots, and each roster
  // fighter then writes its winText into its own winSoundSlot.
  std::vector<std::string> texts = {"Fight!", "You lose.", "You win!"};
  texts.resize(kAnnouncerSoundSlots);
  for (const FighterFacts& fighter : kFighterRoster) texts[static_cast<size_t>(fighter.winSoundSlot)] = fighter.winText;
  for (int slot = 0; slot < kAnnouncerSoundSlots; ++slot) {
    const std::string file = kAnnouncerFiles[static_cast<size_t>(slot)];
    // A file two slots share (Vessik's win, Morrek's too) is spoken once, in the first slot's words.
    if (std::any_of(out.begin(), out.end(), [&](const auto& spoken) { return spoken.first == file; })) continue;
    out.push_back({file, {texts[static_cast<size_t>(slot)], announcer}});
  }
  // Every fighter speaks its seven lines with its own voice variant, pitch and speed.
  for (const FighterDef& def : Fighters()) {
    Voice voice{def.voice.variant, def.voice.pitch, def.voice.speed};
    for (const VoiceSlot& v : kVoiceSlots) out.push_back({Lower(def.name) + " " + v.file, {VoiceText(def, v.slot), voice}});
  }
  return out;
}

// All lines go to Speak in one call, and its outputs are matched to the file names by index.
void WriteSpeech(const std::string& outDir) {
  std::vector<std::pair<std::string, SpokenLine>> files = SpokenFiles();
  std::vector<SpokenLine> lines;
  for (const auto& f : files) lines.push_back(f.second);
  std::vector<Samples> voices = Speak(lines);
  for (size_t i = 0; i < voices.size(); ++i) WriteFile(outDir + "/sfx/" + files[i].first, EncodeWave(voices[i]));
}

// Each job copies its file name, effect, tone and seed, so RunParallel can run the jobs in any
// order on any thread and they still write the same bytes.
std::vector<std::function<void()>> SoundJobs(const std::string& outDir) {
  std::vector<std::function<void()>> jobs;
  const std::string sfx = outDir + "/sfx/";
  unsigned seed = 1;
  for (const auto& [slot, effect] : SharedEffects()) {
    std::string file = effect.first;
    Effect e = effect.second;
    // The uppercut, slot 41, is pitched up to 1.3 and the sweep, slot 56, down to 0.8; the others
    // stay at 1.0.
    float tone = slot == 41 ? 1.3f : (slot == 56 ? 0.8f : 1.0f);
    jobs.push_back([=] { WriteFile(sfx + file, EncodeWave(Synthesize(e, tone, seed))); });
    ++seed;
  }
  for (const FighterDef& def : Fighters()) {
    const std::string who = Lower(def.name);
    // The tone rises 0.07 per id above 100: id 100 gives 0.7 and id 103 gives 0.91. The seed is id
    // times 10 plus the special, so id 103's third special uses 1032.
    float tone = 0.7f + static_cast<float>(def.id - 100) * 0.07f;
    // The five specials give the file names 1 to 5 that FighterSoundFiles gives to the slots in
    // kSpecialSlots.
    for (int special = 0; special < 5; ++special) {
      Effect e = EffectOfStyle(def.specialStyles[static_cast<size_t>(special)]);
      std::string file = who + " special " + std::to_string(special + 1) + ".wav";
      unsigned s = static_cast<unsigned>(def.id * 10 + special);
      jobs.push_back([=] { WriteFile(sfx + file, EncodeWave(Synthesize(e, tone, s))); });
    }
  }
  // The music goes under outDir/music, apart from the sfx folder.
  jobs.push_back([=] { WriteFile(outDir + "/music/grooves.mp3", MakeMusicMp3()); });
  return jobs;
}

}  // namespace dataset
