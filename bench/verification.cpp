// The refinement study of the flows with exact solutions: each case of the end-to-end tests
// (and the larger dam breaks of the study) at two or three cell sizes through both programs
// as a modeller runs them, with the preprocessor's default unsteady settings. Prints, per
// mesh: cells, steps, outer iterations, the solver's CPU seconds, the mean depth error
// against the exact solution, and what each flow adds (momentum and shock or front of the
// dam breaks, the shorelines, the water kept), then the observed order between sizes.
// Usage: verification ZAN2D_PRE ZAN2D FOLDER [study ...]; studies: tests (every flow of the
// end-to-end tests, on their meshes and finer; or one group: tests-dams, tests-shoreline,
// tests-bumps), dam-wet, dam-dry, dam-dry-c2, dam-dry-c4 (the dam breaks of 1000 m by 20 m
// for 50 s at 2, 1 and 0.5 m cells, the dry ones at Courant 0.9, 2 and 4); all these by
// default. Only when named: plain (a flood over a dry plain of 1000 m by 2000 m at 5 m
// cells for 5 h, at steps of 2, 5, 10, 20 and 30 s, the runs at once; printed: CPU seconds,
// the volume balance, the peak depth and arrival time at six monitor points, and each
// step's largest differences from the 2 s run), plain-quick (the same at 20 m cells) and
// settings (the wet-bed dam break of the tests refined under the settings of
// docs/accuracy-settings.md: the CPU seconds each set needs to reach a depth error of 5e-3
// and 2.5e-3 m, and what more outer iterations a step buy) and pairs (the dam breaks of
// 1000 m by 20 m at those settings, by this solver and by the one ZAN2D_BASE names in the
// environment in turn, with the ratios of their CPU seconds). FOLDER is emptied for every run.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "common/unformatted.hpp"
#include "tests/e2e/exact_cases.hpp"

