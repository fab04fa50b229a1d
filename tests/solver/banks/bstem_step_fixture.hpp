// What the tests of the bank step, the profile update and the retreat along the bank lines
// share: one bank segment of n nodes along y, each with its own four vertices (toe, top,
// beyond the toe, beyond the top), and RETREAT profiles on chosen nodes whose shape matches
// that mesh: floodplain at 5 m from d = 0, top at d = 10, face points (11, 3) and (12, 1),
// toe (12.5, 0), bed to d = 20. The module data are reset in a private working folder.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "solver/banks/bstem_step.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/support/work_folder.hpp"

namespace bstem_step_test {

enum Vertex { toe = 1, top = 2, beyond_toe = 3, beyond_top = 4 };

inline const std::vector<double> shape_d{0, 10, 11, 12, 12.5, 20};
inline const std::vector<double> shape_z{5, 5, 3, 1, 0, 0};

struct BstemLineTest : testsupport::WorkFolderTest {
  std::vector<double> X, Y, ELEV;

  const char* folder_prefix() const override { return "sol_"; }
  void reset_module_data() override {
    sol::bank_profiles = {};
    sol::bank = {};
    sol::run = {};
    sol::sed = {};
    sol::case_data = {};
    sol::bstem_work = {};
    sol::case_data.casename = "bank";
    sol::run.FLAT_BANK_HEIGHT = 0.3048006096012192;
    sol::sed.sed_nfract = 2;
  }

  // Vertex `k` of node i.
  static int vertex(int i, Vertex k) { return 4 * (i - 1) + k; }
  sol::OneBased<const double> x() const { return std::span<const double>(X); }
  sol::OneBased<const double> y() const { return std::span<const double>(Y); }
  sol::OneBased<const double> elev() const { return std::span<const double>(ELEV); }
  double& elev(int i, Vertex k) { return ELEV[static_cast<std::size_t>(vertex(i, k) - 1)]; }

  // A segment of n nodes, node i at y = i - 1, and the banks on the nodes `banks` (in order
  // along the segment, the first on node 1 and the last on node n), all RETREAT with the
  // profile of the mesh: every node lies between the two banks around it.
  void line(int n, const std::vector<int>& banks) {
    X.clear();
    Y.clear();
    ELEV.clear();
    sol::bank.bank_seg_nodes = {n};
    sol::bank.bank_node.assign(static_cast<std::size_t>(n), sol::BankNode{});
    for (int i = 1; i <= n; ++i) {
      for (const auto& [x, z] : {std::pair{12.5, 0.0}, {10.0, 5.0}, {20.0, 0.0}, {0.0, 5.0}}) {
        X.push_back(x);
        Y.push_back(i - 1.0);
        ELEV.push_back(z);
      }
      sol::BankNode& r = node(i);
      r.toe_node = vertex(i, toe);
      r.top_node = vertex(i, top);
      r.beyond_toe = vertex(i, beyond_toe);
      r.beyond_top = vertex(i, beyond_top);
      r.failed_solid.assign(2, 0.0);
    }
    std::size_t k = 0;
    for (int i = 1; i <= n; ++i) {
      while (k + 2 < banks.size() && i > banks[k + 1]) ++k;
      node(i).prof_low = banks[k];
      node(i).prof_high = banks[std::min(k + 1, banks.size() - 1)];
    }
    sol::BankProfileData& d = sol::bank_profiles;
    d.N_PROF = d.N_PROF_MOVE = static_cast<int>(banks.size());
    sol::bank.NODE_OF_BANK = banks;
    d.BANK_OF_PROF.clear();
    d.PROF_OF_BANK.clear();
    d.profile.assign(banks.size(), sol::BankProfile{});
    for (std::size_t p = 0; p < banks.size(); ++p) {
      d.BANK_OF_PROF.push_back(static_cast<int>(p) + 1);
      d.PROF_OF_BANK.push_back(static_cast<int>(p) + 1);
      sol::BankProfile& P = d.profile[p];
      P.N_NODE = static_cast<int>(shape_d.size());
      std::copy(shape_d.begin(), shape_d.end(), P.PROF_D.begin());
      std::copy(shape_z.begin(), shape_z.end(), P.PROF_Z.begin());
      P.Top_Point = 2;
      P.Toe_Point = 5;
      P.GW_ELEV = 3.0;
      P.N_LAYER = 1;
      P.Bottom_Elev = {5.0, -1.0e6};
      P.Porosity[0] = 0.4;
      P.Saturated_Weight[0] = 18000.0;
      P.Tau_cri[0] = 5.0;
      P.Erodibility[0] = 1e-7;
      P.Fric_ang[0] = 0.5235987755982988;
      P.Phib[0] = 0.2617993877991494;
      P.C_prim[0] = 5000.0;
      P.Composition[0] = 0.5;
      P.Composition[sol::max_bank_layers] = 0.5;
    }
  }

  static sol::BankNode& node(int i) { return sol::bank.bank_node[static_cast<std::size_t>(i - 1)]; }
  static sol::BankProfile& profile(int p) { return sol::bank_profiles.profile[static_cast<std::size_t>(p - 1)]; }
  static std::vector<double> d_of(int p) {
    const sol::BankProfile& P = profile(p);
    return {P.PROF_D.begin(), P.PROF_D.begin() + P.N_NODE};
  }
  static std::vector<double> z_of(int p) {
    const sol::BankProfile& P = profile(p);
    return {P.PROF_Z.begin(), P.PROF_Z.begin() + P.N_NODE};
  }
};

}  // namespace bstem_step_test
