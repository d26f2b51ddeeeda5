#include "shell/star_field.h"

namespace shell {

namespace {

// A coordinate between 0 and its maximum moves away from the centre line by its distance to it
// over the divisor, rounded down. The lower side counts from one twip past the centre, so the
// centre line itself and the line next to it do not move. Returns false when the star must be
// placed anew.
bool moveAxis(int &v, int centre, int max, const StarRules &rules) {
  if (v < 0) return false;
  int moved;
  if (v < centre + 1) moved = v - (centre + 2 - v) / rules.divisor;
  else if (v > max) return false;
  else moved = v + (v - centre) / rules.divisor;
  if (moved == v && rules.respawnWhenStill) return false;
  v = moved;
  return true;
}

} // namespace

double StarRandom::next() {
  const auto span = static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) + 1;
  return static_cast<double>(engine_() - std::minstd_rand::min()) / span;
}

double programRandom() {
  static StarRandom random;
  return random.next();
}

void respawnStar(Star &star, const StarRules &rules, const RandomSource &random) {
  star.y = static_cast<int>(rules.spawnHeight * random() + 1);
  star.x = static_cast<int>(rules.spawnWidth * random() + 1);
}

void spawnStars(StarArray &stars, const StarRules &rules, const RandomSource &random) {
  for (Star &s : stars) respawnStar(s, rules, random);
}

StarTick tickStars(StarArray &stars, const StarRules &rules, const RandomSource &random,
                   const std::function<bool(int x, int y)> &isBlack) {
  StarTick tick;
  for (const Star &s : stars)
    if (!s.hidden) tick.erased.push_back(s);
  for (Star &s : stars)
    if (!moveAxis(s.y, rules.centreY, rules.maxY, rules)) respawnStar(s, rules, random);
  for (Star &s : stars)
    if (!moveAxis(s.x, rules.centreX, rules.maxX, rules)) respawnStar(s, rules, random);
  for (Star &s : stars) {
    s.hidden = !isBlack(s.x, s.y);
    if (!s.hidden) tick.drawn.push_back(s);
  }
  return tick;
}

} // namespace shell