namespace {

namespace fs = std::filesystem;
using exact::Map;
using exact::Rectangle;

std::string pre, solver;
fs::path folder;

double child_cpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Run {
  Map map;
  std::vector<double> area;
  double cpu = 0;
  int steps = 0, iterations = 0;
  std::string summary;
  bool ok = false;
};

// Both programs on the case in FOLDER, whose mesh files the caller wrote; `dip` adds items
// to the solver's parameter list (its settings beyond the case file's).
Run run(const exact::Case& c, const std::string& dip = "") {
  Run out;
  {
    std::ofstream sif(folder / (c.name + "_SIF.dat"));
    sif << exact::script(c);
  }
  const std::string cd = "cd '" + folder.string() + "' && ";
  if (std::system((cd + "'" + pre + "' " + c.name + " > pre.out 2>&1").c_str()) != 0) {
    std::cerr << "zan2d_pre failed on " << c.name << "\n";
    return out;
  }
  // one progress and residual line a step, to count the steps and the outer iterations
  std::ofstream(folder / (c.name + "_DIP.dat")) << "&DATAC\n ITIME_FREQ = 1\n" << dip << "/\n";
  const double before = child_cpu();
  const int status = std::system((cd + "'" + solver + "' " + c.name + " > solver.out 2>&1").c_str());
  out.cpu = child_cpu() - before;
  out.summary = read(folder / (c.name + "_OUT.dat"));
  int last = 0;
  while (fs::exists(folder / (c.name + "_ZANC" + std::to_string(last + 1) + ".dat"))) ++last;
  if (status != 0 || last == 0) {
    const std::string screen = read(folder / "solver.out");
    std::cerr << "zan2d stopped on " << c.name << ":\n" << screen.substr(screen.size() - std::min<std::size_t>(screen.size(), 600)) << "\n";
    return out;
  }
  out.map = exact::read_zanc(folder / (c.name + "_ZANC" + std::to_string(last) + ".dat"));
  std::istringstream residuals(read(folder / (c.name + "_RES.dat")));
  std::string line;
  std::getline(residuals, line);
  while (std::getline(residuals, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.size() == 5) ++out.steps;
    if (w.size() >= 4) ++out.iterations;
  }
  out.ok = true;
  return out;
}

// The same on a mesh of the triangles of `r`, with their areas.
Run run(const exact::Case& c, const Rectangle& r, const std::string& dip = "") {
  Run out = run(c, dip);
  if (out.ok) out.area = exact::cell_areas(r);
  return out;
}

void prepare() {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

double mass_error(const Run& r) {
  return std::abs(exact::summary_value(r.summary, " Mass Conservation Error in Volume (m3)")) /
         std::max(exact::summary_value(r.summary, " Initial Water Volume (m3) in Domain") +
                      exact::summary_value(r.summary, " Total Water Volume into   domain at boundaries (m3)"),
                  1e-30);
}

struct Mesh {
  double dx, jitter;
};

void head(const std::string& title) {
  std::printf("\n%s\n%8s %7s %9s %6s %8s %8s %11s  %s\n", title.c_str(), "dx [m]", "jitter", "cells", "steps",
              "iters", "CPU [s]", "L1 h [m]", "more");
}

void line(const Mesh& m, const Run& r, double l1, const std::string& more) {
  std::printf("%8g %7g %9zu %6d %8d %8.2f %11.5f  %s\n", m.dx, m.jitter, r.map.size(), r.steps, r.iterations, r.cpu,
              l1, more.c_str());
}

void orders(const std::vector<Mesh>& meshes, const std::vector<double>& l1) {
  for (std::size_t k = 1; k < meshes.size(); ++k)
    if (meshes[k].jitter == meshes[k - 1].jitter && l1[k] > 0 && l1[k - 1] > 0)
      std::printf("   order %g -> %g: %.2f\n", meshes[k - 1].dx, meshes[k].dx,
                  std::log(l1[k - 1] / l1[k]) / std::log(meshes[k - 1].dx / meshes[k].dx));
}

void dam_study(const std::string& title, const exact::DamBreak& d, const std::vector<Mesh>& meshes) {
  head(title);
  std::vector<double> l1s;
  for (const Mesh& mesh : meshes) {
    prepare();
    const Rectangle r = d.channel(mesh.dx, mesh.jitter);
    exact::write_2dm(folder / "dam.2dm", r);
    const Run run_ = run(d.flow_case(mesh.dx), r);
    if (!run_.ok) continue;
    const Map& m = run_.map;
    const double l1 = exact::mean_error(run_.area, m.h, [&](std::size_t k) { return d.at(m.x[k]).h; });
    double num = 0, ex = 0, front = 0;
    for (std::size_t k = 0; k < m.size(); ++k) {
      const exact::Flow f = d.at(m.x[k]);
      num += m.h[k] * m.u[k] * run_.area[k];
      ex += f.h * f.u * run_.area[k];
    }
    char more[200];
    if (d.shallow > 0) {
      const exact::StokerState st = exact::stoker(d.deep, d.shallow);
      for (std::size_t k = 0; k < m.size(); ++k)
        if (m.h[k] > 0.5 * (st.hm + d.shallow)) front = std::max(front, m.x[k]);
      std::snprintf(more, sizeof more, "momentum %.4f  shock %+.2f cells  mass %.1e", num / ex,
                    (front - d.dam() - st.s * d.seconds) / mesh.dx, mass_error(run_));
    } else {
      const double tip = 0.05, exact_front = exact::ritter_front(d.seconds, d.dam(), d.deep, tip);
      for (std::size_t k = 0; k < m.size(); ++k)
        if (m.h[k] > tip) front = std::max(front, m.x[k]);
      std::snprintf(more, sizeof more, "momentum %.4f  front(5 cm) %.3f of its advance  mass %.1e", num / ex,
                    (front - d.dam()) / (exact_front - d.dam()), mass_error(run_));
    }
    line(mesh, run_, l1, more);
    l1s.push_back(l1);
  }
  orders(meshes, l1s);
}

// ---- the settings that buy accuracy ----

// A set of the solver's settings beyond the preprocessor's defaults, as items of
// <case>_DIP.dat.
struct Settings {
  const char* name;
  const char* dip;
};

struct Cost {
  double cpu, l1;
};

// The CPU seconds at which a refinement reaches the depth error `target`, interpolated
// log-log between the two meshes whose errors bracket it; `at_most` when the coarsest mesh
// already reaches it (its CPU seconds), negative when no mesh does.
struct Reach {
  double cpu = -1;
  bool at_most = false;
};
Reach cpu_to_reach(const std::vector<Cost>& costs, double target) {
  for (std::size_t k = 0; k < costs.size(); ++k) {
    if (costs[k].l1 > target) continue;
    if (k == 0) return {costs[0].cpu, true};
    const Cost& a = costs[k - 1];
    const Cost& b = costs[k];
    const double w = std::log(a.l1 / target) / std::log(a.l1 / b.l1);
    return {a.cpu * std::pow(b.cpu / a.cpu, w), false};
  }
  return {};
}

void print_reach(const std::vector<Cost>& costs) {
  for (const double target : {5e-3, 2.5e-3}) {
    const Reach r = cpu_to_reach(costs, target);
    if (r.cpu < 0)
      std::printf("   L1 %.1e m: not reached\n", target);
    else
      std::printf("   L1 %.1e m: %s%.2f CPU s\n", target, r.at_most ? "at most " : "about ", r.cpu);
  }
}

// The wet-bed dam break `d` on squares (the face schemes of ISCHEME 3 and above take
// quadrilateral cells only) refined under each set of settings: per mesh (until the error
// falls below 2.5e-3 m) the CPU seconds and the depth error, then the CPU seconds each set
// needs to reach 5e-3 and 2.5e-3 m; then the outer iterations a step (NITER) of the first two
// sets on the middle mesh; last the two preconditioners of the second set in turn.
void settings_study(const exact::DamBreak& d, const std::vector<Mesh>& meshes) {
  const Settings sets[] = {
      {"the defaults: first order, DAMP 0.999", ""},
      {"TIME_ORDER 2, ISCHEME 5, DAMP 0.01", " TIME_ORDER = 2\n ISCHEME = 5\n DAMP = 0.01\n"},
      {"the defaults with the diagonal preconditioner USER(29) = 3", " USER(29) = 3\n"},
      {"TIME_ORDER 2, ISCHEME 5, DAMP 0.01 with USER(29) = 3",
       " TIME_ORDER = 2\n ISCHEME = 5\n DAMP = 0.01\n USER(29) = 3\n"},
  };
  const auto one_run = [&](const Mesh& mesh, const std::string& dip, Cost& cost) {
    prepare();
    const Rectangle r = d.channel(mesh.dx, 0.0);
    exact::write_quads_2dm(folder / "dam.2dm", r);
    Run out = run(d.flow_case(mesh.dx), dip);
    if (!out.ok) return false;
    out.area = exact::square_areas(r);
    cost = {out.cpu, exact::mean_error(out.area, out.map.h, [&](std::size_t k) { return d.at(out.map.x[k]).h; })};
    char more[100];
    std::snprintf(more, sizeof more, "mass %.1e", mass_error(out));
    line(mesh, out, cost.l1, more);
    return true;
  };
  for (const Settings& set : sets) {
    head(std::string("Wet-bed dam break on squares, 200 m x 4 m, 10 s, Courant 1; ") + set.name);
    std::vector<Cost> costs;
    for (const Mesh& mesh : meshes) {
      Cost cost{};
      if (one_run(mesh, set.dip, cost)) costs.push_back(cost);
      if (cost.l1 > 0 && cost.l1 < 2.5e-3) break;  // both errors reached: a finer mesh adds nothing
    }
    print_reach(costs);
  }
  const Mesh middle = meshes[meshes.size() / 2];
  for (std::size_t s = 0; s < 2; ++s) {
    char title[200];
    std::snprintf(title, sizeof title, "Outer iterations a step, %g m squares; %s", middle.dx, sets[s].name);
    head(title);
    for (const int niter : {3, 5, 8}) {
      std::printf("NITER %d\n", niter);
      Cost cost{};
      one_run(middle, std::string(sets[s].dip) + " NITER = " + std::to_string(niter) + "\n", cost);
    }
  }
  // A single run's CPU time moves by a fifth on the shared machine: the preconditioners of
  // the second set run in turn, five times each, and their medians are compared.
  const Mesh fine = meshes[meshes.size() - 2];
  char title[200];
  std::snprintf(title, sizeof title, "Preconditioners in turn, %g m squares; %s, then with USER(29) = 3", fine.dx,
                sets[1].name);
  head(title);
  std::vector<double> dilu, diagonal;
  for (int k = 0; k < 5; ++k)
    for (std::vector<double>* cpu : {&dilu, &diagonal}) {
      Cost cost{};
      if (one_run(fine, sets[cpu == &dilu ? 1 : 3].dip, cost)) cpu->push_back(cost.cpu);
    }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  std::printf("   median CPU s: %.2f, with USER(29) = 3 %.2f (%.0f %% less)\n", median(dilu), median(diagonal),
              100.0 * (1.0 - median(diagonal) / median(dilu)));
}

// The wet-bed dam break of 1000 m by 20 m on 1 m squares at the settings that buy accuracy
// (TIME_ORDER 2, ISCHEME 5, DAMP 0.01; Courant 0.886 on sqrt(g 2 m), 250 steps), and the
// dry-bed one on 1.25 m squares at Courant 0.9 (197 steps), each run by the solver ZAN2D and
// by `base` in turn, five pairs: per run the steps, outer iterations, CPU seconds and depth
// error at 50 s; per pair the ratio of the CPU seconds; last their median. Run the program
// on one core (taskset) so that the pairs share it.
void paired_study(const std::string& base) {
  const std::string dip = " TIME_ORDER = 2\n ISCHEME = 5\n DAMP = 0.01\n";
  exact::DamBreak wet;
  wet.L = 1000;
  wet.W = 20;
  wet.seconds = 50;
  wet.courant = 0.886;
  exact::DamBreak dry = wet;
  dry.shallow = 0;
  dry.courant = 0.9;
  const std::string own = solver;
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  for (const auto& [title, d, mesh] : {std::tuple{"wet bed, 1 m squares, Courant 0.886", wet, Mesh{1, 0}},
                                       std::tuple{"dry bed, 1.25 m squares, Courant 0.9", dry, Mesh{1.25, 0}}}) {
    head(std::string("Dam break of 1000 m x 20 m, 50 s, TIME_ORDER 2, ISCHEME 5, DAMP 0.01, ") + title +
         ": the base solver, then this one");
    prepare();
    const Rectangle r = d.channel(mesh.dx, 0.0);
    exact::write_quads_2dm(folder / "dam.2dm", r);
    std::vector<double> ratios;
    for (int pair = 0; pair < 5; ++pair) {
      double cpu[2] = {0, 0};
      for (int k = 0; k < 2; ++k) {
        solver = k == 0 ? base : own;
        Run out = run(d.flow_case(mesh.dx), dip);
        if (!out.ok) continue;
        out.area = exact::square_areas(r);
        const double l1 = exact::mean_error(out.area, out.map.h, [&](std::size_t c) { return d.at(out.map.x[c]).h; });
        char more[100];
        std::snprintf(more, sizeof more, "%s  mass %.1e", k == 0 ? "base" : "this", mass_error(out));
        line(mesh, out, l1, more);
        cpu[k] = out.cpu;
      }
      if (cpu[0] > 0 && cpu[1] > 0) ratios.push_back(cpu[1] / cpu[0]);
    }
    solver = own;
    std::printf("   CPU this / base, per pair:");
    for (const double q : ratios) std::printf(" %.3f", q);
    std::printf("; median %.3f\n", median(ratios));
  }
}

void shoreline_study(const std::vector<Mesh>& meshes) {
  head("Moving shoreline in a parabolic channel (Thacker), one period, Courant about 0.9");
  const exact::Shoreline s;
  std::vector<double> l1s;
  for (const Mesh& mesh : meshes) {
    prepare();
    const Rectangle r = s.channel(mesh.dx, mesh.jitter);
    exact::write_2dm(folder / "bowl.2dm", r);
    exact::write_2dm(folder / "bowl_wse.2dm", r, s.start());
    const Run run_ = run(s.flow_case(mesh.dx), r);
    if (!run_.ok) continue;
    const Map& m = run_.map;
    const double t = s.th.period();
    const double l1 = exact::mean_error(run_.area, m.h, [&](std::size_t k) { return s.th.at(m.x[k], t).h; });
    double left = s.L, right = -s.L;
    for (std::size_t k = 0; k < m.size(); ++k)
      if (m.h[k] > 0.01) {
        left = std::min(left, m.x[k]);
        right = std::max(right, m.x[k]);
      }
    const auto [xl, xr] = s.th.shores(t);
    char more[200];
    std::snprintf(more, sizeof more, "shores %+.2f %+.2f cells  mass %.1e", (left - xl) / mesh.dx,
                  (right - xr) / mesh.dx, mass_error(run_));
    line(mesh, run_, l1, more);
    l1s.push_back(l1);
  }
  orders(meshes, l1s);
}

// On squares (unjittered meshes only) when `dip` is given: the parameter list of each run.
void bump_study(const std::string& title, const exact::BumpFlow& b, const std::vector<Mesh>& meshes,
                const std::string& dip = "") {
  head(title);
  std::vector<double> l1s;
  for (const Mesh& mesh : meshes) {
    prepare();
    const Rectangle r = b.channel(mesh.dx, mesh.jitter);
    Run run_;
    if (dip.empty()) {
      exact::write_2dm(folder / "bump.2dm", r);
      run_ = run(b.flow_case(mesh.dx), r);
    } else {
      exact::write_quads_2dm(folder / "bump.2dm", r);
      run_ = run(b.flow_case(mesh.dx), dip);
      run_.area = exact::square_areas(r);
    }
    if (!run_.ok) continue;
    const Map& m = run_.map;
    const double l1 = exact::mean_error(run_.area, m.h, [&](std::size_t k) { return b.depth(m.x[k]); });
    double upstream = 0;
    int n = 0;
    for (std::size_t k = 0; k < m.size(); ++k)
      if (m.x[k] < 5) {
        upstream += m.h[k];
        ++n;
      }
    char more[200];
    std::snprintf(more, sizeof more, "upstream depth %.4f (exact %.4f)", upstream / n, b.depth(0));
    line(mesh, run_, l1, more);
    l1s.push_back(l1);
  }
  orders(meshes, l1s);
}

// ---- a flood over a dry plain ----

// A dry plain LX by LY of jittered quadrilaterals whose bed falls 1 per mille away from
// its south side (y = 0), with walls all round but a breach in the middle of that side;
// the breach's hydrograph rises from 0 to `peak` in the first tenth of the run and falls to
// a fifth of it at the end (the shape of the end-to-end test's flood, scaled).
struct Plain {
  double LX = 1000, LY = 2000, dx = 5, breach = 20, peak = 20, hours = 5, manning = 0.05, jitter = 0.2;
  double wet = 0.01;  // [m]: a point's water arrives when its depth first exceeds this
  std::vector<std::pair<double, double>> points{{500, 50},  {500, 400},  {500, 1000},
                                                {150, 250}, {850, 1300}, {500, 1800}};
  std::vector<std::pair<double, double>> hydrograph() const {  // [h, m3/s]
    return {{0.0, 0.0}, {0.1 * hours, peak}, {hours, 0.2 * peak}};
  }
  Rectangle plain() const {
    Rectangle r = exact::rectangle(0, LX, LY, dx, jitter);
    const double top = LY;
    r.bed = [top](double, double y) { return 0.001 * (top - y); };
    r.strings.emplace_back();
    for (auto i = std::lround((LX - breach) / 2 / dx); i <= std::lround((LX + breach) / 2 / dx); ++i)
      r.strings[0].push_back({static_cast<int>(i), 0});
    return r;
  }
  // the discharge at `seconds` [m3/s], linear between the points of the hydrograph
  double discharge(double seconds) const {
    const double t = seconds / 3600;
    const auto h = hydrograph();
    for (std::size_t k = 1; k < h.size(); ++k)
      if (t <= h[k].first)
        return h[k - 1].second + (h[k].second - h[k - 1].second) * (t - h[k - 1].first) / (h[k].first - h[k - 1].first);
    return h.back().second;
  }
  // the water the breach lets in over the run at steps of dt: the discharge at each step's end
  double inflow(double dt) const {
    double v = 0;
    for (int n = 1; n * dt <= hours * 3600 + 1e-9; ++n) v += discharge(n * dt) * dt;
    return v;
  }
  exact::Case flow_case(double dt) const {
    exact::Case c;
    c.name = "plain";
    c.mesh = "plain.2dm";
    c.dt = dt;
    c.hours = hours;
    c.manning = manning;
    c.boundaries = {{"INLET-Q", "plain_inflow.dat SI"}};
    c.points = points;
    return c;
  }
};

// What a run of the plain gives: its figures, then the peak depth [m] and the arrival time
// [h] (below 0: never wet) of each monitor point.
struct PlainRun {
  bool ok = false;
  std::size_t cells = 0;
  int steps = 0, iterations = 0;
  double cpu = 0, inflow = 0, into = 0, in_domain = 0, mass_error = 0;
  std::vector<double> peak, arrival;
};

// Peak depth and arrival time from a monitor point's file: the column titled with the depth.
void read_point(const fs::path& file, double wet, double& peak, double& arrival) {
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  std::istringstream titles(text);
  int column = -1, k = 0;
  for (std::string t; titles >> t; ++k)
    if (t.find("Depth") != std::string::npos || t.find("depth") != std::string::npos) column = k;
  if (column < 0) throw std::runtime_error("no depth column in " + file.string());
  peak = 0;
  arrival = -1;
  while (std::getline(in, text)) {
    std::istringstream words(text);
    std::vector<double> w;
    for (double v; words >> v;) w.push_back(v);
    if (static_cast<int>(w.size()) <= column) continue;
    const double h = w[static_cast<std::size_t>(column)];
    peak = std::max(peak, h);
    if (arrival < 0 && h > wet) arrival = w[0];
  }
}

PlainRun run_plain(const Plain& p, double dt) {
  PlainRun out;
  prepare();
  const Rectangle r = p.plain();
  exact::write_quads_2dm(folder / "plain.2dm", r);
  {
    std::ofstream table(folder / "plain_inflow.dat");
    table << "// Breach hydrograph: time (hours) and discharge (m3/s)\n";
    table.precision(10);
    for (const auto& [t, q] : p.hydrograph()) table << t << ' ' << q << '\n';
  }
  const exact::Case c = p.flow_case(dt);
  const Run run_ = run(c);
  if (!run_.ok) return out;
  out.cells = run_.map.size();
  out.steps = run_.steps;
  out.iterations = run_.iterations;
  out.cpu = run_.cpu;
  out.inflow = p.inflow(dt);
  out.into = exact::summary_value(run_.summary, " Total Water Volume into   domain at boundaries (m3)");
  {  // the water in the domain to the full digits of the restart file (record 3: the stored
     // volume, its two values before, then the initial volume)
    std::ifstream rst(folder / "plain_RST1.dat", std::ios::binary);
    zan::URecord record;
    for (int k = 0; k < 3; ++k)
      if (!zan::read_record(rst, record)) throw std::runtime_error("no restart file of the plain");
    const double stored = zan::take_f64(record);
    for (int k = 0; k < 3; ++k) zan::take_f64(record);
    out.in_domain = stored - zan::take_f64(record);
  }
  out.mass_error = exact::summary_value(run_.summary, " Mass Conservation Error in Volume (m3)");
  for (std::size_t n = 1; n <= p.points.size(); ++n) {
    double peak = 0, arrival = -1;
    read_point(folder / "Output_MISC" / ("plain_PT" + std::to_string(n) + ".dat"), p.wet, peak, arrival);
    out.peak.push_back(peak);
    out.arrival.push_back(arrival);
  }
  out.ok = true;
  return out;
}

// The runs of the plain at each step, as separate processes at once, each in a folder of
// its own under FOLDER; the figures come back through a file of each folder.
void plain_study(const std::string& title, const Plain& p, const std::vector<double>& steps) {
  const fs::path base = folder;
  fs::create_directories(base);
  std::fflush(stdout);
  std::vector<pid_t> children;
  for (double dt : steps) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("could not start a run of the plain");
    if (child > 0) {
      children.push_back(child);
      continue;
    }
    int status = 1;
    try {
      folder = base / ("dt" + std::to_string(std::lround(dt * 1000)));
      const PlainRun r = run_plain(p, dt);
      std::ofstream f(base / (folder.filename().string() + ".txt"));
      f.precision(17);
      f << r.ok << ' ' << r.cells << ' ' << r.steps << ' ' << r.iterations << ' ' << r.cpu << ' ' << r.inflow << ' '
        << r.into << ' ' << r.in_domain << ' ' << r.mass_error;
      for (std::size_t n = 0; n < r.peak.size(); ++n) f << ' ' << r.peak[n] << ' ' << r.arrival[n];
      f << '\n';
      f.close();
      status = f ? 0 : 1;
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
    }
    std::_Exit(status);
  }
  for (pid_t child : children) waitpid(child, nullptr, 0);
  std::vector<PlainRun> runs;
  for (double dt : steps) {
    PlainRun r;
    std::ifstream f(base / ("dt" + std::to_string(std::lround(dt * 1000)) + ".txt"));
    f >> r.ok >> r.cells >> r.steps >> r.iterations >> r.cpu >> r.inflow >> r.into >> r.in_domain >> r.mass_error;
    r.peak.resize(p.points.size());
    r.arrival.resize(p.points.size());
    for (std::size_t n = 0; n < p.points.size(); ++n) f >> r.peak[n] >> r.arrival[n];
    r.ok = r.ok && static_cast<bool>(f);
    runs.push_back(r);
  }
  std::printf("\n%s\n%8s %9s %6s %8s %8s %12s %12s %15s %12s\n", title.c_str(), "dt [s]", "cells", "steps", "iters",
              "CPU [s]", "inflow [m3]", "in [m3]", "domain/inflow-1", "mass error");
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const PlainRun& r = runs[k];
    if (!r.ok) {
      std::printf("%8g  failed\n", steps[k]);
      continue;
    }
    std::printf("%8g %9zu %6d %8d %8.1f %12.1f %12.4e %15.1e %12.1e\n", steps[k], r.cells, r.steps, r.iterations, r.cpu,
                r.inflow, r.into, r.in_domain / r.inflow - 1, r.mass_error / r.inflow);
  }
  std::printf("   peak depth [m] and arrival [h] (depth first above %g m; - never) at the monitor points\n%16s",
              p.wet, "point (x, y)");
  for (double dt : steps) std::printf("   dt %-4g peak  arrival", dt);
  std::printf("\n");
  for (std::size_t n = 0; n < p.points.size(); ++n) {
    std::printf("    (%4g, %4g)", p.points[n].first, p.points[n].second);
    for (const PlainRun& r : runs) {
      if (!r.ok) {
        std::printf("  %22s", "-");
        continue;
      }
      std::printf("  %12.4f", r.peak[n]);
      if (r.arrival[n] < 0)
        std::printf(" %9s", "-");
      else
        std::printf(" %9.3f", r.arrival[n]);
    }
    std::printf("\n");
  }
  // each step against the first: the largest peak difference and arrival difference
  std::printf("   against dt %g: largest peak difference [%%] and arrival difference [min]\n", steps[0]);
  for (std::size_t k = 1; k < steps.size(); ++k) {
    const PlainRun& r = runs[k];
    if (!r.ok || !runs[0].ok) continue;
    double peak = 0, arrival = 0;
    for (std::size_t n = 0; n < p.points.size(); ++n) {
      if (runs[0].peak[n] > 0) peak = std::max(peak, std::abs(r.peak[n] / runs[0].peak[n] - 1) * 100);
      if (runs[0].arrival[n] >= 0 && r.arrival[n] >= 0)
        arrival = std::max(arrival, std::abs(r.arrival[n] - runs[0].arrival[n]) * 60);
      else if ((runs[0].arrival[n] >= 0) != (r.arrival[n] >= 0))
        arrival = std::numeric_limits<double>::infinity();
    }
    std::printf("%8g %12.2f %12.1f\n", steps[k], peak, arrival);
  }
}

