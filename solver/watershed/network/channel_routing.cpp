// channel_routing: face quantities, continuity, the rows of every section by its type, the
// dense solve and the update of the network's sections.
#include "solver/watershed/network/channel_routing.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <span>

#include "common/fatal.hpp"
#include "solver/input/spline.hpp"
#include "solver/watershed/network/lu_solve.hpp"
#include "solver/watershed/network/terminate.hpp"
#include "solver/watershed/network/xc_properties.hpp"

namespace sol {

namespace {

constexpr double face_area_tiny = 1e-10;     // [m2] a face of less area carries no velocity
constexpr double wet_area_fraction = 1e-6;   // of max(1, bed width): the least total area of a wet section [m2]
constexpr double stage_tolerance = 1e-6;     // [m] junction stages closer than this are level
constexpr double celerity_depth_min = 1e-6;  // [m]
constexpr double manning_n_min = 0.005;      // the steepest conveyance growth counted is that of this n

[[noreturn]] void routing_stop(std::string_view routine, std::string_view message) {
  terminate(routine, message, terminate_stop);
  throw zan::Stop(zan::Stop::plain, std::string(message));  // terminate has ended the run already
}

// Section and river bookkeeping of one step, everything numbered from 1.
struct Step {
  Zan1D& net;
  int n;
  double dt, theta, g;

