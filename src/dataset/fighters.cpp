// Fighter sheets: a jointed figure posed per animation frame and drawn with outlined limbs.
#include <algorithm>
#include <cmath>

#include "dataset/fighters.h"

namespace dataset {

namespace {

// Degrees-to-radians factor for Dir and Rotate; every angle in Pose and in the drawing code is in
// degrees.
constexpr float kDeg = 3.14159265f / 180.0f;

// Point or vector in cell units; y grows downward like image rows, so Dir(0) points down and
// Dir(180) points up.
struct P {
  float x = 0, y = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
// Direction by angle: 0 points down, 90 forward (right), 180 up.
P Dir(float deg) { return {std::sin(deg * kDeg), std::cos(deg * kDeg)}; }

// The body part that DrawFighter centres the attack box on; None and FrontHand both leave it on
// the front hand.
enum class Strike { None, FrontHand, FrontFoot, BackFoot, Weapon, Body };
// Overlay that DrawEffect paints after the figure, so it always lies on top.
enum class Fx { None, HandGlow, Aura, Arc, Barf, Notes, Speed, Impact };

// Joint angles fed to Dir. Shoulder and hip angles start at straight down (0) and turn toward
// forward (90). Elbow and knee angles are added to them, so a hip of 80 with a knee of -100 folds
// the shin back past the thigh. lean tips the torso, tilt the head, and bodyRot turns the whole
// figure about the hip. The defaults give a relaxed standing stance.
struct Pose {
  float lean = 0, tilt = 0;
  float backShoulder = -15, backElbow = 20, frontShoulder = 15, frontElbow = 25;
  float backHip = -8, backKnee = -4, frontHip = 8, frontKnee = -4;
  float bodyRot = 0;
  Strike strike = Strike::None;
  Fx fx = Fx::None;
  bool deadEyes = false, frozen = false, mouthOpen = false, weaponUp = false, luteOut = false;
};

// The joints of a posed figure in cell coordinates.
struct Skeleton {
  P hip, neck, head, backShoulderP, frontShoulderP, backElbowP, backHand, frontElbowP, frontHand;
  P backKneeP, backFoot, frontKneeP, frontFoot;
  float headAngle = 180;  // the direction the head's top points
};

// With y down, a positive angle turns clockwise on screen: (1,0) turned by 90 becomes (0,1),
// straight down. In Dir's terms that lowers the angle by the same amount, which is why Solve
// subtracts bodyRot from headAngle.
P Rotate(P p, P about, float deg) {
  float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
  P d{p.x - about.x, p.y - about.y};
  return {about.x + d.x * c - d.y * s, about.y + d.x * s + d.y * c};
}

// Builds the figure with the hip at (0,0) in unscaled build units and turns it about the hip. It
// then moves the figure so its lowest edge sits at kFighterGroundY/scale and its sides stay in the
// cell, and only then scales by `scale` and adds `origin`. The lowest edge therefore lands at
// kFighterGroundY + origin.y in output pixels, at any scale.
Skeleton Solve(const Build& b, const Pose& pose, float scale, P origin) {
  Skeleton k;
  k.hip = {0, 0};
  // The torso runs up from the hip; Dir(180 - lean) tips it forward for a positive lean.
  k.neck = k.hip + Dir(180 - pose.lean) * b.torso;
  k.headAngle = 180 - pose.lean - pose.tilt;
  // The head centre sits headRadius+2 past the neck along the head's own direction, so tilt swings
  // the head about the neck.
  k.head = k.neck + Dir(k.headAngle) * (b.headRadius + 2);
  // Shoulders sit 3 units below the neck and 2 to either side, so the two arms do not start at one
  // point.
  P shoulder = k.hip + Dir(180 - pose.lean) * (b.torso - 3);
  k.backShoulderP = shoulder + P{-2, 0};
  k.frontShoulderP = shoulder + P{2, 0};
  k.backElbowP = k.backShoulderP + Dir(pose.backShoulder) * b.upperArm;
  k.backHand = k.backElbowP + Dir(pose.backShoulder + pose.backElbow) * b.foreArm;
  k.frontElbowP = k.frontShoulderP + Dir(pose.frontShoulder) * b.upperArm;
  k.frontHand = k.frontElbowP + Dir(pose.frontShoulder + pose.frontElbow) * b.foreArm;
  k.backKneeP = k.hip + Dir(pose.backHip) * b.thigh;
  k.backFoot = k.backKneeP + Dir(pose.backHip + pose.backKnee) * b.shin;
  k.frontKneeP = k.hip + Dir(pose.frontHip) * b.thigh;
  k.frontFoot = k.frontKneeP + Dir(pose.frontHip + pose.frontKnee) * b.shin;
  // Lists every joint once, so the rotate, bound and shift loops below treat them all alike.
  P* all[] = {&k.hip, &k.neck, &k.head, &k.backShoulderP, &k.frontShoulderP, &k.backElbowP, &k.backHand,
              &k.frontElbowP, &k.frontHand, &k.backKneeP, &k.backFoot, &k.frontKneeP, &k.frontFoot};
  for (P* p : all) *p = Rotate(*p, k.hip, pose.bodyRot);
  // Keeps the head's top turning with the body. For Dead's bodyRot of -90 the angle goes from 180
  // to 270, Dir points backward, and the figure lies with its head behind it.
  k.headAngle += -pose.bodyRot;
  // Stand the figure on the feet line: its lowest point touches the ground.
  float lowest = std::max({k.backFoot.y + b.limbWidth * 0.5f, k.frontFoot.y + b.limbWidth * 0.5f,
                           k.head.y + b.headRadius, k.backHand.y + 3, k.frontHand.y + 3, k.hip.y + b.torsoWidth * 0.5f});
  // The lowest edge counts half the limb width under each foot, the head radius, 3 past each hand
  // and half the torso width under the hip, so a lying figure rests on its head or hips. For
  // example, a lowest edge of 50 with kFighterGroundY/scale at 120 moves every joint down by 70.
  float shiftY = (kFighterGroundY / scale) - lowest;
  // Keep kicks and lying bodies inside the cell: shift only when a limb would leave it.
  float margin = b.limbWidth + 6, half = kFighterCellWidth * 0.5f;
  float minX = 1e9f, maxX = -1e9f;
  for (P* p : all) minX = std::min(minX, p->x), maxX = std::max(maxX, p->x);
  // The head's sides widen the bounds 4 past its radius to cover headgear.
  minX = std::min(minX, k.head.x - b.headRadius - 4);
  maxX = std::max(maxX, k.head.x + b.headRadius + 4);
  float shiftX = 0;
  // If half were 64 and maxX+margin were 70, shiftX would be -6. When the left side then leaves
  // the cell, the next line replaces the shift so that the left edge sits at -half.
  if (maxX + margin > half) shiftX = half - (maxX + margin);
  if (minX - margin + shiftX < -half) shiftX = -half - (minX - margin);
  // The shifts are applied in unscaled units before scaling, matching the ground/scale target that
  // shiftY was worked out against.
  for (P* p : all) {
    p->y += shiftY;
    p->x += shiftX;
    *p = origin + *p * scale;
  }
  return k;
}

// Drawing state shared by the helpers. Each shape is painted twice, first larger in the outline
// colour and then in its own colour on top, which leaves a dark border. Sizes are build units
// multiplied by s.
struct Painter {
  Image& img;
  const FighterDef& def;
  float s;  // scale
  Rgb outline{25, 20, 30};