bool wanted(const std::vector<std::string>& studies, const std::string& name) {
  if (studies.empty()) return true;
  for (const std::string& s : studies)
    if (s == name) return true;
  return false;
}

bool named(const std::vector<std::string>& studies, const std::string& name) {
  return !studies.empty() && wanted(studies, name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: verification ZAN2D_PRE ZAN2D FOLDER [study ...]\n";
    return 2;
  }
  pre = fs::absolute(argv[1]).string();
  solver = fs::absolute(argv[2]).string();
  folder = fs::absolute(argv[3]);
  const std::vector<std::string> studies(argv + 4, argv + argc);
  const std::vector<Mesh> test_dams{{2, 0}, {1, 0}, {0.5, 0}, {0.5, 0.25}}, large_dams{{2, 0}, {1, 0}, {0.5, 0}};
  if (wanted(studies, "tests") || wanted(studies, "tests-dams")) {
    dam_study("Wet-bed dam break, 200 m x 4 m, 2.0 on 0.5 m, 10 s, Courant 1", exact::DamBreak{}, test_dams);
    exact::DamBreak dry;
    dry.shallow = 0;
    dry.courant = 0.9;
    dam_study("Dry-bed dam break, 200 m x 4 m, 2.0 m, 10 s, Courant 0.9", dry, test_dams);
  }
  if (named(studies, "pairs")) {
    const char* base = std::getenv("ZAN2D_BASE");
    if (base == nullptr) {
      std::cerr << "pairs: ZAN2D_BASE names the solver to compare with\n";
      return 2;
    }
    paired_study(fs::absolute(base).string());
  }
  if (named(studies, "settings")) settings_study(exact::DamBreak{}, {{2, 0}, {1, 0}, {0.5, 0}, {0.25, 0}, {0.125, 0}});
  if (wanted(studies, "tests") || wanted(studies, "tests-shoreline"))
    shoreline_study({{10, 0}, {5, 0}, {5, 0.25}, {2.5, 0}});
  if (wanted(studies, "tests") || wanted(studies, "tests-bumps")) {
    bump_study("Subcritical flow over a bump, q 4.42 m2/s, exit 2 m, 150 s", exact::BumpFlow{},
               {{0.5, 0}, {0.25, 0}, {0.25, 0.25}, {0.125, 0}});
    bump_study("Transcritical flow over a bump, q 1.53 m2/s, 100 s", exact::BumpFlow::transcritical(),
               {{0.5, 0}, {0.25, 0}, {0.25, 0.25}, {0.125, 0}});
    bump_study("Subcritical flow over a bump on squares, " + std::string(exact::second_order_name),
               exact::BumpFlow{}, {{0.5, 0}, {0.25, 0}, {0.125, 0}}, exact::second_order_dip);
  }
  exact::DamBreak large;
  large.L = 1000;
  large.W = 20;
  large.seconds = 50;
  large.courant = 1.7;
  if (wanted(studies, "dam-wet"))
    dam_study("Wet-bed dam break, 1000 m x 20 m, 2.0 on 0.5 m, 50 s, Courant 1.7", large, large_dams);
  large.shallow = 0;
  large.courant = 0.9;
  if (wanted(studies, "dam-dry"))
    dam_study("Dry-bed dam break, 1000 m x 20 m, 2.0 m, 50 s, Courant 0.9", large, large_dams);
  large.courant = 2.0;
  if (wanted(studies, "dam-dry-c2"))
    dam_study("Dry-bed dam break, 1000 m x 20 m, 2.0 m, 50 s, Courant 2", large, large_dams);
  large.courant = 4.0;
  if (wanted(studies, "dam-dry-c4"))
    dam_study("Dry-bed dam break, 1000 m x 20 m, 2.0 m, 50 s, Courant 4", large, large_dams);
  const Plain plain;
  if (named(studies, "plain"))
    plain_study("Flood over a dry plain, 1000 m x 2000 m, 5 m quadrilaterals, bed falling 1 per mille, Manning 0.05, "
                "20 m3/s on a 20 m breach, 5 h",
                plain, {2, 5, 10, 20, 30});
  Plain quick;
  quick.dx = 20;
  if (named(studies, "plain-quick"))
    plain_study("The same plain at 20 m cells (a check of the set-up)", quick, {2, 5, 10, 20, 30});
  return 0;
}