  XcVar& v(int k) { return net.var(k); }
  const XcVar& old(int k) const { return net.xc_old[entry_of(k)]; }
  const Xc& s(int k) const { return net.sec(k); }
  XcFace& fe(int k) { return net.face_e[entry_of(k)]; }
  XcFace& fw(int k) { return net.face_w[entry_of(k)]; }
  double& cw(int k) { return net.cw[entry_of(k)]; }
  double& cp(int k) { return net.cp[entry_of(k)]; }
  double& ce(int k) { return net.ce[entry_of(k)]; }
  double& res(int k) { return net.res[entry_of(k)]; }
  double& bb(int k) { return net.bb_array[entry_of(k)]; }
  double& dq(int k) { return net.dq[entry_of(k)]; }
  double& aa(int i, int j) {
    return net.aa_array[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n)];
  }
  double lambda(int k) const { return dt / s(k).dx_cv; }
  // theta-weighted values of the new and the old level
  double th(double now, double before) const { return theta * now + (1.0 - theta) * before; }
  double q_th(int k) { return th(v(k).q, old(k).q); }
  double a_th(int k) { return th(v(k).a, old(k).a); }
  double z_th(int k) { return th(v(k).z, old(k).z); }
  double conv_th(int k) { return th(v(k).conv, old(k).conv); }
};

// The first routing call of the run: work arrays for n_xc sections, and every river end
// carrying a boundary or junction record (an ordinary row there would reach into the next
// river).
void allocate_work(Zan1D& net) {
  const auto n = static_cast<std::size_t>(net.n_xc);
  try {
    net.bb_array.assign(n, 0.0);
    net.dq.assign(n, 0.0);
  } catch (const std::bad_alloc&) {
    routing_stop("channel_routing", "ERROR allocating memory for bb_array array");
  }
  try {
    net.aa_array.assign(n * n, 0.0);
  } catch (const std::bad_alloc&) {
    routing_stop("channel_routing", "ERROR allocating memory for aa_array array");
  }
  try {
    net.face_e.assign(n, XcFace{});
    net.face_w.assign(n, XcFace{});
  } catch (const std::bad_alloc&) {
    routing_stop("channel_routing", "ERROR allocating memory for qe, qw arrays");
  }
  try {
    for (std::vector<double>* a : {&net.cw, &net.cp, &net.ce, &net.res}) a->assign(n, 0.0);
    net.xc_old.assign(n, XcVar{});
  } catch (const std::bad_alloc&) {
    routing_stop("channel_routing", "ERROR allocating memory for flux arrays");
  }
  for (int r = 1; r <= net.n_riv; ++r) {
    for (const int k : {net.first_xc(r), net.last_xc(r)}) {
      const int type = net.sec(k).bc_type;
      if (type == xc_read || type == xc_interpolated) {
        terminate("channel_routing", "no boundary or junction record at the end of river, section: ", terminate_stop, 2,
                  r, k);
      }
    }
  }
}

// The east face of section i towards e (e = i at the river's last section). Both forms carry
// the discharge of the face's upwind side (i for q(i) + q(e) >= 0, else e); DYNAMIC adds its
// momentum flux. A face carrying the mean of its two sides (the flux of DIFUSSIVE as
// first built) leaves continuity blind to a discharge that alternates from section to
// section: the stage's two-section mode then keeps whatever a flood or a lateral inflow gave
// it, and so do the discharges that follow its conveyances (+-0.3 % on 62.5 m sections at 11
// h, +-5 % during the flood on 250 m). No weighting of the momentum row's slope reaches it.
void east_face(Step& st, int i, int e) {
  XcFace& F = st.fe(i);
  const double beta = (st.v(i).beta + st.v(e).beta) / 2.0;
  const double th = st.theta;
  F = XcFace{};
  if (st.net.flow_solver != 1 && st.net.flow_solver != 2) routing_stop("flux subroutine", "no such flow solver");
  const int C = st.v(i).q + st.v(e).q >= 0.0 ? 1 : -1;
  const double D = 1.0 + C, E = 1.0 - C;  // 2 on the upwind side, 0 on the other
  F.upwind = C;
  F.q = (D * st.q_th(i) + E * st.q_th(e)) / 2.0;
  F.wgt_up = D * th / 2.0;
  F.wgt_dn = E * th / 2.0;
  if (st.net.flow_solver == 1) return;  // no momentum flux
  const double area = (D * st.a_th(i) + E * st.a_th(e)) / 2.0;
  F.vel = area > face_area_tiny ? F.q / area : 0.0;
  F.mflux = beta * F.vel * F.q;
  F.f = D * (th / 2.0) * beta * F.vel;
  F.g = E * (th / 2.0) * beta * F.vel;
  F.h = -D * th * beta * F.vel * F.vel;
  F.l = -E * th * beta * F.vel * F.vel;
}

// The last section's face with itself depends on that section's discharge and area alone:
// the weights of both sides belong to it. Left apart, the downstream weight would multiply a
// discharge change past the river's end, which no row or update reads, and the junction rows
// of a DIFUSSIVE network would lose every diagonal term (a singular system).
void merge_self_face(XcFace& F) {
  F.wgt_up += F.wgt_dn;
  F.wgt_dn = 0.0;
  F.f += F.g;
  F.g = 0.0;
  F.h += F.l;
  F.l = 0.0;
}

// The end section of entry l of a junction list.
int junction_end(const Zan1D& net, const Junction& J, int l) {
  const int r = J.riv[entry_of(l)];
  return J.sign[entry_of(l)] > 0 ? net.last_xc(r) : net.first_xc(r);
}

// A confluence: a junction that one river leaves. Its first section is the confluence's
// outlet (0 for any other junction): the water of the rivers that end there enters it
// through its west face, and it keeps a momentum row of its own, the slope towards its inner
// neighbour and friction, as an inflow boundary does. The junction's rows then hold the
// stages of the other members level, and its water is kept by the outlet's continuity.
// Without the outlet's momentum the network's steady equations would leave the junction's
// level one condition short, resting wherever the flow's history left it.
int confluence_outlet(const Zan1D& net, const Junction& J) {
  int leaving = 0, outlet = 0;
  for (int l = 1; l <= J.count; ++l) {
    if (J.sign[entry_of(l)] < 0) {
      ++leaving;
      outlet = junction_end(net, J, l);
    }
  }
  return leaving == 1 ? outlet : 0;
}

// Whether section i is a confluence's outlet.
bool is_outlet(Step& st, int i) {
  const Xc& s = st.s(i);
  return s.bc_type == bc_junction && confluence_outlet(st.net, st.net.junctions[entry_of(s.bc_id)]) == i;
}

// f(e) for the end section e of every river that ends at the confluence whose outlet is i.
template <class F>
void for_each_inflow(Step& st, int i, F&& f) {
  const Junction& J = st.net.junctions[entry_of(st.s(i).bc_id)];
  for (int l = 1; l <= J.count; ++l) {
    if (J.sign[entry_of(l)] > 0) f(junction_end(st.net, J, l));
  }
}

// The outlet's west face: the discharges of the rivers ending at the confluence. Its
// weights lie on their columns, outside the outlet's three (see inflow_change).
XcFace inflow_face(Step& st, int i) {
  XcFace F{};
  for_each_inflow(st, i, [&](int e) { F.q += st.q_th(e); });
  return F;
}

// The outlet's area change by the discharge changes of the rivers ending at it, per unit dq.
double inflow_change(Step& st, int i) { return st.lambda(i) * st.theta; }

// A river end at a junction, other than a confluence's outlet, carries its own discharge
// through its outer face (the junction's mass row balances these). An upwind face between that
// end and its inner neighbour would carry the same discharge whenever the end is the upwind
// side (the outgoing river's first section in downstream flow, an incoming river's last section
// in reversed flow): the end section would then pass the junction's water straight through, its
// stage would never move, and the stage rows pairing it would lose its columns. That face
// carries the mean of its two sides instead; its momentum flux stays upwind.
void centre_face(Step& st, XcFace& F, int i, int e) {
  const double th = st.theta;
  F.wgt_up = F.wgt_dn = th / 2.0;
  F.q = ((st.v(i).q + st.v(e).q) * th + (st.old(i).q + st.old(e).q) * (1.0 - th)) / 2.0;
}

// A river that leaves a junction with others takes in, through its first section's west face,
// that section's own discharge: its share of the junction's sum, by the mass row. All of it
// moves with the section's discharge change (the downstream side of a west face). The river's
// east face in its place would carry out what it brings in: the first section would hold the
// same water whatever the junction sends, and the water would enter the river one face late, at
// the discharge that face carries.
XcFace own_west_face(Step& st, int i) {
  XcFace F{};
  F.q = st.q_th(i);
  F.wgt_dn = st.theta;
  return F;
}

void faces_and_continuity(Step& st) {
  Zan1D& net = st.net;
  for (int r = 1; r <= net.n_riv; ++r) {
    const int first = net.first_xc(r), last = net.last_xc(r);
    for (int i = first; i <= last; ++i) east_face(st, i, i == last ? i : i + 1);
    const bool outlet = is_outlet(st, first);
    if (first != last) {
      if (st.s(first).bc_type == bc_junction && !outlet) centre_face(st, st.fe(first), first, first + 1);
      if (st.s(last).bc_type == bc_junction) centre_face(st, st.fe(last - 1), last - 1, last);
    }
    merge_self_face(st.fe(last));
    for (int i = first; i <= last; ++i) st.fw(i) = i == first ? st.fe(i) : st.fe(i - 1);
    if (outlet) {
      st.fw(first) = inflow_face(st, first);
    } else if (st.s(first).bc_type == bc_junction) {
      st.fw(first) = own_west_face(st, first);
    }
  }
  for (int i = 1; i <= st.n; ++i) {
    const double lam = st.lambda(i);
    const XcFace &E = st.fe(i), &W = st.fw(i);
    st.cw(i) = -lam * W.wgt_up;
    st.cp(i) = lam * (E.wgt_up - W.wgt_dn);
    st.ce(i) = lam * E.wgt_dn;
    st.res(i) = -(st.v(i).at - st.old(i).at) - lam * (E.q - st.v(i).ql - W.q);
  }
}

// The momentum row of an ordinary (inner) section i.
void ordinary_row(Step& st, int i, int first, int last) {
  XcVar& V = st.v(i);
  if (V.dry) {
    st.aa(i, i) = 1.0;
    st.bb(i) = 0.0;
    return;
  }
  const int e = i + 1, w = i - 1;
  const XcVar &Ve = st.v(e), &Vw = st.v(w);
  const double lam = st.lambda(i), dt = st.dt, g = st.g, th = st.theta;
  const double dx_e = st.s(i).dx, dx_w = st.s(w).dx;
  const double z_e = Ve.dry ? V.z : st.z_th(e);
  const double z_w = Vw.dry ? V.z : st.z_th(w);
  const double cr_e = lam * std::abs(V.v + Ve.v) / 2.0, cr_w = lam * std::abs(V.v + Vw.v) / 2.0;
  // no flow counts as flow downstream, as the faces' upwind side does: weighting the other
  // slope at rest would let a wet channel at rest blow up in its first step
  double om_e = V.q + Ve.q < 0.0 ? std::min(1.0, cr_e) : std::max(0.0, 1.0 - cr_e);
  double om_w = V.q + Vw.q < 0.0 ? std::max(0.0, 1.0 - cr_w) : std::min(1.0, cr_w);
  const double sum = om_e + om_w;
  if (sum > 0.0) {
    om_e /= sum;
    om_w /= sum;
  } else {
    om_e = om_w = 0.5;  // opposite velocities that cancel: both sides alike
  }
  // The slope pairs with the discharges continuity carries across the faces, the upwind
  // side's, so that a section's discharge is that of its downstream face. A slope leaning
  // upstream of centre (Courant numbers above 1/2) is then anti-dissipative: the implicit
  // step damps such a growth only at some steps, and on close sections the flood grew without
  // bound. In a flowing section (it and both neighbours carrying water) the slope is centred
  // wherever the weights above would lean upstream; a section at rest, or beside one (water
  // entering still or dry ground), keeps the weights above.
  if (V.q != 0.0 && Ve.q != 0.0 && Vw.q != 0.0) {
    double& down = V.q < 0.0 ? om_w : om_e;
    double& up = V.q < 0.0 ? om_e : om_w;
    if (up > down) down = up = 0.5;
  }
  const double K = st.conv_th(i), q = st.q_th(i), a = st.a_th(i);
  const double sf = q * std::abs(q) / (K * K);
  const double S = (z_e - V.z) * om_e / dx_e + (V.z - z_w) * om_w / dx_w + sf;
  const double G = g * dt * a;
  const double kappa = std::min(5.0 * K / (3.0 * a),
                                (5.0 / 3.0) * (st.net.k_manning / manning_n_min) * std::pow(st.old(i).rh, 2.0 / 3.0));
  const XcFace &E = st.fe(i), &W = st.fw(i);
  const double Mw = -lam * W.h - (Vw.dry ? 0.0 : G * om_w / (Vw.w * dx_w));
  const double Mp = lam * (E.h - W.l) + g * dt * S + G * (om_w / (dx_w * V.w) - om_e / (V.w * dx_e)) -
                    2.0 * sf * G * kappa * th / K;
  const double Me = lam * E.l + (Ve.dry ? 0.0 : G * om_e / (Ve.w * dx_e));
  st.bb(i) = -(V.q - st.old(i).q) - lam * (E.mflux - W.mflux) - G * S - Mw * st.res(w) - Mp * st.res(i) -
             Me * st.res(e);
  if (i - 2 >= first) st.aa(i, i - 2) = -Mw * st.cw(w);
  st.aa(i, w) = -lam * W.f - Mp * st.cw(i) - Mw * st.cp(w);
  st.aa(i, i) = 1.0 + lam * (E.f - W.g) + 2.0 * std::abs(q) * G / (K * K) - Me * st.cw(e) - Mp * st.cp(i) -
                Mw * st.ce(w);
  st.aa(i, e) = lam * E.g - Me * st.cp(e) - Mp * st.ce(i);
  if (i + 2 <= last) st.aa(i, i + 2) = -Me * st.ce(e);
}

// The local momentum row of an end section (open end, flow series, a confluence's outlet):
// the slope towards its inner neighbour and friction. At a river's first section the slope
// looks down the river, and a rise of the end's stage sends more water into it: the stages
// of the slope move with the step's area changes through continuity, as in an ordinary row.
// Taken at the step's start alone, the end's discharge would answer its own stage one step
// late, and at steps above about 1.4 h / sqrt(g d) that lag grows into an oscillation of
// the end. At a river's
// last section the slope looks upstream and a rise of the end's stage draws less water out
// of it: there the answer within the step would only speed that growth, and the stages are
// those of the step's start.
void local_momentum_row(Step& st, int i, int first, int last) {
  const XcVar& V = st.v(i);
  const int j = (V.q < 0.0 && i != last) || i == first ? i + 1 : i - 1;
  const double s = j == i + 1 ? 1.0 : -1.0;
  double sf = 0.0;
  if (!V.dry) {
    sf = V.q * std::abs(V.q) / (V.conv * V.conv);
    st.aa(i, i) = 1.0 + 2.0 * std::abs(V.q) * st.g * st.dt * V.a / (V.conv * V.conv);
  } else {
    st.aa(i, i) = 1.0;
  }
  const double dx = st.s(i).dx_cv, G = st.g * st.dt * (V.a + st.res(i));
  st.bb(i) = -G * (s * (st.v(j).z - V.z) / dx + sf) + (st.old(i).q - V.q);
  if (i != first) return;
  // the row's dependence on the area change of section k, which continuity puts in terms of
  // the discharge changes of k and its neighbours
  const auto area_change = [&](int k, double M) {
    st.bb(i) -= M * st.res(k);
    if (k > first) st.aa(i, k - 1) -= M * st.cw(k);
    st.aa(i, k) -= M * st.cp(k);
    if (k < last) st.aa(i, k + 1) -= M * st.ce(k);
    if (k == first && is_outlet(st, k)) for_each_inflow(st, k, [&](int e) { st.aa(i, e) += M * inflow_change(st, k); });
  };
  if (!V.dry) area_change(i, -G / (dx * V.w));
  if (!st.v(j).dry) area_change(j, G / (dx * st.v(j).w));
}

void flow_series_row(Step& st, int i, int first, int last, double model_time) {
  const FlowSeries& f = st.net.bc_flow[entry_of(st.s(i).bc_id)];
  const double qb = interp_table(std::span<const double>(f.time.data(), static_cast<std::size_t>(f.npair)),
                                 std::span<const double>(f.flow.data(), static_cast<std::size_t>(f.npair)), model_time) +
                    st.v(i).ql;
  const double lam = st.lambda(i);
  st.fw(i).q = qb;
  st.res(i) = -(st.v(i).at - st.old(i).at) - lam * (st.fe(i).q - qb);
  st.cw(i) = 0.0;
  st.cp(i) = lam * st.fe(i).wgt_up;
  st.ce(i) = lam * st.fe(i).wgt_dn;
  local_momentum_row(st, i, first, last);
}

// The slope of a rating curve (stages to discharges, linear between its pairs) at stage z,
// 0 outside the curve, where its discharge holds its end value.
double rating_slope(const RatingCurve& c, double z) {
  for (int k = 1; k < c.npair; ++k) {
    const double lo = c.stage[entry_of(k)], hi = c.stage[entry_of(k + 1)];
    if (z >= lo && z < hi) return (c.flow[entry_of(k + 1)] - c.flow[entry_of(k)]) / (hi - lo);
  }
  return 0.0;
}

// A river's last section on a rating curve: its new discharge is the curve's discharge at
// its new stage, the stage moving with the section's area change through continuity, and its
// east face carries that discharge out. Taken at the stage of the step's start, the outflow
// would answer the section's water a step late: once a step lets out more for a rise of the
// stage than about twice the water that rise holds (dt dQ/dz above 2 w dx), each step
// overshoots the last and the outlet oscillates with growth.
void rating_curve_row(Step& st, int i, int first) {
  if (i == first) routing_stop("channel_routing", "rating curve cannot be applied at upstream node");
  const RatingCurve& c = st.net.rating_curve[entry_of(st.s(i).bc_id)];
  const XcVar& V = st.v(i);
  const double qr = interp_table(std::span<const double>(c.stage.data(), static_cast<std::size_t>(c.npair)),
                                 std::span<const double>(c.flow.data(), static_cast<std::size_t>(c.npair)), V.z);
  st.aa(i, i) = 1.0;
  st.bb(i) = qr - V.q;
  if (V.dry || V.w <= 0.0) return;
  const double m = rating_slope(c, V.z) / V.w;  // discharge per unit area change
  st.bb(i) += m * st.res(i);
  st.aa(i, i - 1) += m * st.cw(i);
  st.aa(i, i) += m * st.cp(i);
}

// The member whose stage stands for the junction's level: a confluence's outlet, else the
// member of lowest bed (of equal beds, the lowest section number). Every other member's row
// refers to it alone, so the rows, and the answer, are the same whatever the order of the
// list. Paired member to member down the list instead, a member cut off from the junction
// (its water above a sill into the junction, falling in by its own momentum row) still held
// the next member level with it: listed 1 2 -3, river 1's end was pulled up to river 2's
// perched level, drawing from the junction's outlet more water than it held.
// Its entry in the list.
int junction_reference(const Zan1D& net, const Junction& J) {
  const int outlet = confluence_outlet(net, J);
  int best = 0;
  for (int l = 1; l <= J.count; ++l) {
    const int e = junction_end(net, J, l);
    if (outlet > 0) {
      if (e == outlet) return l;
      continue;
    }
    const int b = best == 0 ? 0 : junction_end(net, J, best);
    if (best == 0 || net.sec(e).z_tab[0] < net.sec(b).z_tab[0] || (net.sec(e).z_tab[0] == net.sec(b).z_tab[0] && e < b))
      best = l;
  }
  return best;
}

// The mass row at the junction's reference member where no single river leaves it:
// discharges in (rivers' last sections) equal discharges out (first sections).
void junction_mass_row(Step& st, int i, const Junction& J) {
  bool any = false;
  for (int l = 1; l <= J.count; ++l) any = any || !st.v(junction_end(st.net, J, l)).dry;
  if (!any) {
    st.aa(i, i) = 1.0;
    st.bb(i) = 0.0;
    return;
  }
  double sum = 0.0;
  for (int l = 1; l <= J.count; ++l) {
    const int e = junction_end(st.net, J, l);
    // the row's own section keeps its column while it is dry and others are wet: no other
    // row would hold that column
    if (st.v(e).dry && e != i) continue;
    const double sign = J.sign[entry_of(l)] > 0 ? 1.0 : -1.0;
    st.aa(i, e) += sign;
    sum -= sign * st.v(e).q;
  }
  st.bb(i) = sum;
}

// A member whose water falls into the junction (the junction's water lies below its bed)
// passes the critical discharge of its depth over the brink, a sqrt(g a / w), out of the
// river (downstream at a river's last section, upstream at its first), at the area the step
// ends with: the discharge moves with the section's area change through continuity, as a
// rating curve's does. Its own momentum row drew the end faster the lower it fell (the
// slope towards its inner neighbour steepens as it drains), so that a step emptied it below
// 0 and the clamp of a dried section made the rest.
void brink_row(Step& st, int i, int first, int last) {
  const XcVar& V = st.v(i);
  const double c = V.w > 0.0 ? std::sqrt(st.g * V.a / V.w) : 0.0;
  const double out = i == last ? 1.0 : -1.0;
  const double m = out * 1.5 * c;  // discharge per unit area change
  st.aa(i, i) = 1.0 + m * st.cp(i);
  st.bb(i) = out * V.a * c - V.q + m * st.res(i);
  if (i != first) st.aa(i, i - 1) += m * st.cw(i);
  if (i != last) st.aa(i, i + 1) += m * st.ce(i);
}

// The row of a member i other than the reference k, by where their waters stand:
//   - i dry and k's water not above it: nothing to exchange, i stays dry (q 0);
//   - i wet and k's water (or bed, when dry) below i's bed: i falls into the junction over
//     its brink;
//   - i's water not above k's bed (a sill between them): nothing crosses, q(i) 0. A level
//     with k would ask k for water it does not hold above its bed (draining it below empty,
//     and the clamp of a dried section to 0 makes the rest), or, with k dry, pull i up to k's
//     bed with water from nowhere;
//   - else the stage row: the new stages of i and k level, relaxed by the Courant number of
//     the celerity of the deeper of the two, each area change over its own top width (a dry
//     member's over the other's). Relaxed by a thin member's own celerity, the row held
//     little more than the stage difference of the step's start, and a junction rising fast
//     drained a thin end below empty instead of flooding it.
void junction_member_row(Step& st, int i, int k, bool k_last, int first, int last, int outlet) {
  const int k_in = k_last ? k - 1 : k + 1;
  const XcVar &Vi = st.v(i), &Vk = st.v(k);
  const double bed_i = st.s(i).z_tab[0], bed_k = st.s(k).z_tab[0];
  if (Vi.dry && Vk.z <= Vi.z + stage_tolerance) {
    st.aa(i, i) = 1.0;
    st.bb(i) = 0.0;
    return;
  }
  if (!Vi.dry && Vk.z < bed_i) {
    brink_row(st, i, first, last);
    return;
  }
  if (Vi.z <= bed_k + stage_tolerance) {
    st.aa(i, i) = 1.0;
    st.bb(i) = -Vi.q;
    return;
  }
  const double wi = Vi.dry ? Vk.w : Vi.w, wk = Vk.dry ? Vi.w : Vk.w;
  // the new stage of i less that of k, through continuity
  st.bb(i) = st.res(i) / wi - st.res(k) / wk;
  if (i != first) st.aa(i, i - 1) += st.cw(i) / wi;
  st.aa(i, i) += st.cp(i) / wi;
  if (i != last) st.aa(i, i + 1) += st.ce(i) / wi;
  st.aa(i, k) -= st.cp(k) / wk;
  st.aa(i, k_in) -= (k_last ? st.cw(k) : st.ce(k)) / wk;
  if (k == outlet) for_each_inflow(st, k, [&](int e) { st.aa(i, e) += inflow_change(st, k) / wk; });
  const double c = std::min(std::sqrt(st.g * std::max({celerity_depth_min, Vi.d, Vk.d})), st.s(i).dx_cv / st.dt);
  st.bb(i) = st.lambda(i) * c * (Vi.z - Vk.z + st.bb(i));
}

void junction_row(Step& st, int i, int first, int last) {
  Zan1D& net = st.net;
  const Junction& J = net.junctions[entry_of(st.s(i).bc_id)];
  bool listed = false;
  for (int l = 1; l <= J.count; ++l) listed = listed || junction_end(net, J, l) == i;
  if (!listed) routing_stop("channel_routing subroutine", "could not find river index at junction");
  const int outlet = confluence_outlet(net, J);
  const int ref = junction_reference(net, J);
  const int k = junction_end(net, J, ref);
  if (i == outlet) return local_momentum_row(st, i, first, last);
  if (i == k) return junction_mass_row(st, i, J);
  junction_member_row(st, i, k, J.sign[entry_of(ref)] > 0, first, last, outlet);
}

void assemble(Step& st, double model_time) {
  Zan1D& net = st.net;
  for (int r = 1; r <= net.n_riv; ++r) {
    const int first = net.first_xc(r), last = net.last_xc(r);
    for (int i = first; i <= last; ++i) {
      switch (st.s(i).bc_type) {
        case xc_read:
        case xc_interpolated:
          ordinary_row(st, i, first, last);
          break;
        case bc_open_end:
          local_momentum_row(st, i, first, last);
          break;
        case bc_flow_series:
          flow_series_row(st, i, first, last, model_time);
          break;
        case bc_rating:
          rating_curve_row(st, i, first);
          break;
        case bc_reservoir:
          routing_stop("channel_routing subroutine", "reservoir boundary condition not available");
        case bc_junction:
          junction_row(st, i, first, last);
          break;
        default:
          break;
      }
    }
  }
}

// New areas and discharges; the discharge through the outer river ends.
void update(Step& st) {
  Zan1D& net = st.net;
  double out = 0.0, in = 0.0;
  // the discharge q across an outer end, positive out of the network
  const auto book = [&](double q) { (q >= 0.0 ? out : in) += std::abs(q); };
  for (int r = 1; r <= net.n_riv; ++r) {
    const int first = net.first_xc(r), last = net.last_xc(r);
    for (int i = first; i <= last; ++i) {
      XcVar& V = st.v(i);
      double A = V.at + st.res(i) - st.cp(i) * st.dq(i);
      if (i != first) A -= st.cw(i) * st.dq(i - 1);
      if (i != last) A -= st.ce(i) * st.dq(i + 1);
      if (i == first && is_outlet(st, i)) {
        for_each_inflow(st, i, [&](int e) { A += inflow_change(st, i) * st.dq(e); });
      }
      if (st.s(i).bc_type != bc_junction && (i == first || i == last)) {
        // what crosses the outer face: the section's change less what its inner face brought
        const double change = (A - V.at) * st.s(i).dx_cv / st.dt - V.ql;
        if (i == first && i != last) {
          const XcFace& E = st.fe(i);
          book(-(change + E.q + E.wgt_up * st.dq(i) + E.wgt_dn * st.dq(i + 1)));
        } else if (i == last) {
          const XcFace& W = st.fw(i);
          book(W.q + W.wgt_up * st.dq(i - 1) + W.wgt_dn * st.dq(i) - change);
        }
      }
      if (section_wet(st.s(i), A)) {
        V.at = A;
        V.q += st.dq(i);
        V.dry = false;
      } else {
        V.dry = true;
        V.q = 0.0;
        V.at = std::max(0.0, A);
      }
      xc_properties(xc_from_area, st.s(i), V);
    }
  }
  for (XcVar& V : net.xc_var) section_state(net, V);
  net.q_boundary_out = out;
  net.q_boundary_in = in;
}

}  // namespace

