// The star animations of the main window's option panel and of the about box: stars stream out
// from the field's centre, faster the farther out they are, and are placed anew at random when
// they leave the field. Positions are in twips; no widget is needed to run a tick.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace shell {

// The constants of one animation.
struct StarRules {
  int centreX, centreY;        // a star on the centre line of an axis does not move along it
  int maxX, maxY;              // beyond these (or below 0) a star is placed anew
  int spawnWidth, spawnHeight; // new places are 1..spawnWidth across and 1..spawnHeight down
  int divisor;                 // a star moves (distance from the centre) / divisor per tick
  bool respawnWhenStill;       // a star that a move leaves in place is placed anew
};

// The main window's option panel: centre (1800, 1250).
inline constexpr StarRules kOptionPanelStars{1800, 1250, 3610, 2600, 3600, 2600, 30, true};
// The about box: centre (2950, 1250); a star that cannot move stays where it is.
inline constexpr StarRules kAboutBoxStars{2950, 1250, 5900, 2600, 5900, 2600, 40, false};

inline constexpr int kStarCount = 30;
inline constexpr int kStarLength = 15; // a star is a vertical line this many twips long
inline constexpr std::uint32_t kStarColour = 0xFFFFFF;

struct Star {
  int x = 0, y = 0;
  bool hidden = false; // not drawn on the last tick, so not erased on the next
};
using StarArray = std::array<Star, kStarCount>;

// The uniform source the animations draw from, 0 <= r < 1. It is never seeded from the clock:
// every run repeats the same sequence.
class StarRandom {
public:
  double next();

private:
  std::minstd_rand engine_;
};
using RandomSource = std::function<double()>;
// The one source that the program's animations share.
double programRandom();

// What one tick draws: first every erased star in black, then every drawn star in white.
struct StarTick {
  std::vector<Star> erased;
  std::vector<Star> drawn;
};

// Places star anew: its y first, then its x, each from the next random number.
void respawnStar(Star &star, const StarRules &rules, const RandomSource &random);
// Places every star at random (the about box's start).
void spawnStars(StarArray &stars, const StarRules &rules, const RandomSource &random);

// One tick: erase the drawn stars, move every star vertically and then horizontally, and draw
// each star whose new place isBlack says is black (a place off the surface is not black);
// the others are marked hidden.
StarTick tickStars(StarArray &stars, const StarRules &rules, const RandomSource &random,
                   const std::function<bool(int x, int y)> &isBlack);

} // namespace shell
