// consolidation works on copies of the layers it changes, so that the refill of the active
// layer merges the compacted values of layer 2 and the copy-back touches only the layers of
// each cell.
#include "solver/sediment/consolidation.hpp"

#include <array>
#include <span>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/sediment/bed_layers.hpp"

namespace sol {

namespace {

constexpr double shrink_floor = 1e-10;  // [m] an active layer shrinking by more is refilled
constexpr double growth_floor = 1e-5;   // [m] an active layer growing by more is reported

}  // namespace

void consolidation(Table3<double> P, Table2<double> H, Table3<double> phi, Table3<const double> dphi,
                   OneBased<const int> nl, OneBased<const double> f, OneBased<double> acc, OneBased<double> q) {
  const int N = H.n1, K = P.n3;
  std::vector<double> H1(H.first, H.first + static_cast<std::size_t>(N) * static_cast<std::size_t>(H.n2));
  const std::size_t n3 = static_cast<std::size_t>(N) * static_cast<std::size_t>(P.n2) * static_cast<std::size_t>(K);
  std::vector<double> P1(P.first, P.first + n3), phi1(phi.first, phi.first + n3);
  const Table2<double> Hn(H1.data(), N, H.n2);
  const Table3<double> Pn(P1.data(), N, P.n2, K), phin(phi1.data(), N, P.n2, K);
  std::array<double, max_series_classes> V{}, A_share{}, A_solid{}, B_share{}, B_solid{};
  const std::size_t nk = static_cast<std::size_t>(K);

  for (int i = 1; i <= N; ++i) {
    q(i) = 0.0;
    const int layers = nl(i);
    if (layers < 2) continue;
    double T = 0.0, D1 = 0.0;
    for (int j = 1; j < layers; ++j) {
      double S = 0.0;
      bool sound = true;
      for (int k = 1; k <= K; ++k) {
        const double grown = phi(i, j, k) + dphi(i, j, k);
        if (!(grown > 0.0)) sound = false;
        V[entry_of(k)] = sound ? phi(i, j, k) * H(i, j) * P(i, j, k) / grown : 0.0;
        S += V[entry_of(k)];
      }
      if (!sound || !(S > 0.0)) continue;  // the layer stays as it was: D = 0
      Hn(i, j) = S;
      for (int k = 1; k <= K; ++k) {
        Pn(i, j, k) = V[entry_of(k)] / S;
        phin(i, j, k) = phi(i, j, k) + dphi(i, j, k);
      }
      const double D = S - H(i, j);
      T += D;
      if (j == 1) D1 = D;
    }
    acc(i) += T;
    q(i) = T * f(i);

    if (D1 < -shrink_floor) {
      const double a = -D1;
      for (int k = 1; k <= K; ++k) {
        A_share[entry_of(k)] = Pn(i, 2, k);
        A_solid[entry_of(k)] = phin(i, 2, k);
        B_share[entry_of(k)] = Pn(i, 1, k);
        B_solid[entry_of(k)] = phin(i, 1, k);
      }
      double t = Hn(i, 1);
      merge_two_layers(a, std::span<const double>(A_share.data(), nk), std::span<const double>(A_solid.data(), nk), t,
                       std::span<double>(B_share.data(), nk), std::span<double>(B_solid.data(), nk));
      Hn(i, 1) = t;
      for (int k = 1; k <= K; ++k) {
        Pn(i, 1, k) = B_share[entry_of(k)];
        phin(i, 1, k) = B_solid[entry_of(k)];
      }
      if (Hn(i, 2) < a) zan::say(zan::ld_write("error 2 in consolidation", i, D1, Hn(i, 2)));
      // layer 2 gives up what the active layer took, the bottom layer of a two-layer cell too
      Hn(i, 2) += D1;
    } else if (D1 > growth_floor) {
      zan::say(zan::ld_write("IN CONSOLIDATION, ERROR in thickness increase", i, D1));
    }

    for (int j = 1; j <= layers; ++j) {
      H(i, j) = Hn(i, j);
      for (int k = 1; k <= K; ++k) {
        P(i, j, k) = Pn(i, j, k);
        phi(i, j, k) = phin(i, j, k);
      }
    }
  }
}

}  // namespace sol