bool section_wet(const Xc& s, double at) { return at >= wet_area_fraction * std::max(1.0, s.w_tab[0]); }

void section_state(const Zan1D& net, XcVar& v) {
  if (v.dry) {
    v.v = v.d = v.rh = v.conv = v.sf = v.tau = v.fr = 0.0;
  } else {
    section_hydraulics(v, net.k_manning, net.gamma, net.grav);
  }
  v.beta = v.alpha = 1.0;
}

double network_storage(const Zan1D& net) {
  double v = 0.0;
  for (int k = 1; k <= net.n_xc; ++k) v += net.var(k).at * net.sec(k).dx_cv;
  return v;
}

void network_rows(Zan1D& net, double model_time, double dt) {
  const auto n = static_cast<std::size_t>(net.n_xc);
  if (net.aa_array.size() != n * n || net.xc_old.size() != n) allocate_work(net);
  std::copy(net.xc_var.begin(), net.xc_var.end(), net.xc_old.begin());
  std::fill(net.aa_array.begin(), net.aa_array.end(), 0.0);
  for (std::vector<double>* a : {&net.bb_array, &net.dq, &net.cw, &net.cp, &net.ce, &net.res})
    std::fill(a->begin(), a->end(), 0.0);
  Step st{net, net.n_xc, dt, net.chan_theta, net.grav};
  faces_and_continuity(st);
  assemble(st, model_time);
}

void channel_routing(Zan1D& net, double model_time, double dt) {
  network_rows(net, model_time, dt);
  int status = 0;
  lu_solve(net.aa_array, net.n_xc, net.bb_array, net.dq, net.n_xc, status);
  Step st{net, net.n_xc, dt, net.chan_theta, net.grav};
  update(st);
}

}  // namespace sol
