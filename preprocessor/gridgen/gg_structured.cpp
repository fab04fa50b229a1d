// gg_line, gg_arc and gg_fill: the block commands of a structured grid (words and formulas
// in gg_structured.hpp), each checked against the current block and then placing its points
// in X, Y and ELEV (mesh-file units).
#include "preprocessor/gridgen/gg_structured.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_gen.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

constexpr double pi = 3.141592653589793;
// Added to an edge length before it divides the running lengths: 1e-10 of single precision.
constexpr double fill_epsilon = static_cast<double>(1.0e-10f);

std::string num(long long v) { return zan::fmt_I(v, 0); }

// Block commands need a structured run and a current block; otherwise the run stops with
// the command's `message`.
void need_block(std::string_view message) {
  // Both tests come ahead of current_block in every command, because that function indexes the
  // block tables with blk_cur and the value 0 stands for no block.
  if (pd.IGFORM != 1) fatal_stop(std::string(message) + ": block commands belong to MESH-TYPE STRUCTURED", 1);
  if (gg.blk_cur == 0) fatal_stop(std::string(message) + ": no current block; a BLOCK command comes first", 1);
}

bool within(int v, int n) { return v >= 1 && v <= n; }

// Point counts of the current block along I, J and K, and along a direction.
int count_along(const BlockShape& blk, GridDirection dir) {
  return dir == GridDirection::I ? blk.I : dir == GridDirection::J ? blk.J : blk.K;
}

// The fixed indices a, b of a grid line along `dir` lie in the block.
bool fixed_within(const BlockShape& blk, GridDirection dir, int a, int b) {
  // The two fixed indices keep the order i, j, k with the running one left out, so for J they are
  // i and k. line_point below uses the same order, and the two have to change together.
  switch (dir) {
    case GridDirection::I: return within(a, blk.J) && within(b, blk.K);
    case GridDirection::J: return within(a, blk.I) && within(b, blk.K);
    case GridDirection::K: return within(a, blk.I) && within(b, blk.J);
  }
  return false;
}

// Entry of the point at running index p of the grid line along `dir` with fixed indices a, b.
std::size_t line_point(const BlockShape& blk, GridDirection dir, int a, int b, int p) {
  // Nothing is range-checked here. The commands test first, last, a and b against the block before
  // the point loops call this.
  switch (dir) {
    case GridDirection::I: return blk.point(p, a, b);
    case GridDirection::J: return blk.point(a, p, b);
    case GridDirection::K: return blk.point(a, b, p);
  }
  return 0;
}