  // The outline capsule is 3 units wider than the fill; a width of 6 at s 1 puts a 9-wide dark
  // capsule behind the fill.
  void Limb(P a, P b, float w, Rgb c) {
    img.Capsule(a.x, a.y, b.x, b.y, (w + 3) * s, outline);
    img.Capsule(a.x, a.y, b.x, b.y, w * s, c);
  }
  // Same two-pass outline for circles, with 1.5 units of extra radius.
  void Disc(P c, float r, Rgb col) {
    img.FillCircle(c.x, c.y, (r + 1.5f) * s, outline);
    img.FillCircle(c.x, c.y, r * s, col);
  }
};

// Paints the def.mark emblem centred at c with size r in build units, scaled by s, in colour col.
void DrawMark(Painter& p, P c, float r, Rgb col) {
  Image& img = p.img;
  float s = p.s;
  switch (p.def.mark) {
    case Mark::Sun:
      img.FillCircle(c.x, c.y, r * 0.6f * s, col);
      // Sun: eight rays 45 degrees apart, from 0.7r to r, around a 0.6r disc.
      for (int i = 0; i < 8; ++i) {
        P d = Dir(i * 45.0f);
        img.Capsule(c.x + d.x * r * 0.7f * s, c.y + d.y * r * 0.7f * s, c.x + d.x * r * s, c.y + d.y * r * s, 1.5f * s, col);
      }
      break;
    case Mark::Star: {
      std::vector<std::pair<float, float>> pts;
      // Star: ten corners 36 degrees apart that alternate between r and 0.45r; starting at
      // Dir(180) puts the first tip straight up.
      for (int i = 0; i < 10; ++i) {
        P d = Dir(180 + i * 36.0f);
        float rr = (i % 2 ? 0.45f : 1.0f) * r * s;
        pts.push_back({c.x + d.x * rr, c.y + d.y * rr});
      }
      img.FillPolygon(pts, col);
      break;
    }
    case Mark::Cross:
      img.FillRect(int(c.x - r * 0.25f * s), int(c.y - r * s), int(c.x + r * 0.25f * s) + 1, int(c.y + r * s), col);
      img.FillRect(int(c.x - r * 0.7f * s), int(c.y - r * 0.45f * s), int(c.x + r * 0.7f * s) + 1, int(c.y - r * 0.0f * s), col);
      break;
    case Mark::Bolt:
      img.FillPolygon({{c.x + 0.3f * r * s, c.y - r * s}, {c.x - 0.5f * r * s, c.y + 0.1f * r * s}, {c.x, c.y + 0.1f * r * s},
                       {c.x - 0.3f * r * s, c.y + r * s}, {c.x + 0.5f * r * s, c.y - 0.1f * r * s}, {c.x, c.y - 0.1f * r * s}},
                      col);
      break;
    // Moon: a second, offset disc in def.primary covers most of the first one and leaves a
    // crescent, since the mark sits on a torso of that colour.
    case Mark::Moon:
      img.FillCircle(c.x, c.y, r * s, col);
      img.FillCircle(c.x + r * 0.45f * s, c.y - r * 0.2f * s, r * 0.8f * s, p.def.primary);
      break;
    case Mark::Peak:
      img.FillPolygon({{c.x - r * s, c.y + r * 0.7f * s}, {c.x, c.y - r * s}, {c.x + r * s, c.y + r * 0.7f * s}}, col);
      // A smaller white triangle that shares the peak's apex forms a snow cap.
      img.FillPolygon({{c.x - r * 0.35f * s, c.y - r * 0.45f * s}, {c.x, c.y - r * s}, {c.x + r * 0.35f * s, c.y - r * 0.45f * s}}, kWhite);
      break;
    case Mark::Taco:
      img.FillEllipse(c.x, c.y + r * 0.2f * s, r * s, r * 0.7f * s, col);
      img.FillEllipse(c.x, c.y + r * 0.5f * s, r * 0.8f * s, r * 0.35f * s, {120, 200, 60});
      break;
    case Mark::Gear:
      // Gear: eight tooth discs on a circle of 0.85r around a ring.
      for (int i = 0; i < 8; ++i) {
        P d = Dir(i * 45.0f);
        img.FillCircle(c.x + d.x * r * 0.85f * s, c.y + d.y * r * 0.85f * s, r * 0.25f * s, col);
      }
      img.Ring(c.x, c.y, r * 0.8f * s, r * 0.35f * s, col);
      break;
    case Mark::Snowflake:
      // Three full-length bars through the centre at 0, 60 and 120 degrees make six arms.
      for (int i = 0; i < 3; ++i) {
        P d = Dir(i * 60.0f);
        img.Capsule(c.x - d.x * r * s, c.y - d.y * r * s, c.x + d.x * r * s, c.y + d.y * r * s, 2.0f * s, col);
      }
      break;
    case Mark::Note:
      img.FillEllipse(c.x - r * 0.3f * s, c.y + r * 0.55f * s, r * 0.45f * s, r * 0.35f * s, col);
      img.Capsule(c.x + r * 0.1f * s, c.y + r * 0.5f * s, c.x + r * 0.1f * s, c.y - r * s, 2.0f * s, col);
      img.Capsule(c.x + r * 0.1f * s, c.y - r * s, c.x + r * 0.7f * s, c.y - r * 0.5f * s, 2.0f * s, col);
      break;
  }
}

// Paints the face disc, then the headgear, then the eyes and mouth. at(f, u) turns a point given
// in the head's own frame (f forward, u toward its top) into pixels, so every feature follows
// lean, tilt and bodyRot. At headAngle 180, up is (0,-1) and fwd is Dir(90) = (1,0).
void DrawHead(Painter& p, const Skeleton& k, const Pose& pose) {
  const FighterDef& d = p.def;
  const Build& b = d.build;
  Image& img = p.img;
  float s = p.s, r = b.headRadius;
  P up = Dir(k.headAngle), fwd = Dir(k.headAngle - 90);
  auto at = [&](float f, float u) { return k.head + fwd * (f * s) + up * (u * s); };
  // A Yeti gets a bluish face inside a def.primary disc 2 units larger, which reads as a ring of
  // fur.
  Rgb face = d.headgear == Headgear::Yeti ? Rgb{140, 170, 210} : d.skin;
  if (d.headgear == Headgear::Yeti) p.Disc(k.head, r + 2, d.primary);
  p.Disc(k.head, r, face);
  // Hair or headgear behind the face's features.
  switch (d.headgear) {
    case Headgear::Headband: {
      // The band crosses 0.35r above centre, two tails trail from its back end, and a hair patch
      // sits on top.
      P a = at(-r, r * 0.35f), c = at(r, r * 0.35f);
      img.Capsule(a.x, a.y, c.x, c.y, 4 * s, d.primary);
      P t = at(-r - 7, r * 0.1f), t2 = at(-r - 9, -r * 0.4f);
      img.Capsule(a.x, a.y, t.x, t.y, 3 * s, d.primary);
      img.Capsule(a.x, a.y, t2.x, t2.y, 3 * s, d.primary);
      P h = at(0, r * 0.8f);
      img.FillEllipse(h.x, h.y, r * 0.9f * s, r * 0.35f * s, d.hair);
      break;
    }
    case Headgear::Helmet: {
      P c = at(-1, r * 0.35f);
      img.FillEllipse(c.x, c.y, (r + 2) * s, (r * 0.75f) * s, Shade(d.primary, 0.8f));
      P a = at(-r - 2, r * 0.1f), e = at(r + 4, r * 0.1f);
      img.Capsule(a.x, a.y, e.x, e.y, 3 * s, Shade(d.primary, 0.6f));
      break;
    }
    case Headgear::Beard: {
      P c = at(1, -r * 0.6f);
      // The beard is a triangle that runs from near the mouth to 2.2r below the head centre, plus
      // two hair discs.
      img.FillPolygon({{at(-r * 0.3f, -r * 0.1f).x, at(-r * 0.3f, -r * 0.1f).y}, {at(r * 0.9f, -r * 0.2f).x, at(r * 0.9f, -r * 0.2f).y},
                       {at(r * 0.2f, -r * 2.2f).x, at(r * 0.2f, -r * 2.2f).y}},
                      d.hair);
      img.FillCircle(c.x, c.y, r * 0.5f * s, d.hair);
      P h = at(-r * 0.6f, r * 0.2f);
      img.FillCircle(h.x, h.y, r * 0.45f * s, d.hair);
      break;
    }
    case Headgear::Visor: {
      // Four hair spikes fan up and back from the crown; the dark bar across the eye line is the
      // visor.
      for (int i = 0; i < 4; ++i) {
        P base = at(-r * 0.6f + i * r * 0.4f, r * 0.7f), tip = at(-r * 1.2f + i * r * 0.45f, r * 1.6f);
        img.Capsule(base.x, base.y, tip.x, tip.y, 4 * s, d.hair);
      }
      P a = at(-r * 0.2f, r * 0.15f), e = at(r + 1, r * 0.15f);
      img.Capsule(a.x, a.y, e.x, e.y, 5 * s, {20, 20, 30});
      break;
    }
    case Headgear::Horns: {
      P c = at(0, r * 0.2f);
      img.FillEllipse(c.x, c.y, (r + 2) * s, (r + 1) * s, d.secondary);
      // The two horns use unequal factors (-0.6 behind, 0.5 in front), so they are placed
      // asymmetrically.
      for (float side : {-0.6f, 0.5f}) {
        P a = at(side * r, r * 0.7f), tip = at(side * r * 1.6f, r * 2.0f), a2 = at(side * r + 4, r * 0.6f);
        img.FillPolygon({{a.x, a.y}, {tip.x, tip.y}, {a2.x, a2.y}}, {230, 220, 200});
      }
      break;
    }
    case Headgear::FurCap: {
      P c = at(0, r * 0.6f);
      img.FillEllipse(c.x, c.y, (r + 3) * s, r * 0.6f * s, d.primary);
      P bc = at(r * 0.3f, -r * 0.7f);
      img.FillEllipse(bc.x, bc.y, r * 0.9f * s, r * 0.7f * s, d.hair);
      break;
    }
    case Headgear::ChefHat: {
      // A white block topped by three circles forms the hat above the crown.
      P c = at(0, r * 1.5f);
      img.FillRect(int(c.x - r * 0.8f * s), int(c.y - r * 0.2f * s), int(c.x + r * 0.8f * s), int(c.y + r * 0.8f * s), kWhite);
      img.FillCircle(c.x - r * 0.5f * s, c.y - r * 0.5f * s, r * 0.6f * s, kWhite);
      img.FillCircle(c.x + r * 0.5f * s, c.y - r * 0.5f * s, r * 0.6f * s, kWhite);
      img.FillCircle(c.x, c.y - r * 0.9f * s, r * 0.6f * s, kWhite);
      P m = at(r * 0.5f, -r * 0.25f);
      img.FillEllipse(m.x, m.y, r * 0.5f * s, r * 0.15f * s, d.hair);  // moustache
      break;
    }
    case Headgear::Goggles: {
      P h = at(-r * 0.3f, r * 0.7f);
      img.FillEllipse(h.x, h.y, r * s, r * 0.5f * s, d.hair);
      P g1 = at(r * 0.15f, r * 0.2f), g2 = at(r * 0.75f, r * 0.2f);
      img.Ring(g1.x, g1.y, r * 0.38f * s, 2 * s, {120, 90, 40});
      img.Ring(g2.x, g2.y, r * 0.38f * s, 2 * s, {120, 90, 40});
      img.FillCircle(g1.x, g1.y, r * 0.2f * s, {150, 230, 255});
      img.FillCircle(g2.x, g2.y, r * 0.2f * s, {150, 230, 255});
      break;
    }
    case Headgear::Yeti: {
      for (float side : {-0.7f, 0.6f}) {
        P a = at(side * r, r * 0.8f);
        img.FillCircle(a.x, a.y, r * 0.4f * s, d.primary);
      }
      break;
    }
    case Headgear::FeatherHat: {
      P c = at(0, r * 0.55f);
      P a = at(-r * 1.5f, r * 0.45f), e = at(r * 1.5f, r * 0.45f);
      img.Capsule(a.x, a.y, e.x, e.y, 4 * s, d.secondary);
      img.FillEllipse(c.x, c.y - 0, r * 0.9f * s, r * 0.7f * s, d.secondary);
      P f1 = at(-r * 0.3f, r * 0.9f), f2 = at(-r * 1.8f, r * 2.2f);
      img.Capsule(f1.x, f1.y, f2.x, f2.y, 3 * s, {240, 60, 60});
      break;
    }
  }
  // Eyes look forward.
  P eye = at(r * 0.5f, r * 0.15f);
  // Visor and Goggles cover the eye spot, so neither gets eyes. deadEyes draws an X from two
  // crossing strokes.
  if (d.headgear != Headgear::Visor && d.headgear != Headgear::Goggles) {
    if (pose.deadEyes) {
      img.Capsule(eye.x - 2 * s, eye.y - 2 * s, eye.x + 2 * s, eye.y + 2 * s, 1.2f * s, {20, 20, 20});
      img.Capsule(eye.x - 2 * s, eye.y + 2 * s, eye.x + 2 * s, eye.y - 2 * s, 1.2f * s, {20, 20, 20});
    } else {
      // Horned heads get eyes in the accent colour; every other headgear gets near-black eyes.
      Rgb eyeColor = d.headgear == Headgear::Horns ? d.accent : Rgb{20, 20, 20};
      img.FillCircle(eye.x, eye.y, 1.6f * s, eyeColor);
    }
  }
  // The mouth sits forward of and below the centre: a dark round when open, a short stroke when
  // closed.
  P mouth = at(r * 0.55f, -r * 0.45f);
  if (pose.mouthOpen) img.FillCircle(mouth.x, mouth.y, 2.2f * s, {90, 20, 20});
  else img.Capsule(mouth.x - 1.5f * s, mouth.y, mouth.x + 1.5f * s, mouth.y, 1.0f * s, {90, 40, 40});
}

// Lays the weapon along the forearm from elbow to hand; perp is that direction turned a quarter.
// It is called after the front arm is drawn, so the weapon covers the hand.
void DrawWeapon(Painter& p, const Skeleton& k, const Pose& pose) {
  const FighterDef& d = p.def;
  Image& img = p.img;
  float s = p.s;
  P h = k.frontHand;
  P dir{k.frontHand.x - k.frontElbowP.x, k.frontHand.y - k.frontElbowP.y};
  float len = std::hypot(dir.x, dir.y);
  // When the hand lands on the elbow the forearm has no direction, so the weapon points forward
  // instead.
  if (len < 0.01f) dir = {1, 0};
  else dir = dir * (1.0f / len);
  P perp{-dir.y, dir.x};
  switch (d.weapon) {
    case Weapon::Gun: {
      P e = h + dir * (20 * s);
      p.Limb(h, e, 5, {50, 50, 55});
      P g = h + perp * (-4 * s);
      img.FillRect(int(g.x - 2 * s), int(g.y - 2 * s), int(g.x + 2 * s), int(g.y + 3 * s), {60, 45, 30});
      break;
    }
    case Weapon::Staff: {
      // The staff stands straight up when weaponUp is set and otherwise lies across the forearm.
      // It is flipped if it points down (positive y), so end `a` is always the upper one and
      // carries the accent knob, 34 above the hand against 30 below.
      P up = pose.weaponUp ? P{0, -1} : perp * -1.0f;
      if (up.y > 0) up = up * -1.0f;
      P a = h + up * (34 * s), b2 = h + up * (-30 * s);
      p.Limb(b2, a, 4, {130, 90, 50});
      p.Disc(a, 4.5f, d.accent);
      break;
    }
    case Weapon::Club: {
      P e = h + dir * (22 * s);
      p.Limb(h, e, 9, {110, 75, 40});
      break;
    }
    case Weapon::Pan: {
      P e = h + dir * (12 * s);
      p.Limb(h, e, 3, {60, 60, 60});
      P c = h + dir * (20 * s);
      p.Disc(c, 8, {70, 70, 75});
      break;
    }
    case Weapon::Wrench: {
      P e = h + dir * (16 * s);
      p.Limb(h, e, 3.5f, {170, 170, 180});
      img.Ring(e.x, e.y, 4.5f * s, 2.5f * s, {170, 170, 180});
      break;
    }
    // Lute and None only get a hand disc here; the lute itself is drawn by DrawLute when
    // pose.luteOut is set.
    case Weapon::Lute:
    case Weapon::None:
      p.Disc(h, 3.5f, d.skin);
      break;
  }
}

void DrawLute(Painter& p, const Skeleton& k) {
  // The lute body sits 40% of the way from hip to neck and 6 forward; its neck rises up and
  // forward by 14 by 14.
  P body{(k.hip.x + k.neck.x) * 0.5f + 6 * p.s, (k.hip.y * 0.6f + k.neck.y * 0.4f)};
  P neckEnd = body + P{14, -14} * p.s;
  p.Limb(body, neckEnd, 3, {120, 70, 30});
  p.img.FillEllipse(body.x, body.y, 9 * p.s, 7 * p.s, p.outline);
  p.img.FillEllipse(body.x, body.y, 8 * p.s, 6 * p.s, {200, 130, 50});
  p.img.FillCircle(body.x, body.y, 2 * p.s, {60, 30, 10});
}

// Overlays placed from the posed joints, so they move with the pose.
void DrawEffect(Painter& p, const Skeleton& k, const Pose& pose) {
  Image& img = p.img;
  const FighterDef& d = p.def;
  float s = p.s;
  switch (pose.fx) {
    case Fx::None:
      break;
    case Fx::HandGlow:
      // Accent disc with a white core, 6 ahead of the front hand.
      img.FillCircle(k.frontHand.x + 6 * s, k.frontHand.y, 9 * s, d.accent);
      img.FillCircle(k.frontHand.x + 6 * s, k.frontHand.y, 5 * s, kWhite);
      break;
    case Fx::Aura: {
      // A ring of radius 34 about a point 14 above the hip, plus six white sparks at radius 40, 60
      // degrees apart starting at 30.
      P c = k.hip + P{0, -14 * s};
      img.Ring(c.x, c.y, 34 * s, 3 * s, d.accent);
      for (int i = 0; i < 6; ++i) {
        P q = c + Dir(i * 60.0f + 30) * (40 * s);
        img.FillCircle(q.x, q.y, 2.5f * s, kWhite);
      }
      break;
    }
    case Fx::Arc: {
      P c = k.hip + P{0, -18 * s};
      // Dots every 4 degrees from 30 (down-forward) to 150 (up-forward), 31 in all, make a half
      // ring of radius 40 in front of the figure.
      for (int a = 30; a <= 150; a += 4) {
        P q = c + Dir(static_cast<float>(a)) * (40 * s);
        img.FillCircle(q.x, q.y, 2.2f * s, Mix(d.accent, kWhite, 0.5f));
      }
      break;
    }
    case Fx::Barf: {
      // The spill starts 8 in front of the head centre along the head's forward direction and fans
      // forward and down.
      P m = k.head + Dir(k.headAngle - 90) * (8 * s);
      img.FillPolygon({{m.x, m.y - 2 * s}, {m.x + 26 * s, m.y + 6 * s}, {m.x + 22 * s, m.y + 18 * s}, {m.x, m.y + 3 * s}},
                      {130, 200, 40});
      img.FillCircle(m.x + 22 * s, m.y + 12 * s, 4 * s, {160, 220, 60});
      break;
    }
    case Fx::Notes:
      for (int i = 0; i < 3; ++i) {
        // Three notes, each 9 further forward and 6 lower than the one before, starting above and
        // in front of the head.
        P q = k.head + P{(12.0f + i * 9) * s, (-8.0f + i * 6) * s};
        img.FillEllipse(q.x, q.y, 3 * s, 2.2f * s, d.accent);
        img.Capsule(q.x + 2.5f * s, q.y, q.x + 2.5f * s, q.y - 8 * s, 1.2f * s, d.accent);
      }
      break;
    case Fx::Speed:
      for (int i = 0; i < 4; ++i) {
        // Four streaks behind the hip at 30, 18, 6 and -6 above it.
        float y = k.hip.y - (30.0f - i * 12) * s;
        img.Capsule(k.hip.x - 40 * s, y, k.hip.x - 20 * s, y, 2 * s, Mix(d.accent, kWhite, 0.4f));
      }
      break;
    case Fx::Impact: {
      // The burst goes on whichever of front foot and front hand is lower on screen (greater y),
      // except that FrontHand strikes always use the hand. Its eight rays run from 4.5 to 9 scaled
      // units.
      P c = k.frontFoot.y > k.frontHand.y ? k.frontFoot : k.frontHand;
      c = pose.strike == Strike::FrontHand ? k.frontHand : c;
      for (int i = 0; i < 8; ++i) {
        P q = c + Dir(i * 45.0f) * (9 * s);
        img.Capsule(c.x + (q.x - c.x) * 0.5f, c.y + (q.y - c.y) * 0.5f, q.x, q.y, 2 * s, {255, 240, 120});
      }
      break;
    }
  }
}

// Draws the figure in `pose` into img, scaled by `scale` about `origin` (cell coordinates).
Skeleton DrawFigure(Image& img, const FighterDef& d, const Pose& pose, float scale, P origin) {
  const Build& b = d.build;
  // Solve returns the joints in output pixels, which is what DrawFighter uses for the boxes.
  Skeleton k = Solve(b, pose, scale, origin);
  Painter p{img, d, scale};
  // Back limbs are darkened to 0.75 to 0.8 so they read as farther away. The paint order is back
  // limbs, robe, torso, head, front limbs, weapon, effect, and each layer covers the ones before
  // it.
  Rgb backSkin = Shade(d.skin, 0.8f), backLeg = Shade(d.secondary, 0.75f), backShirt = Shade(d.primary, 0.75f);
  bool fur = d.headgear == Headgear::Yeti;
  Rgb sleeve = fur ? d.primary : d.skin;
  // Back limbs first.
  p.Limb(k.backShoulderP, k.backElbowP, b.limbWidth, backShirt);
  p.Limb(k.backElbowP, k.backHand, b.limbWidth - 1, fur ? backShirt : backSkin);
  p.Limb(k.hip, k.backKneeP, b.limbWidth + 1, backLeg);
  p.Limb(k.backKneeP, k.backFoot, b.limbWidth, backLeg);
  // The shoe stub points along Dir(90 - bodyRot), forward in the body's frame; for Dead's -90 that
  // is Dir(180), so the shoes point up.
  p.Limb(k.backFoot, k.backFoot + Dir(90 + pose.bodyRot * -1.0f) * (5 * scale), b.limbWidth - 2, {50, 35, 25});
  // The robe is a quad from just above the hip out to 1.5 times the half torso width at the
  // midpoint of the knees; the outline pass is 1 unit bigger on each side.
  if (b.robe) {
    P knees{(k.backKneeP.x + k.frontKneeP.x) * 0.5f, (k.backKneeP.y + k.frontKneeP.y) * 0.5f};
    float w = b.torsoWidth * 0.5f * scale;
    img.FillPolygon({{k.hip.x - w - 1, k.hip.y - 2}, {k.hip.x + w + 1, k.hip.y - 2}, {knees.x + w * 1.5f + 1, knees.y + 4 * scale},
                     {knees.x - w * 1.5f - 1, knees.y + 4 * scale}},
                    p.outline);
    img.FillPolygon({{k.hip.x - w, k.hip.y - 2}, {k.hip.x + w, k.hip.y - 2}, {knees.x + w * 1.5f, knees.y + 3 * scale},
                     {knees.x - w * 1.5f, knees.y + 3 * scale}},
                    Shade(d.primary, 0.9f));
  }
  // Torso, belt and mark.
  p.Limb(k.hip, k.neck, b.torsoWidth, d.primary);
  // The belt sits 12% of the way from hip to neck and the chest mark at 62%.
  P belt = k.hip + P{k.neck.x - k.hip.x, k.neck.y - k.hip.y} * 0.12f;
  img.Capsule(belt.x - b.torsoWidth * 0.45f * scale, belt.y, belt.x + b.torsoWidth * 0.45f * scale, belt.y, 3 * scale,
              d.secondary);
  P chest = k.hip + P{k.neck.x - k.hip.x, k.neck.y - k.hip.y} * 0.62f;
  // The mark radius is torsoWidth*0.32 capped at 7: a torsoWidth of 16 gives 5.12, and 30 gives 7.
  DrawMark(p, chest, std::min(b.torsoWidth * 0.32f, 7.0f), d.accent);
  if (pose.luteOut || d.weapon == Weapon::Lute) {
    // Only pose.luteOut draws the lute.
    if (pose.luteOut) DrawLute(p, k);
  }
  DrawHead(p, k, pose);
  // Front leg and arm.
  p.Limb(k.hip, k.frontKneeP, b.limbWidth + 1, d.secondary);
  p.Limb(k.frontKneeP, k.frontFoot, b.limbWidth, d.secondary);
  p.Limb(k.frontFoot, k.frontFoot + Dir(90 + pose.bodyRot * -1.0f) * (6 * scale), b.limbWidth - 1, {60, 40, 30});
  p.Limb(k.frontShoulderP, k.frontElbowP, b.limbWidth, d.primary);
  p.Limb(k.frontElbowP, k.frontHand, b.limbWidth - 1, sleeve);
  DrawWeapon(p, k, pose);
  DrawEffect(p, k, pose);
  return k;
}

// Pose for frame i of n of a special move, chosen by style rather than by move. `last` marks the
// final frame, on which several styles extend, strike or show their effect.
Pose SpecialPose(SpecialStyle style, int i, int n) {
  Pose p;
  bool last = i == n - 1;
  switch (style) {
    case SpecialStyle::Shared:
    case SpecialStyle::Cast:
      // Cast and Shared: the arm reaches at 70 with a bent elbow, then straightens to 90 on the
      // last frame and the mouth opens.
      p.frontShoulder = last ? 90 : 70;
      p.frontElbow = last ? 0 : 40;
      p.backShoulder = last ? 80 : 60;
      p.backElbow = 10;
      p.lean = 10;
      p.frontHip = 25;
      p.frontKnee = -15;
      p.backHip = -20;
      p.fx = Fx::HandGlow;
      p.mouthOpen = last;
      p.strike = Strike::FrontHand;
      break;
    case SpecialStyle::Spin:
      // Each frame turns the body 30 more, starting at -15: frames 0, 1 and 2 give -15, 15 and 45.
      p.bodyRot = i * 30.0f - 15;
      p.frontHip = 95;
      p.frontKnee = 0;
      p.backHip = -10;
      p.frontShoulder = 120;
      p.backShoulder = -120;
      p.fx = Fx::Arc;
      p.strike = Strike::FrontFoot;
      break;
    case SpecialStyle::Slam:
      // The arms stay raised (140 and 135) until the last frame, which brings them down to 60 and
      // 50 with a forward lean and an Impact. weaponUp keeps a staff upright until then.
      p.frontShoulder = last ? 60 : 140;
      p.backShoulder = last ? 50 : 135;
      p.frontElbow = 10;
      p.backElbow = 10;
      p.lean = last ? 30 : -10;
      p.frontHip = 35;
      p.frontKnee = -40;
      p.backHip = -35;
      p.backKnee = -30;
      p.fx = last ? Fx::Impact : Fx::None;
      p.strike = Strike::FrontHand;
      p.weaponUp = !last;
      break;
    case SpecialStyle::Rush:
      p.lean = 35;
      p.frontShoulder = 95;
      p.frontElbow = 0;
      p.backShoulder = -40;
      // The front leg swings back 20 per frame: 50, 30, 10.
      p.frontHip = 50 - i * 20.0f;
      p.frontKnee = -30;
      p.backHip = -40;
      p.backKnee = -20;
      p.fx = Fx::Speed;
      p.strike = Strike::FrontHand;
      break;
    case SpecialStyle::Shoot:
      p.frontShoulder = 90;
      p.frontElbow = 0;
      p.backShoulder = 75;
      p.backElbow = 30;
      p.frontHip = 20;
      p.backHip = -20;
      // On the last frame the figure leans back by 6 and the Impact shows.
      p.lean = last ? -6 : 0;
      p.fx = last ? Fx::Impact : Fx::None;
      p.strike = Strike::Weapon;
      break;
    case SpecialStyle::Throw:
      p.frontShoulder = last ? 110 : 150;
      p.frontElbow = last ? 0 : 40;
      p.backShoulder = last ? -30 : 70;
      p.lean = last ? 20 : -10;
      p.frontHip = 25;
      p.backHip = -25;
      p.fx = last ? Fx::HandGlow : Fx::None;
      p.strike = Strike::FrontHand;
      break;
    case SpecialStyle::Heal:
    case SpecialStyle::Raise:
      // Heal and Raise: both arms up, head tipped back, an Aura, and a Body strike box.
      p.frontShoulder = 135;
      p.backShoulder = -135;
      p.frontElbow = 20;
      p.backElbow = -20;
      p.tilt = -10;
      p.fx = Fx::Aura;
      p.weaponUp = true;
      p.strike = Strike::Body;
      break;
    case SpecialStyle::Play:
      p.luteOut = true;
      // The strumming arm rises 15 per frame from 40.
      p.frontShoulder = 40 + i * 15.0f;
      p.frontElbow = 70;
      p.backShoulder = 60;
      p.backElbow = 60;
      p.frontHip = 15;
      p.backHip = -15;
      p.fx = Fx::Notes;
      p.mouthOpen = true;
      p.strike = Strike::Body;
      break;
    case SpecialStyle::Barf:
      p.lean = 40;
      p.tilt = -20;
      p.frontShoulder = 20;
      p.backShoulder = -20;
      // The spill shows only on the first frame; the later frames keep the bent-over, open-mouthed
      // pose.
      p.fx = i == 0 ? Fx::Barf : Fx::None;
      p.mouthOpen = true;
      p.strike = Strike::Body;
      break;
  }
  return p;
}

// Pose for frame i of n of move m. The ordinary moves are posed here; every other move is handed
// to SpecialPose with `style`. t is the fraction of the cycle, i/n, and 0 when n is 1.
Pose MovePose(const FighterDef& d, Move m, int i, int n, SpecialStyle style) {
  Pose p;
  bool last = i == n - 1;
  float t = n > 1 ? static_cast<float>(i) / n : 0.0f;
  switch (m) {
    case Move::Stand:
      // Stand steps the arms, hips, knees and head tilt with i, a small breathing cycle. Frame 0
      // of 2 is also used for the icon and for DrawFighterPose.
      p.frontShoulder = 50 + i * 4.0f;
      p.frontElbow = 90;
      p.backShoulder = 40 - i * 4.0f;
      p.backElbow = 80;
      p.frontHip = 12 + i * 2.0f;
      p.backHip = -12 - i * 2.0f;
      p.frontKnee = p.backKnee = -6.0f - i * 6;
      p.tilt = i * 3.0f;
      break;
    case Move::Walk: {
      // The hips swing ±28 over one sine cycle; with n of 4, t of 0, .25, .5 and .75 gives sw of
      // 0, 28, about 0 and -28. The leg that is not swung forward bends its knee to -30.
      float sw = std::sin(t * 2 * 3.14159f) * 28;
      p.frontHip = sw;
      p.backHip = -sw;
      p.frontKnee = sw > 0 ? -5 : -30;
      p.backKnee = sw < 0 ? -5 : -30;
      p.frontShoulder = -sw * 0.8f;
      p.backShoulder = sw * 0.8f;
      p.frontElbow = p.backElbow = 35;
      p.lean = 6;
      break;
    }
    case Move::Aerial:
      p.frontHip = 70;
      p.frontKnee = -100;
      p.backHip = -10;
      p.backKnee = -70;
      p.frontShoulder = 125;
      p.backShoulder = -120;
      p.frontElbow = 20;
      break;
    case Move::Parry:  // arms crossed in front of the chest
      p.frontShoulder = 55;
      p.frontElbow = 100;
      p.backShoulder = 75;
      p.backElbow = 85;
      p.frontHip = 20;
      p.frontKnee = -25;
      p.backHip = -20;
      p.backKnee = -15;
      p.lean = -5;
      break;
    case Move::Crouch:
      p.frontHip = 85;
      p.frontKnee = -140;
      p.backHip = 30;
      p.backKnee = -150;
      p.lean = 20;
      p.frontShoulder = 60;
      p.frontElbow = 80;
      p.backShoulder = 50;
      p.backElbow = 80;
      break;
    case Move::Dodge:  // leaning back away from a blow
      p.lean = -30;
      p.tilt = -10;
      p.frontHip = 35;
      p.backHip = -30;
      p.backKnee = -30;
      p.frontShoulder = 20;
      p.backShoulder = -60;
      p.fx = Fx::Speed;
      break;
    case Move::Taunt:
      // The first taunt frame throws both arms straight up; later frames bend them.
      if (i == 0) {
        p.frontShoulder = 135;
        p.backShoulder = -135;
        p.frontElbow = 0;
        p.backElbow = 0;
      } else {
        p.frontShoulder = 100;
        p.frontElbow = 110;
        p.backShoulder = 30;
        p.backElbow = 120;
      }
      p.mouthOpen = true;
      p.frontHip = 15;
      p.backHip = -15;
      // Lute players show the lute while taunting.
      p.luteOut = d.weapon == Weapon::Lute;
      break;
    case Move::Damaged:  // recoil
      // The recoil grows each frame: lean is -20, -32, -44.
      p.lean = -20.0f - i * 12;
      p.tilt = -15;
      p.frontShoulder = -50;
      p.backShoulder = -80;
      p.frontElbow = 30;
      p.frontHip = 30 + i * 10.0f;
      p.frontKnee = -30;
      p.backHip = -10;
      p.mouthOpen = true;
      break;
    case Move::Dead:  // lying on the back, knees up
      // bodyRot -90 lays the figure on its back with its head behind it (see Solve); the hip and
      // knee bends lift the knees.
      p.bodyRot = -90;
      p.deadEyes = true;
      p.frontShoulder = 20;
      p.backShoulder = -30;
      p.frontHip = 60;
      p.frontKnee = -110;
      p.backHip = 45;
      p.backKnee = -90;
      break;
    case Move::Frozen:
      // frozen makes DrawFighter tint the cell with FreezeCell.
      p.frozen = true;
      p.frontShoulder = 60;
      p.frontElbow = 60;
      p.mouthOpen = true;
      break;
    case Move::NormalStand:  // jab
      p.frontShoulder = last ? 90 : 60;
      p.frontElbow = last ? 0 : 100;
      p.backShoulder = 45;
      p.backElbow = 90;
      p.lean = last ? 12 : 0;
      p.frontHip = 25;
      p.backHip = -20;
      // Unarmed and lute fighters hit with the hand; any other weapon uses the Weapon strike
      // point, 12 ahead of the hand.
      p.strike = d.weapon == Weapon::None || d.weapon == Weapon::Lute ? Strike::FrontHand : Strike::Weapon;
      p.fx = last ? Fx::Impact : Fx::None;
      break;
    case Move::StrongStand:  // high kick: chamber, kick, recover
      // Frame 0 chambers the leg (hip 80, knee -100), frame 1 kicks straight (100, 0) with the
      // Impact, and later frames recover (55, -100).
      p.frontHip = i == 0 ? 80 : (i == 1 ? 100 : 55);
      p.frontKnee = i == 1 ? 0 : -100;
      p.backHip = -10;
      p.lean = i == 1 ? -18 : -8;
      p.frontShoulder = -40;
      p.backShoulder = 60;
      p.backElbow = 90;
      p.strike = Strike::FrontFoot;
      p.fx = i == 1 ? Fx::Impact : Fx::None;
      break;
    case Move::NormalUp:  // uppercut
      p.frontShoulder = last ? 140 : 80;
      p.frontElbow = last ? 0 : 90;
      p.backShoulder = 40;
      p.backElbow = 90;
      p.lean = last ? -5 : 15;
      p.frontHip = 15;
      p.backHip = -20;
      p.backKnee = -20;
      p.strike = Strike::FrontHand;
      p.fx = last ? Fx::Impact : Fx::None;
      break;
    case Move::AerialUp:
      // Starts from Aerial's single pose and changes only the front arm, strike and effect.
      p = MovePose(d, Move::Aerial, 0, 1, style);
      p.frontShoulder = last ? 140 : 110;
      p.frontElbow = last ? 0 : 60;
      p.strike = Strike::FrontHand;
      p.fx = last ? Fx::Impact : Fx::None;
      break;
    case Move::AerialDown:  // stomp
      p.frontHip = 10;
      p.frontKnee = 0;
      p.backHip = -30;
      p.backKnee = -80;
      p.frontShoulder = 125;
      p.backShoulder = -125;
      p.strike = Strike::FrontFoot;
      p.fx = last ? Fx::Impact : Fx::None;
      break;
    case Move::AerialForward:  // flying kick
      p.frontHip = 95;
      p.frontKnee = 0;
      p.backHip = -20;
      p.backKnee = -100;
      p.lean = -20;
      p.frontShoulder = -30;
      p.backShoulder = 120;
      p.strike = Strike::FrontFoot;
      p.fx = last ? Fx::Impact : Fx::None;
      break;
    case Move::CrouchForward:  // low sweep
      p.frontHip = last ? 88 : 70;
      p.frontKnee = last ? 0 : -60;
      p.backHip = 30;
      p.backKnee = -150;
      p.lean = 25;
      p.frontShoulder = 30;
      p.backShoulder = -20;
      p.strike = Strike::FrontFoot;
      break;
    // Moves not listed above, such as Special1 to Special3, AerialSpecial and Best, take their
    // pose from SpecialPose.
    default:
      p = SpecialPose(style, i, n);
      break;
  }
  return p;
}

// Maps Special1, Special2, Special3, AerialSpecial and Best to slots 0 to 4 of def.specialStyles
// and def.specialMelee. Any other move gets Shared, and melee is set true when the move comes at
// or after NormalStand in enum order. melee may be null when only the style is wanted.
SpecialStyle StyleOf(const FighterDef& d, Move m, bool* melee) {
  int idx = -1;
  switch (m) {
    case Move::Special1: idx = 0; break;
    case Move::Special2: idx = 1; break;
    case Move::Special3: idx = 2; break;
    case Move::AerialSpecial: idx = 3; break;
    case Move::Best: idx = 4; break;
    default: break;
  }
  if (melee) *melee = idx < 0 ? (m >= Move::NormalStand) : d.specialMelee[idx];
  return idx < 0 ? SpecialStyle::Shared : d.specialStyles[idx];
}

// Milliseconds per frame for each move: fast for strikes (70 to 90), slow for idle poses, and 130
// for every move not listed, which includes the specials.
int FrameMs(Move m) {
  switch (m) {
    case Move::Stand: return 450;
    case Move::Walk: return 110;
    case Move::Taunt: return 400;
    case Move::Damaged: return 120;
    case Move::Dead: case Move::Frozen: return 200;
    case Move::Aerial: case Move::Parry: case Move::Crouch: case Move::Dodge: return 100;
    case Move::NormalStand: case Move::NormalUp: case Move::CrouchForward: return 70;
    case Move::StrongStand: case Move::AerialUp: case Move::AerialDown: case Move::AerialForward: return 90;
    default: return 130;
  }
}

// In one cell of the sheet at (x0, y0), blends every pixel that is not the magenta background 55%
// toward pale blue. It then draws three ice streaks at fixed offsets, which may fall on background
// as well.
void FreezeCell(Image& img, int x0, int y0) {
  for (int y = y0; y < y0 + kFighterCellHeight; ++y)
    for (int x = x0; x < x0 + kFighterCellWidth; ++x) {
      Rgb c = img.Get(x, y);
      if (!(c == kMagenta)) img.Set(x, y, Mix(c, {150, 210, 255}, 0.55f));
    }
  Rgb ice{220, 245, 255};
  img.Capsule(x0 + 20, y0 + 30, x0 + 30, y0 + 18, 2, ice);
  img.Capsule(x0 + 70, y0 + 60, x0 + 78, y0 + 46, 2, ice);
  img.Capsule(x0 + 24, y0 + 100, x0 + 16, y0 + 88, 2, ice);
}

// Turns float corners into an integer cell rect, clamping each coordinate into [0, width] or [0,
// height] and keeping the rect at least 1 pixel wide and tall. For example, x0 of -5 and x1 of -2
// both clamp to 0, so the right edge becomes 1. The kind is stored as an int.
CollisionRect Box(float x0, float y0, float x1, float y1, BoxKind kind) {
  auto cx = [](float v) { return static_cast<int32_t>(std::clamp(v, 0.0f, float(kFighterCellWidth))); };
  auto cy = [](float v) { return static_cast<int32_t>(std::clamp(v, 0.0f, float(kFighterCellHeight))); };
  return {cx(x0), cy(y0), std::max(cx(x1), cx(x0) + 1), std::max(cy(y1), cy(y0) + 1), static_cast<int32_t>(kind)};
}

}  // namespace

// For each sheet frame, gives the move it shows, its index within that move and the length of the
// move's range. Moves are scanned in enum order and the first claim wins, so a frame in two ranges
// takes the earlier move. Frames in no range show Stand 0 of 2; a range with first < 0 has no
// frames, and frames at or past numFrames are ignored. A range of {4,6} gives frames 4, 5 and 6
// the indexes 0, 1 and 2 of 3.
std::vector<FighterFrame> FighterFrameLooks(const FighterDef& def) {
  std::vector<FighterFrame> looks(static_cast<size_t>(def.numFrames), FighterFrame{Move::Stand, 0, 2});
  std::vector<bool> taken(looks.size(), false);
  for (int m = 0; m < kMoveCount; ++m) {
    FrameRange r = def.ranges[static_cast<size_t>(m)];
    if (r.first < 0) continue;
    for (int f = r.first; f <= r.last; ++f) {
      if (f >= def.numFrames || taken[static_cast<size_t>(f)]) continue;
      taken[static_cast<size_t>(f)] = true;
      looks[static_cast<size_t>(f)] = {static_cast<Move>(m), f - r.first, r.last - r.first + 1};
    }
  }
  return looks;
}

FighterArt DrawFighter(const FighterDef& def) {
  FighterArt art;
  // Rounds up: if kFighterSheetRows were 8, 25 frames would need 4 columns.
  const int columns = (def.numFrames + kFighterSheetRows - 1) / kFighterSheetRows;
  art.sheet = Image(columns * kFighterCellWidth, kFighterSheetRows * kFighterCellHeight, kMagenta);
  // One row of three rects per frame. This code fills slot 0 with the body box and slot 1 with the
  // attack box when the frame attacks.
  art.boxes = CFileioCDF::AllocateTable(def.numFrames, 3);
  std::vector<FighterFrame> looks = FighterFrameLooks(def);
  for (int f = 0; f < def.numFrames; ++f) {
    const FighterFrame& look = looks[static_cast<size_t>(f)];
    bool melee = false;
    SpecialStyle style = StyleOf(def, look.move, &melee);
    Pose pose = MovePose(def, look.move, look.indexInMove, look.movelength, style);
    // Cells go down a column first, then on to the next column.
    int cx = (f / kFighterSheetRows) * kFighterCellWidth, cy = (f % kFighterSheetRows) * kFighterCellHeight;
    Image cell(kFighterCellWidth, kFighterCellHeight, kMagenta);
    // Drawn at scale 1 with the origin at the cell's top centre, so the joint-based ground set by
    // Solve already holds; the pixel scan below refines it.
    Skeleton k = DrawFigure(cell, def, pose, 1.0f, {kFighterCellWidth * 0.5f, 0});
    // Outlines and shoes reach a little past the joints: set the lowest drawn row on the feet line.
    int lowest = -1;
    // Scans rows from the bottom for the first row with any non-magenta pixel. A blank cell leaves
    // lowest at -1, which makes dy equal to kFighterGroundY.
    for (int y = kFighterCellHeight - 1; y >= 0 && lowest < 0; --y)
      for (int x = 0; x < kFighterCellWidth; ++x)
        if (!(cell.Get(x, y) == kMagenta)) {
          lowest = y;
          break;
        }
    // dy moves that row onto kFighterGroundY - 1: with the lowest drawn row at 122 and
    // kFighterGroundY at 120, dy is -3.
    const int dy = (kFighterGroundY - 1) - lowest;
    // Shifts the joints the boxes read by the same dy, so the boxes match the picture.
    for (P* p : {&k.hip, &k.neck, &k.head, &k.frontHand, &k.frontFoot, &k.backFoot, &k.frontElbowP}) p->y += dy;
    Image placed(kFighterCellWidth, kFighterCellHeight, kMagenta);
    // Blitting into a fresh cell cuts off whatever dy pushes past the cell's edge.
    placed.Blit(cell, 0, dy);  // clipped to the cell
    art.sheet.Blit(placed, cx, cy);
    // The tint runs after placing, on the sheet itself, so it covers the final pixels of this cell
    // only.
    if (pose.frozen) FreezeCell(art.sheet, cx, cy);
    // Body: the torso column down to the feet; a lying body is low and wide.
    // The box starts at the shoulders, so that a standing fighter fits under a ledge.
    float top = std::min(k.neck.y, k.hip.y);
    float half = def.build.torsoWidth * 0.5f + 4;
    CollisionRect* row = art.boxes[f];
    // A dead figure's box runs from head to front foot across, 6 past each, and from the top of
    // the head down to the ground.
    if (look.move == Move::Dead)
      row[0] = Box(std::min(k.head.x, k.frontFoot.x) - 6, k.head.y - def.build.headRadius,
                   std::max(k.head.x, k.frontFoot.x) + 6, kFighterGroundY, BoxKind::Body);
    else
      row[0] = Box(k.hip.x - half, top, k.hip.x + half, kFighterGroundY, BoxKind::Body);
    // Every frame of a melee move at or after NormalStand gets an attack box, including its
    // wind-up frames.
    bool attackState = look.move >= Move::NormalStand && melee;
    if (attackState) {
      P at = k.frontHand;
      // The box is a 26-unit square around the strike point; a Body strike uses a 60-unit square
      // centred 10 ahead of and 20 above the hip.
      float r = 13;
      switch (pose.strike) {
        case Strike::FrontFoot: at = k.frontFoot; break;
        case Strike::BackFoot: at = k.backFoot; break;
        case Strike::Weapon: at = k.frontHand + P{12, 0}; break;
        case Strike::Body: at = {k.hip.x + 10, k.hip.y - 20}; r = 30; break;
        default: break;
      }
      row[1] = Box(at.x - r, at.y - r, at.x + r, at.y + r, BoxKind::Attack);
    }
    // Both timing values are set to the move's frame length.
    art.timing.push_back({FrameMs(look.move), FrameMs(look.move)});
  }
  // Icons: a portrait of the head and shoulders, highlighted on top and plain below.
  art.icon = Image(128, 256, kMagenta);
  for (int frame = 0; frame < 2; ++frame) {
    Image plate(128, 128, kMagenta);
    bool lit = frame == 0;
    plate.FillCircle(64, 64, 62, lit ? kWhite : Shade(def.primary, 0.35f));
    // The lit inner disc of radius 56 leaves a 6-pixel white rim; the dark one of radius 60 leaves
    // 2.
    plate.FillCircle(64, 64, lit ? 56 : 60, lit ? Mix(def.accent, kWhite, 0.3f) : Shade(def.primary, 0.55f));
    Pose pose = MovePose(def, Move::Stand, 0, 2, SpecialStyle::Shared);
    Image big(128, 128, kMagenta);
    const Build& b = def.build;
    // Estimated height of the standing figure in build units.
    float height = b.thigh + b.shin + b.torso + 2 * b.headRadius + 2;
    // Solve puts the lowest edge at kFighterGroundY + origin.y, which is 16 + 2.2 times height
    // here, so the head top lands near row 16. A height of 60 puts the feet at 148, below the
    // 128-pixel plate, so only the head and shoulders show.
    DrawFigure(big, def, pose, 2.2f, {60, 16 + height * 2.2f - kFighterGroundY});
    // Keep the portrait inside the plate.
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        Rgb c = big.Get(x, y);
        // Copies only figure pixels within radius 60 of the plate's centre.
        if (!(c == kMagenta) && std::hypot(x - 63.5f, y - 63.5f) < 60) plate.Set(x, y, c);
      }
    art.icon.Blit(plate, 0, frame * 128);
  }
  return art;
}

// Draws frame 0 of 2 of Stand or Taunt at any scale. An origin.y of footY - kFighterGroundY makes
// the lowest edge land on footY, since Solve places it at kFighterGroundY + origin.y. footX is
// where the hip goes, before Solve's sideways shift to keep the figure within a cell's width.
void DrawFighterPose(Image& image, const FighterDef& def, bool taunt, float scale, float footX, float footY) {
  Pose pose = MovePose(def, taunt ? Move::Taunt : Move::Stand, 0, 2, SpecialStyle::Shared);
  DrawFigure(image, def, pose, scale, {footX, footY - kFighterGroundY});
}

}  // namespace dataset
