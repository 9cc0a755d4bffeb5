// The ten fighters of the default data set: looks, stats, attacks and texts; their sheet layouts
// are the roster's animation ranges.
#include "dataset/fighters.h"

namespace dataset {

namespace {

using S = SpecialStyle;

// Packs one normal attack in NormalAttack's field order (type, angle, knock), so each fighter's
// table below reads as a row of seven short calls.
NormalAttack N(int type, float angle, float knock) { return {type, angle, knock}; }
// Packs one special attack in SpecialAttack's field order: for example Sp(40, 70, 22, 20) is angle
// 40, knock 70, damage 22 and cost 20.
SpecialAttack Sp(int angle, int knock, int damage, int cost) { return {angle, knock, damage, cost}; }

// Lists the looks in the order Fighters() later returns them, one aggregate-initialised
// FighterLooks per push_back, so every value lands by position and must follow the struct's member
// order: type, style, bio, end story, the five colours (skin, primary, secondary, accent, hair),
// build, headgear, weapon, mark, the five stats, normals, specials, projectiles, special styles,
// melee flags, voice, taunts and win line. Inserting a member into FighterLooks shifts every later
// value in all ten entries.
std::vector<FighterLooks> MakeFighters() {
  std::vector<FighterLooks> f;
  // Read by position, the build is thigh 26, shin 26, upper arm 20, forearm 20, torso 34, torso
  // width 22, limb width 9, head radius 11 and no robe; the stats are strength 20, speed 62,
  // defense 6, mass 80 and favourite food 0. Styles pair with melee flags slot by slot, so
  // Special1 is a melee Spin and Special2 a Cast that is not melee. In every entry the fourth and
  // sixth specials carry the same values.
  f.push_back({FighterType::Kadrel, "Wind Fist",
               "Kadrel grew up on the cliffs of the northern coast, where the wind never rests.\n"
               "He learned to fight by leaning into gales, and his fists still carry them.\n"
               "He enters the ladder to prove that discipline beats brute strength.",
               "Kadrel stands at the top of the ladder with the wind at his back.\n"
               "He bows to every fallen rival, then walks home along the cliffs,\n"
               "where a new school of the Wind Fist opens its doors that spring.",
               {226, 180, 140}, {200, 40, 40}, {40, 40, 40}, {255, 210, 60}, {30, 20, 20},
               {26, 26, 20, 20, 34, 22, 9, 11, false}, Headgear::Headband, Weapon::None, Mark::Sun,
               20, 62, 6, 80, 0,
               {N(Strike, 20, 30), N(Strike, 35, 40), N(Strike, 80, 32), N(Strike, 75, 30), N(Strike, 300, 28),
                N(Strike, 15, 34), N(Slash, 60, 0)},
               {Sp(40, 70, 22, 20), Sp(10, 55, 18, 25), Sp(30, 80, 26, 30), Sp(70, 60, 20, 25), Sp(20, 95, 40, 50),
                Sp(70, 60, 20, 25)},
               {0, 1},
               {S::Spin, S::Cast, S::Slam, S::Shared, S::Rush}, {true, false, true, true, true},
               {"en+m3", 45, 165}, {"Feel the wind!", "Too slow!", "Is that all?"}, "Kadrel wins!"});
  // Every special style here is paired with a false melee flag. The Commando and Vessik each list
  // five projectile kinds, the most of any fighter, and the Commando's seventh normal is a Strike
  // where Kadrel's is a Slash with knock 0.
  f.push_back({FighterType::Commando, "Field Tactics",
               "A veteran of wars nobody remembers, the Commando still wakes at dawn\n"
               "and checks his gear twice. He trusts his rifle, his grenades and nothing else.\n"
               "The ladder is just one more mission to him.",
               "Mission complete. The Commando salutes the crowd, packs his gear\n"
               "and boards the last transport out. Somewhere a new war is waiting,\n"
               "but for one night he sleeps without his boots on.",
               {200, 160, 120}, {70, 110, 50}, {90, 80, 50}, {240, 220, 80}, {50, 40, 30},
               {26, 27, 21, 20, 36, 24, 10, 11, false}, Headgear::Helmet, Weapon::Gun, Mark::Star,
               18, 58, 8, 90, 1,
               {N(Strike, 20, 28), N(Strike, 30, 38), N(Strike, 80, 30), N(Strike, 75, 28), N(Strike, 300, 28),
                N(Strike, 15, 32), N(Strike, 45, 30)},
               {Sp(10, 50, 20, 20), Sp(40, 70, 24, 25), Sp(40, 70, 24, 25), Sp(300, 60, 20, 25), Sp(20, 100, 45, 55),
                Sp(300, 60, 20, 25)},
               {2, 3, 8, 4, 5},
               {S::Shoot, S::Throw, S::Shared, S::Throw, S::Shoot}, {false, false, false, false, false},
               {"en+m1", 30, 150}, {"Move it, soldier!", "Target acquired.", "Drop and give me twenty!"},
               "Commando wins!"});
  // Tavin's first special has the Heal style, and its attack carries angle, knock and damage of
  // zero, leaving only its cost of 30; Grisholt's Heal, his Special3, gets the same values. Tavin
  // and Morrek are the two builds with the robe flag set.
  f.push_back({FighterType::ElderTavin, "Temple Staff",
               "Elder Tavin has kept the mountain temple for sixty winters.\n"
               "His staff is older than he is, and his patience older still.\n"
               "He fights to keep the temple's healing springs from greedy hands.",
               "The springs are safe. Elder Tavin returns to the temple, lights a candle\n"
               "for every opponent, and finally takes the student he has refused for years:\n"
               "the young fighter who lost to him first.",
               {220, 190, 160}, {120, 80, 50}, {230, 220, 200}, {250, 240, 150}, {235, 235, 235},
               {27, 27, 21, 21, 36, 20, 8, 11, true}, Headgear::Beard, Weapon::Staff, Mark::Cross,
               16, 50, 9, 75, 15,
               {N(Slash, 25, 0), N(Strike, 40, 36), N(Strike, 85, 30), N(Strike, 75, 28), N(Strike, 300, 26),
                N(Strike, 15, 30), N(Strike, 30, 30)},
               {Sp(0, 0, 0, 30), Sp(45, 60, 22, 25), Sp(85, 70, 24, 30), Sp(320, 70, 26, 30), Sp(60, 90, 38, 50),
                Sp(320, 70, 26, 30)},
               {14, 15},
               {S::Heal, S::Spin, S::Raise, S::Slam, S::Raise}, {false, true, true, true, true},
               {"en+m7", 20, 130}, {"Patience, child.", "The staff remembers.", "Breathe, and try again."},
               "Elder Tavin wins!"});
  // Valtrin pairs the highest speed of the set, 72, with the lowest defense, 4, and the lowest
  // mass after Vessik's 60; she has a single projectile kind.
  f.push_back({FighterType::Valtrin, "Demolition Acrobatics",
               "Valtrin was a circus acrobat until a firework act went wonderfully wrong.\n"
               "Now she jumps higher than anyone and never leaves home without explosives.\n"
               "She wants the prize money for the biggest show the world has ever seen.",
               "With the prize in hand, Valtrin builds her dream: a circus that explodes\n"
               "every night, on purpose. The crowds come from every corner of the land,\n"
               "and nobody ever asks for a refund.",
               {240, 200, 170}, {120, 50, 160}, {40, 30, 60}, {255, 230, 40}, {250, 120, 30},
               {29, 29, 20, 20, 32, 16, 8, 10, false}, Headgear::Visor, Weapon::None, Mark::Bolt,
               17, 72, 4, 65, 9,
               {N(Strike, 20, 28), N(Strike, 45, 36), N(Strike, 80, 30), N(Strike, 80, 30), N(Strike, 300, 26),
                N(Strike, 10, 34), N(Slash, 60, 0)},
               {Sp(45, 65, 20, 20), Sp(30, 60, 22, 25), Sp(60, 75, 24, 30), Sp(60, 60, 20, 25), Sp(90, 100, 40, 55),
                Sp(60, 60, 20, 25)},
               {19},
               {S::Shared, S::Throw, S::Spin, S::Shared, S::Slam}, {true, false, true, false, true},
               {"en+f3", 60, 175}, {"Ta-da!", "Boom goes the dynamite!", "Catch me if you can!"}, "Valtrin wins!"});
  // Morrek's last four specials all use angle 90. His Best special costs 60, the highest Best cost
  // of the set, and it is his only special flagged melee.
  f.push_back({FighterType::Morrek, "Grave Hexes",
               "Morrek speaks to the earth's weight and the earth listens.\n"
               "Exiled from the academy for bending gravity in the library,\n"
               "he now bends it on anyone who stands in his way.",
               "Morrek's victory shakes the ground itself. The academy begs him to return\n"
               "as its headmaster. He accepts, on one condition: the library shall float,\n"
               "and it does so to this day.",
               {180, 200, 170}, {60, 30, 80}, {30, 20, 40}, {140, 255, 120}, {20, 10, 30},
               {26, 27, 21, 21, 36, 22, 9, 11, true}, Headgear::Horns, Weapon::None, Mark::Moon,
               22, 48, 7, 85, 5,
               {N(Strike, 20, 30), N(Strike, 35, 40), N(Strike, 80, 32), N(Strike, 75, 30), N(Strike, 300, 30),
                N(Strike, 15, 32), N(Strike, 30, 30)},
               {Sp(20, 60, 24, 25), Sp(20, 55, 22, 25), Sp(90, 20, 10, 30), Sp(90, 30, 12, 30), Sp(90, 60, 20, 60),
                Sp(90, 30, 12, 30)},
               {12, 22},
               {S::Cast, S::Cast, S::Raise, S::Raise, S::Slam}, {false, false, false, false, true},
               {"en+m6", 15, 140}, {"Feel heavy yet?", "Gravity always wins.", "Kneel."}, "Morrek wins!"});
  // Grisholt has the highest strength (26), defense (10) and mass (130) and the lowest speed (45);
  // his Heal special sits in the Special3 slot with zero angle, knock and damage.
  f.push_back({FighterType::Grisholt, "Mountain Brawling",
               "Grisholt herds goats on the highest pastures, where the air is thin\n"
               "and the wolves are thinner. He has wrestled bears for sport.\n"
               "He came down the mountain because someone stole his favourite goat.",
               "Grisholt finds his goat grazing behind the arena, perfectly happy.\n"
               "He carries it back up the mountain on his shoulders, the champion's belt\n"
               "around the goat's neck, where it looks much better anyway.",
               {210, 170, 130}, {110, 100, 90}, {80, 60, 40}, {200, 200, 210}, {120, 80, 40},
               {27, 27, 23, 22, 38, 30, 12, 13, false}, Headgear::FurCap, Weapon::Club, Mark::Peak,
               26, 45, 10, 130, 4,
               {N(Strike, 20, 34), N(Strike, 35, 44), N(Strike, 80, 36), N(Strike, 75, 32), N(Strike, 300, 32),
                N(Strike, 15, 36), N(Strike, 30, 34)},
               {Sp(20, 90, 28, 25), Sp(60, 80, 30, 30), Sp(0, 0, 0, 30), Sp(30, 70, 24, 30), Sp(30, 90, 36, 55),
                Sp(30, 70, 24, 30)},
               {10, 25},
               {S::Rush, S::Slam, S::Heal, S::Throw, S::Throw}, {true, true, false, false, false},
               {"en+m2", 10, 135}, {"Hrrrm!", "My goat hits harder!", "Back to the pasture!"}, "Grisholt wins!"});
  // Drubble's build has the shortest legs of the set (thigh and shin 22) and a torso as wide as it
  // is tall (34 and 34); his fifth normal uses angle 290 where the other fighters use 300.
  f.push_back({FighterType::Drubble, "Kitchen Chaos",
               "Drubble ran the busiest taco stand in the harbour until the health\n"
               "inspector tried to close it. The inspector is still running.\n"
               "Drubble fights with whatever comes out of the kitchen, usually tacos.",
               "Drubble spends the prize on the biggest kitchen the harbour has ever seen.\n"
               "The grand opening feeds every fighter of the ladder for free,\n"
               "and not one taco is thrown. Well, almost not one.",
               {230, 180, 150}, {240, 240, 240}, {60, 80, 160}, {240, 160, 40}, {90, 50, 20},
               {22, 22, 19, 18, 34, 34, 11, 12, false}, Headgear::ChefHat, Weapon::Pan, Mark::Taco,
               21, 50, 8, 120, 10,
               {N(Strike, 20, 32), N(Strike, 35, 42), N(Strike, 80, 32), N(Strike, 75, 30), N(Strike, 290, 34),
                N(Strike, 15, 32), N(Slash, 45, 0)},
               {Sp(30, 50, 18, 20), Sp(20, 55, 20, 25), Sp(0, 10, 5, 10), Sp(300, 50, 18, 20), Sp(60, 95, 40, 50),
                Sp(300, 50, 18, 20)},
               {7, 21, 11},
               {S::Throw, S::Throw, S::Shared, S::Shared, S::Slam}, {false, false, false, false, true},
               {"en+m4", 55, 150}, {"Order up!", "Extra spicy!", "Who wants seconds?"}, "Drubble wins!"});
  // Vessik's first four styles are Throw and her Best is Raise, none of them melee; her Best
  // special deals 10 damage, the lowest Best damage of the set.
  f.push_back({FighterType::Vessik, "Clockwork Tricks",
               "Vessik builds toys that nobody should give to children:\n"
               "teddy bears that explode, balloons that chase, marbles that bounce forever.\n"
               "She enters the ladder to field-test her newest inventions.",
               "Vessik's notebooks are full. Every toy has been tested, every rival measured.\n"
               "Her shop reopens with a sign on the door: 'Guaranteed to explode or\n"
               "your money back.' Business has never been better.",
               {235, 210, 190}, {40, 140, 140}, {60, 50, 40}, {250, 190, 60}, {200, 60, 60},
               {25, 26, 19, 19, 34, 18, 8, 11, false}, Headgear::Goggles, Weapon::Wrench, Mark::Gear,
               15, 66, 5, 60, 3,
               {N(Strike, 20, 26), N(Strike, 35, 36), N(Strike, 80, 28), N(Strike, 75, 26), N(Strike, 300, 26),
                N(Strike, 15, 30), N(Strike, 30, 28)},
               {Sp(30, 60, 22, 20), Sp(90, 40, 18, 25), Sp(20, 40, 16, 20), Sp(300, 60, 20, 25), Sp(90, 60, 10, 50),
                Sp(300, 60, 20, 25)},
               {23, 24, 22, 4, 26},
               {S::Throw, S::Throw, S::Throw, S::Throw, S::Raise}, {false, false, false, false, false},
               {"en+f2", 70, 170}, {"Wind me up!", "Tick, tock, boom!", "Want to see a trick?"}, "Vessik wins!"});
  // Belgrin's build has the widest limbs (13) and largest head radius (14) of the set, and his
  // hair colour equals his primary colour.
  f.push_back({FighterType::Belgrin, "Avalanche",
               "Belgrin lived alone on the glacier until a ski resort was built on his cave.\n"
               "Big, shaggy and surprisingly polite, he throws snow like others breathe.\n"
               "He fights to win back the silence of the mountain.",
               "The resort closes its doors for good when Belgrin returns with the trophy.\n"
               "The glacier is quiet again. Sometimes, on clear nights, the valley hears\n"
               "a deep and happy laugh rolling down from the ice.",
               {170, 200, 230}, {235, 240, 250}, {200, 215, 235}, {90, 160, 240}, {235, 240, 250},
               {24, 24, 22, 22, 36, 36, 13, 14, false}, Headgear::Yeti, Weapon::None, Mark::Snowflake,
               23, 52, 9, 115, 6,
               {N(Strike, 20, 32), N(Strike, 35, 42), N(Strike, 80, 34), N(Strike, 75, 30), N(Strike, 300, 32),
                N(Strike, 15, 34), N(Strike, 30, 32)},
               {Sp(60, 60, 20, 25), Sp(20, 70, 24, 25), Sp(20, 55, 22, 25), Sp(60, 60, 20, 25), Sp(90, 60, 18, 55),
                Sp(60, 60, 20, 25)},
               {27, 13, 28, 18},
               {S::Raise, S::Throw, S::Cast, S::Raise, S::Raise}, {true, false, false, true, false},
               {"en+m5", 5, 120}, {"Brrrr!", "Snow day!", "Chill out."}, "Belgrin wins!"});
  // Torvik's projectile list is empty and every special is flagged melee; his voice uses the same
  // variant as Kadrel's with higher pitch and speed (80 and 185 against 45 and 165).
  f.push_back({FighterType::Torvik, "Rock Ballad",
               "Torvik is the loudest bard in seven kingdoms and the worst in six of them.\n"
               "His lute can stun a troll and his songs can stun a whole tavern.\n"
               "He fights for a verse worthy of his legend.",
               "Torvik finally has his legend, and he sings it everywhere:\n"
               "in taverns, in castles, in the middle of the night under your window.\n"
               "Forty-one verses. Nobody has ever heard the end.",
               {230, 190, 150}, {230, 120, 40}, {90, 60, 120}, {250, 250, 120}, {160, 80, 30},
               {26, 26, 20, 20, 34, 22, 9, 11, false}, Headgear::FeatherHat, Weapon::Lute, Mark::Note,
               17, 60, 6, 75, 7,
               {N(Strike, 20, 28), N(Slash, 35, 0), N(Strike, 80, 30), N(Strike, 75, 28), N(Strike, 300, 28),
                N(Strike, 15, 32), N(Strike, 30, 28)},
               {Sp(30, 55, 20, 20), Sp(10, 50, 22, 25), Sp(45, 60, 24, 25), Sp(60, 55, 20, 25), Sp(45, 85, 36, 50),
                Sp(60, 55, 20, 25)},
               {},
               {S::Play, S::Barf, S::Play, S::Spin, S::Play}, {true, true, true, true, true},
               {"en+m3", 80, 185}, {"La la laaa!", "Encore!", "This one goes to eleven!"}, "Torvik wins!"});
  return f;
}

}  // namespace

// Maps a move to its fighter state through a table read by the move's enum value, so the table
// must list states in Move's order; the move must be below Move::Count, which is the table's size.
FighterState StateOfMove(Move move) {
  using FS = FighterState;
  // kStates is sized by kMoveCount: a list longer than the enum fails to compile, while a shorter
  // one would leave the trailing moves mapped to the value-initialised state. Reordering Move
  // without this table would pair moves with the wrong states.
  constexpr FS kStates[kMoveCount] = {
      FS::Stand,           FS::Walk,              FS::Aerial,         FS::Parry,
      FS::Crouch,          FS::Dodge,             FS::Taunt,          FS::Damaged,
      FS::Dead,            FS::Frozen,            FS::NormalStandAttack, FS::StrongStandAttack,
      FS::NormalUpAttack,  FS::AerialUpAttack,    FS::AerialDownAttack,  FS::AerialForwardAttack,
      FS::CrouchingForwardAttack, FS::SpecialAttack1, FS::SpecialAttack2, FS::SpecialAttack3,
      FS::AerialSpecialAttack, FS::BestSpecialAttack,
  };
  return kStates[static_cast<int>(move)];
}

// Builds the list once, on the first call, in a function-local static that is initialised only
// once even with concurrent callers; every later call returns the same vector, whose reference
// stays valid until the program ends.
const std::vector<FighterDef>& Fighters() {
  static const std::vector<FighterDef> fighters = [] {
    std::vector<FighterDef> defs;
    for (const FighterLooks& looks : MakeFighters()) {
      // The roster row for the fighter's type supplies what the looks lack: id, names, frame count
      // and animation ranges.
      const FighterFacts& facts = FactsOf(looks.type);
      std::array<FrameRange, kMoveCount> ranges{};
      // Each move takes the animation range of the state StateOfMove gives it; a range the roster
      // marks unset stays at the FrameRange default of -1, -1.
      for (int m = 0; m < kMoveCount; ++m) {
        const AnimRange& range = facts.moveSet.animRanges[StateId(StateOfMove(static_cast<Move>(m)))];
        // For instance, a set roster range of frames 4 to 9 becomes {4, 9} here, narrowed to int.
        if (range.set) ranges[static_cast<size_t>(m)] = {static_cast<int>(range.first), static_cast<int>(range.last)};
      }
      // FighterDef is an aggregate with FighterLooks as its base, so the looks come first, then
      // id, name, displayName, numFrames and ranges in member order; numFrames is the roster's
      // frame count for the type's move set.
      defs.push_back({looks, static_cast<int>(TypeId(facts.type)), facts.name, facts.displayName,
                      static_cast<int>(MoveSetFrameCount(TypeId(facts.type))), ranges});
    }
    return defs;
  }();
  return fighters;
}

}  // namespace dataset