GridDirection direction_of(char letter) {
  return letter == 'I' ? GridDirection::I : letter == 'J' ? GridDirection::J : GridDirection::K;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

BlockShape current_block() {
  const std::size_t b = static_cast<std::size_t>(gg.blk_cur);
  return BlockShape{msh.blk_vert_ofs[b], msh.LP1[b], msh.MP1[b], gg.NP1[b]};
}

void gg_line_points(GridDirection dir, int a, int b, int first, int last, const std::array<double, 3>& P1,
                    const std::array<double, 3>& P2, double r, const BlockShape& blk, std::vector<double>& X,
                    std::vector<double>& Y, std::vector<double>& ELEV) {
  // With last below first, numerator and denominator of s are both negative, so s still runs from
  // 0 to 1 and P1 stays at first.
  const int step = last < first ? -1 : 1;
  // The test for the end sits after the write, which lets one loop serve both directions and still
  // places the single point when first equals last.
  for (int p = first;; p += step) {
    // the fraction of the index range in single precision; a line of one point has P1 there
    const float s = last == first ? 0.0f : static_cast<float>(p - first) / static_cast<float>(last - first);
    // As r is above 0, s = 0 gives t = 0 and s = 1 gives t = 1, so both ends are met. With points
    // 1 to 5 and r = 2, point 3 has s = 0.5 and t = 0.25, a quarter of the way from P1.
    const double t = std::pow(static_cast<double>(s), r);
    const std::size_t e = line_point(blk, dir, a, b, p);
    X[e] = P1[0] + t * (P2[0] - P1[0]);
    Y[e] = P1[1] + t * (P2[1] - P1[1]);
    ELEV[e] = P1[2] + t * (P2[2] - P1[2]);
    if (p == last) break;
  }
}

void gg_arc_points(GridDirection dir, ArcPlane plane, int a, int b, int first, int last, const std::array<double, 3>& C,
                   double R, double a1, double a2, double r, const BlockShape& blk, std::vector<double>& X,
                   std::vector<double>& Y, std::vector<double>& ELEV) {
  const int N = last - first;
  // The sign of delta sets the sense of rotation, and angles are not wrapped at 360: from 350 to
  // 10 degrees the arc sweeps back through 340 degrees.
  const double theta1 = a1 * pi / 180.0, delta = a2 * pi / 180.0 - theta1;
  double m = 0.0;  // the first angle step, a fraction of the arc
  if (N > 0) {
    // At r = 1 the formula of the other branch becomes 0 / 0, so ratios this close to 1 take the
    // equal step 1 / N.
    if (std::abs(r - 1.0) < 1e-5) {
      m = 1.0 / static_cast<double>(static_cast<float>(N));
    } else {
      double rN = 1.0;
      for (int q = 0; q < N; ++q) rN *= r;
      // The steps m, m r, m r^2, ... have to add up to 1 over N intervals, which gives this
      // geometric sum. For N = 3 and r = 2, rN is 8 and m is 1/7, so tau takes the values 0, 1/7,
      // 3/7 and 1.
      m = (r - 1.0) / (rN - 1.0);
    }
  }
  double tau = 0.0, rq = 1.0;
  // tau moves on only after a point is written, so point first lies exactly at angle a1, also when
  // N is 0 and m is never set.
  for (int q = 0; q <= N; ++q) {
    const double theta = theta1 + delta * tau;
    const double c = R * std::cos(theta), s = R * std::sin(theta);
    const std::size_t e = line_point(blk, dir, a, b, first + q);
    switch (plane) {
      case ArcPlane::xy:
        X[e] = C[0] + c, Y[e] = C[1] + s, ELEV[e] = C[2];
        break;
      case ArcPlane::yz:
        X[e] = C[0], Y[e] = C[1] + c, ELEV[e] = C[2] + s;
        break;
      case ArcPlane::xz:
        // Sine goes to x and cosine to z, so in this plane the angle is counted from the z axis
        // towards x.
        X[e] = C[0] + s, Y[e] = C[1], ELEV[e] = C[2] + c;
        break;
    }
    tau += m * rq;
    rq *= r;
  }
}

void gg_line(const WordBuf& wb) {
  // The count includes the command word itself, which is word 1; the seven values are words 2 to
  // 8.
  if (wb.nwords < 8) fatal_stop("Wrong ILINE/JLINE/KLINE command", wb.nwords);
  int v[6] = {};
  int err = 0, any = 0;
  for (int k = 2; k <= 7; ++k) {
    v[k - 2] = word_to_int(word(wb, k), err);
    // any collects the error of each word, so a failure stays on record whatever a later
    // conversion leaves in err.
    any |= err;
  }
  const double r = word_to_real(word(wb, 8), err);
  if ((any | err) != 0) fatal_stop("Wrong ILINE/JLINE.KLINE command", -1);
  // r = 0 would put every point but the first at P2, r < 0 beyond it
  if (!(r > 0.0)) fatal_stop("Wrong ILINE/JLINE/KLINE command: the exponent r must be above 0", -1);
  // The points are looked up before the block is tested, so the point lookup has its say before a
  // missing block is reported.
  const std::array<double, 3>& P1 = bd_point(v[4], "Wrong ILINE/JLINE/KLINE command");
  const std::array<double, 3>& P2 = bd_point(v[5], "Wrong ILINE/JLINE/KLINE command");

  const GridDirection dir = direction_of(upper(word(wb, 1)[0]));
  const char* message = dir == GridDirection::I   ? "Wrong ILINE command"
                        : dir == GridDirection::J ? "Wrong JLINE command"
                                                  : "Wrong KLINE command";
  const int code = dir == GridDirection::I ? -2 : dir == GridDirection::J ? -3 : -4;
  need_block(message);
  const BlockShape blk = current_block();
  const int first = v[2], last = v[3], n = count_along(blk, dir);
  // first and last are tested separately because either may be the larger one.
  if (!within(first, n) || !within(last, n) || !fixed_within(blk, dir, v[0], v[1])) fatal_stop(message, code);
  gg_line_points(dir, v[0], v[1], first, last, P1, P2, r, blk, msh.X, msh.Y, msh.ELEV);
}

void gg_arc(const WordBuf& wb) {
  if (wb.nwords < 10) fatal_stop("Wrong IJARC/etc commands NWDS", wb.nwords);
  int v[5] = {};
  double f[4] = {};
  int err = 0, any = 0;
  for (int k = 2; k <= 6; ++k) {
    v[k - 2] = word_to_int(word(wb, k), err);
    any |= err;
  }
  for (int k = 7; k <= 10; ++k) {
    f[k - 7] = word_to_real(word(wb, k), err);
    any |= err;
  }
  if (any != 0) fatal_stop("Wrong IJARC/etc commands Read", 1);
  const int first = v[2], last = v[3];
  // Unlike a straight line, an arc has to run upwards: gg_arc_points counts from 0 to last - first
  // and would place nothing for a negative difference.
  if (last < first) fatal_stop("Wrong I1 IL indices in IJARC/etc commands", 3);
  const double R = f[0], a1 = f[1], a2 = f[2], r = f[3];
  if (!(r > 0.0)) fatal_stop("Wrong IJARC/etc commands: the ratio r must be above 0", 1);
  // An infinite r^N would make the first step m zero and spoil the spacing. For example, r = 10
  // over 400 steps exceeds the range of a double.
  if (std::isinf(std::pow(r, last - first)))
    fatal_stop("Wrong IJARC/etc commands: the ratio r over " + num(last - first) + " steps is beyond the range of numbers",
               1);
  const std::array<double, 3>& C = bd_point(v[4], "Wrong IJARC/etc commands");

  const std::string& name = word(wb, 1);
  const char run = upper(name[0]), other = upper(name[1]);
  const GridDirection dir = direction_of(run);
  const char* message = dir == GridDirection::I   ? "Wrong J K I1 IL in IJARC/etc commands"
                        : dir == GridDirection::J ? "Wrong I K J1 JL in JKARC etc commands"
                                                  : "Wrong I J K1 KL in KIARC etc commands";
  const bool has_i = run == 'I' || other == 'I', has_j = run == 'J' || other == 'J';
  const ArcPlane plane = has_i && has_j ? ArcPlane::xy : has_i ? ArcPlane::xz : ArcPlane::yz;
  need_block(message);
  const BlockShape blk = current_block();
  // As last is at least first by now, one bound for each of them is enough.
  if (first < 1 || last > count_along(blk, dir) || !fixed_within(blk, dir, v[0], v[1])) fatal_stop(message, 2);
  gg_arc_points(dir, plane, v[0], v[1], first, last, C, R, a1, a2, r, blk, msh.X, msh.Y, msh.ELEV);
}

void gg_fill_patch(const BlockShape& blk, int km, int i1, int iL, int j1, int jL, int k1, std::vector<double>& X,
                   std::vector<double>& Y, std::vector<double>& ELEV) {
  // A rectangle given with iL below i1 or jL below j1 also returns here, leaving the coordinates
  // as they were.
  if (iL <= i1 + 1 || jL <= j1 + 1) return;  // no interior point
  const auto P = [&](int i, int j) { return blk.point(i, j, k1); };
  const bool with_z = km >= 2;
  const auto dist = [&](std::size_t p, std::size_t q) {
    const double dx = X[p] - X[q], dy = Y[p] - Y[q], dz = with_z ? ELEV[p] - ELEV[q] : 0.0;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  // These tables are shared by all calls and indexed by the block's own i and j, not from the
  // rectangle's corner. Entries outside the current ranges may be left over from earlier fills, so
  // only those written below may be read.
  std::vector<double>&dB = gg.fill_dB, &dT = gg.fill_dT, &dL = gg.fill_dL, &dR = gg.fill_dR;
  double LB = 0.0, LT = 0.0, LL = 0.0, LR = 0.0;
  for (int i = i1 + 1; i <= iL; ++i) {
    const std::size_t e = static_cast<std::size_t>(i);
    // Entry i holds the length of the interval from i - 1 to i, so entry i1 has no meaning.
    LB += dB[e] = dist(P(i, j1), P(i - 1, j1));
    LT += dT[e] = dist(P(i, jL), P(i - 1, jL));
  }
  for (int j = j1 + 1; j <= jL; ++j) {
    const std::size_t e = static_cast<std::size_t>(j);
    LL += dL[e] = dist(P(i1, j), P(i1, j - 1));
    LR += dR[e] = dist(P(iL, j), P(iL, j - 1));
  }
  // The parameters, the running length along the longer edge of each pair (the top or the
  // right of two equal ones) over its length, kept in the bottom and left tables.
  std::vector<double>& xi = dB;
  // along_i may be the same table as xi. The loop below therefore has to read a length into run
  // before it overwrites that entry.
  const std::vector<double>& along_i = LB > LT ? dB : dT;
  // The small addition keeps the division defined when both edges have zero length; the parameters
  // are then 0. With interval lengths 1, 1, 2 along the longer edge, xi becomes 0.25 and 0.5.
  const double Li = (LB > LT ? LB : LT) + fill_epsilon;
  double run = 0.0;
  for (int i = i1 + 1; i < iL; ++i) {
    const std::size_t e = static_cast<std::size_t>(i);
    run += along_i[e];
    xi[e] = run / Li;
  }
  std::vector<double>& eta = dL;
  const std::vector<double>& along_j = LL > LR ? dL : dR;
  const double Lj = (LL > LR ? LL : LR) + fill_epsilon;
  run = 0.0;
  for (int j = j1 + 1; j < jL; ++j) {
    const std::size_t e = static_cast<std::size_t>(j);
    run += along_j[e];
    eta[e] = run / Lj;
  }
  // All parameters are finished before any coordinate changes, and only interior points are
  // written, so the edges and corners read here keep their values throughout.
  for (std::vector<double>* c : {&X, &Y, &ELEV}) {
    std::vector<double>& v = *c;
    const double b0 = v[P(i1, j1)], b1 = v[P(iL, j1)], t0 = v[P(i1, jL)], t1 = v[P(iL, jL)];
    for (int j = j1 + 1; j < jL; ++j) {
      const double h = eta[static_cast<std::size_t>(j)];
      const double left = v[P(i1, j)], right = v[P(iL, j)];
      // These are the entries for i = 0, one before the first point of each row, so that adding i
      // gives point i directly.
      const std::size_t row = P(0, j), bottom = P(0, j1), top = P(0, jL);
      for (int i = i1 + 1; i < iL; ++i) {
        const double s = xi[static_cast<std::size_t>(i)];
        const std::size_t n = static_cast<std::size_t>(i);
        // The straight blend from left to right is corrected by how far the bottom and top edges
        // depart from the lines between their corners. With s = h = 0.5, left 0, right 4, bottom 3
        // and top 2, and corners 0 and 4 on both edges, the departures are 1 and 0 and the result
        // is 2 + 0.5 = 2.5.
        v[row + n] = (1.0 - s) * left + s * right + (1.0 - h) * (v[bottom + n] - (1.0 - s) * b0 - s * b1) +
                     h * (v[top + n] - (1.0 - s) * t0 - s * t1);
      }
    }
  }
}

void gg_fill(const WordBuf& wb) {
  if (wb.nwords < 8) fatal_stop("Wrong FILLGRID command", wb.nwords);
  int v[6] = {};
  for (int k = 3; k <= 8; ++k) {
    // err starts afresh for each word and is tested at once, so the first unreadable number stops
    // the run.
    int err = 0;
    v[k - 3] = word_to_int(word(wb, k), err);
    if (err != 0) fatal_stop("Wrong FILLGRID command format", wb.nwords);
  }
  const std::string& mode = word(wb, 2);
  if (!key_match(mode, "SIJ", 3) && !key_match(mode, "SJI", 3))
    fatal_stop("Wrong FILLGRID command: the mode " + mode + " is neither SIJ nor SJI", 1);
  const int i1 = v[0], iL = v[1], j1 = v[2], jL = v[3], k1 = v[4], kL = v[5];
  // The fill works in a single K layer, and only k1 is passed on.
  if (k1 != kL) fatal_stop("K1/=KL detected for FILLGRID command", kL);
  need_block("Wrong FILLGRID command");
  const BlockShape blk = current_block();
  // The limit applies to the whole block, even for a small rectangle, because the fill tables are
  // indexed by the block's i and j.
  if (blk.I > max_fill_points || blk.J > max_fill_points) fatal_stop("Stopped in gg_fill!", blk.I);
  if (!within(i1, blk.I) || !within(iL, blk.I) || !within(j1, blk.J) || !within(jL, blk.J) || !within(k1, blk.K))
    fatal_stop("Wrong FILLGRID command: the rectangle I " + num(i1) + " to " + num(iL) + ", J " + num(j1) + " to " +
                   num(jL) + ", K " + num(k1) + " lies outside block " + num(gg.blk_cur) + " of " + num(blk.I) + " x " +
                   num(blk.J) + " x " + num(blk.K) + " points",
               gg.blk_cur);
  gg_fill_patch(blk, gg.blk_km, i1, iL, j1, jL, k1, msh.X, msh.Y, msh.ELEV);
}

}  // namespace pre
