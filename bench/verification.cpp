// The refinement study of the flows with exact solutions: each case of the end-to-end tests
// (and the larger dam breaks of the study) at two or three cell sizes through both programs
// as a modeller runs them, with the preprocessor's default unsteady settings. Prints, per
// mesh: cells, steps, outer iterations, the solver's CPU seconds, the mean depth error
// against the exact solution, and what each flow adds (momentum and shock or front of the
// dam breaks, the shorelines, the water kept), then the observed order between sizes.
// Usage: verification ZAN2D_PRE ZAN2D FOLDER [study ...]; studies: tests (every flow of the
// end-to-end tests, on their meshes and finer; or one group: tests-dams, tests-shoreline,
// tests-bumps), dam-wet, dam-dry, dam-dry-c2 (the dam breaks of 1000 m by 20 m for 50 s at
// 2, 1 and 0.5 m cells); all by default. FOLDER is emptied for every run.
#include <sys/resource.h>
#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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

// Both programs on the case in FOLDER, whose mesh files the caller wrote.
Run run(const exact::Case& c, const Rectangle& r) {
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
  std::ofstream(folder / (c.name + "_DIP.dat")) << "&DATAC\n ITIME_FREQ = 1\n/\n";
  const double before = child_cpu();
  const int status = std::system((cd + "'" + solver + "' " + c.name + " > solver.out 2>&1").c_str());
  out.cpu = child_cpu() - before;
  out.summary = read(folder / (c.name + "_OUT.dat"));
  int last = 0;
  while (fs::exists(folder / (c.name + "_ZANC" + std::to_string(last + 1) + ".dat"))) ++last;
  if (status != 0 || last == 0) {
    std::cerr << "zan2d stopped on " << c.name << "\n";
    return out;
  }
  out.map = exact::read_zanc(folder / (c.name + "_ZANC" + std::to_string(last) + ".dat"));
  out.area = exact::cell_areas(r);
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

void bump_study(const std::string& title, const exact::BumpFlow& b, const std::vector<Mesh>& meshes) {
  head(title);
  std::vector<double> l1s;
  for (const Mesh& mesh : meshes) {
    prepare();
    const Rectangle r = b.channel(mesh.dx, mesh.jitter);
    exact::write_2dm(folder / "bump.2dm", r);
    const Run run_ = run(b.flow_case(mesh.dx), r);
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

bool wanted(const std::vector<std::string>& studies, const std::string& name) {
  if (studies.empty()) return true;
  for (const std::string& s : studies)
    if (s == name) return true;
  return false;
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
  if (wanted(studies, "tests") || wanted(studies, "tests-shoreline"))
    shoreline_study({{10, 0}, {5, 0}, {5, 0.25}, {2.5, 0}});
  if (wanted(studies, "tests") || wanted(studies, "tests-bumps")) {
    bump_study("Subcritical flow over a bump, q 4.42 m2/s, exit 2 m, 150 s", exact::BumpFlow{},
               {{0.5, 0}, {0.25, 0}, {0.25, 0.25}, {0.125, 0}});
    bump_study("Transcritical flow over a bump, q 1.53 m2/s, 100 s", exact::BumpFlow::transcritical(),
               {{0.5, 0}, {0.25, 0}, {0.25, 0.25}, {0.125, 0}});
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
  return 0;
}
