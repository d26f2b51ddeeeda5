#include "shell/star_field.h"

#include <deque>
#include <gtest/gtest.h>

using namespace shell;

namespace {

// Hands out the given numbers in turn; running out fails the test.
struct Numbers {
  std::deque<double> left;
  int taken = 0;
  RandomSource source() {
    return [this] {
      ++taken;
      if (left.empty()) {
        ADD_FAILURE() << "more random numbers taken than given";
        return 0.0;
      }
      const double r = left.front();
      left.pop_front();
      return r;
    };
  }
};

const auto allBlack = [](int, int) { return true; };

struct MoveCase {
  int x, y;
  int wantX, wantY;
  bool respawned; // takes the two given numbers
};

// One tick of star 0 from (x, y) for each case; the other stars stand at `others`.
void expectMoves(const StarRules &rules, Star others, std::pair<double, double> numbers,
                 std::initializer_list<MoveCase> cases) {
  for (const MoveCase &c : cases) {
    StarArray stars{};
    for (Star &s : stars) s = others;
    stars[0] = {c.x, c.y, false};
    Numbers n;
    if (c.respawned) n.left = {numbers.first, numbers.second};
    tickStars(stars, rules, n.source(), allBlack);
    EXPECT_EQ(stars[0].x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(stars[0].y, c.wantY) << c.x << "," << c.y;
    EXPECT_TRUE(n.left.empty()) << c.x << "," << c.y;
  }
}

StarArray field(std::initializer_list<Star> first) {
  StarArray a{};
  // The rest sit where nothing moves them and nothing places them anew.
  for (Star &s : a) s = {2950, 1250, false};
  int i = 0;
  for (const Star &s : first) a[i++] = s;
  return a;
}

} // namespace

TEST(StarTick, OptionPanelMovesOutwardsAndRespawnsAtTheBandsEdges) {
  // Respawns take y = Int(2600 x 0.5 + 1) = 1301, then x = Int(3600 x 0.25 + 1) = 901. A star
  // placed anew in the vertical step then moves sideways: 901 - Int(901 / 30) = 871.
  expectMoves(kOptionPanelStars, {100, 100, false}, {0.5, 0.25},
              {
                  {100, 100, 100 - 1702 / 30, 100 - 1152 / 30, false}, // 44, 62
                  {3000, 2000, 3000 + 1200 / 30, 2025, false},
                  {500, 1250, 871, 1301, true}, // on the centre line: cannot move, placed anew
                  {500, 1251, 871, 1301, true},
                  {500, 1230, 871, 1301, true}, // 22 / 30 rounds to no move
                  {500, 1222, 500 - 1302 / 30, 1221, false},
                  {500, -1, 871, 1301, true},
                  {500, 2600, 500 - 1302 / 30, 2600 + 1350 / 30, false},
                  {500, 2601, 871, 1301, true},
                  {1800, 400, 901, 1301, true}, // x on its centre line: placed anew, no further move
                  {1801, 400, 901, 1301, true},
                  {3610, 400, 3610 + 1810 / 30, 400 - 852 / 30, false},
                  {3611, 400, 901, 1301, true},
                  {-1, 400, 901, 1301, true},
              });
}

TEST(StarTick, AboutBoxStarsThatCannotMoveStayAndOthersAreReborn) {
  // Reborn: y = Int(2600 x 0.5 + 1) = 1301, x = Int(5900 x 0.5 + 1) = 2951, which the
  // horizontal step moves by Int(1 / 40) = 0.
  expectMoves(kAboutBoxStars, {2950, 1250, false}, {0.5, 0.5},
              {
                  {2950, 1213, 2950, 1213, false}, // inside both still bands: stays for ever
                  {2913, 1289, 2913, 1289, false},
                  {2912, 1212, 2912 - 40 / 40, 1212 - 40 / 40, false},
                  {2990, 1290, 2991, 1291, false},
                  {2950, 1251, 2950, 1251, false}, // rule 4 with a move of 0
                  {100, 100, 100 - 2852 / 40, 100 - 1152 / 40, false},
                  {5900, 2600, 5900 + 2950 / 40, 2600 + 1350 / 40, false},
                  {100, 2601, 2951, 1301, true},
                  {100, -5, 2951, 1301, true},
                  {5901, 100, 2951, 1301, true},
                  {-1, 100, 2951, 1301, true},
              });
}

TEST(StarTick, ARespawnInTheVerticalStepRenewsBothAndTheNewXMovesOnTheSameTick) {
  StarArray stars = field({{3000, 2700, false}});
  Numbers n{{0.0, 0.999}};
  tickStars(stars, kAboutBoxStars, n.source(), allBlack);
  // y = Int(0 + 1) = 1, x = Int(5900 x 0.999 + 1) = 5895, then x moves by Int(2945 / 40) = 73.
  EXPECT_EQ(stars[0].y, 1);
  EXPECT_EQ(stars[0].x, 5895 + 73);
}

TEST(StarTick, StarsOffBlackAreNeitherDrawnNorErasedNextTime) {
  StarArray stars = field({{100, 100, false}, {4000, 2000, false}});
  Numbers n;
  // Only the first star's new place (29, 72) is black.
  const auto blackNearOrigin = [](int x, int y) { return x < 1000 && y < 1000; };
  StarTick t = tickStars(stars, kAboutBoxStars, n.source(), blackNearOrigin);
  ASSERT_GE(t.erased.size(), 2u);
  EXPECT_EQ(t.erased[0].x, 100);
  EXPECT_EQ(t.erased[1].x, 4000);
  EXPECT_FALSE(stars[0].hidden);
  EXPECT_TRUE(stars[1].hidden);
  EXPECT_EQ(t.drawn.front().x, stars[0].x);
  for (const Star &s : t.drawn) EXPECT_NE(s.x, stars[1].x);

  const int hiddenX = stars[1].x;
  t = tickStars(stars, kAboutBoxStars, n.source(), blackNearOrigin);
  EXPECT_EQ(t.erased.front().x, 100 - 2852 / 40);
  for (const Star &s : t.erased) EXPECT_NE(s.x, hiddenX);
}

TEST(StarTick, TheOptionPanelsFirstTickSendsEveryStarOffAndTheSecondPlacesThemAtRandom) {
  StarArray stars{};
  StarRandom random;
  const RandomSource source = [&] { return random.next(); };
  int asked = 0;
  const auto panel = [&](int x, int y) {
    ++asked;
    return x >= 0 && y >= 0 && x < 3615 && y < 2174;
  };
  StarTick first = tickStars(stars, kOptionPanelStars, source, panel);
  EXPECT_EQ(first.erased.size(), 30u); // all start drawn at (0, 0)
  EXPECT_TRUE(first.drawn.empty());
  for (const Star &s : stars) {
    EXPECT_EQ(s.x, -(1802 / 30));
    EXPECT_EQ(s.y, -(1252 / 30));
    EXPECT_TRUE(s.hidden);
  }
  StarTick second = tickStars(stars, kOptionPanelStars, source, panel);
  EXPECT_TRUE(second.erased.empty());
  EXPECT_EQ(asked, 60);
  int distinct = 0;
  for (int i = 1; i < kStarCount; ++i) distinct += stars[i].x != stars[0].x || stars[i].y != stars[0].y;
  EXPECT_GT(distinct, 25);
  for (const Star &s : stars) {
    EXPECT_GE(s.y, 0);
    EXPECT_LE(s.y, 2600 + 1350 / 30);
  }
}

TEST(StarTick, TheRandomSourceRepeatsItsSequenceInEveryRun) {
  StarRandom a, b;
  for (int i = 0; i < 100; ++i) {
    const double r = a.next();
    EXPECT_EQ(r, b.next());
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
}
