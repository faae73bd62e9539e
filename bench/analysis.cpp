// Built optimised in every build, the sanitized test build too: the tests
// measure minutes of rendered sound with it.
#include "bench/analysis.h"

#include <cmath>

namespace keylark {

// In-place iterative radix-2 transform with no scaling: a bit-reversal reordering, then butterfly
// passes whose length doubles from 2 to n. The size must be a power of two; sizes 0 and 1 leave
// the data untouched.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // `j` is kept as `i` with its bits reversed by adding one from the top bit with the carry moving
  // down; for n = 8, i = 1 gives j = 4 and i = 3 gives j = 6, and swapping only when i < j
  // exchanges each pair once.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    // The negative angle makes this the forward transform; `w` walks the len-th roots of unity
    // across each half-block.
    const double angle = -2 * M_PI / static_cast<double>(len);
    const std::complex<double> wlen(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t j = 0; j < len / 2; ++j) {
        const auto u = a[i + j];
        const auto v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
        w *= wlen;
      }
    }
  }
}

// Inverse by conjugation: conjugate, run the forward transform, conjugate again and divide by n,
// which relies on Fft leaving its output unscaled.
void InverseFft(std::vector<std::complex<double>>& a) {
  for (auto& v : a) v = std::conj(v);
  Fft(a);
  const double n = static_cast<double>(a.size());
  for (auto& v : a) v = std::conj(v) / n;
}

// Blocks of 262144 samples with 16384 on each side thrown away, so each block keeps 229376
// samples. Doubling bins 1 to N/2-1 and zeroing the negative bins, while keeping DC and the
// Nyquist bin, turns the block into its analytic signal, whose magnitude is the envelope. The
// discarded margins absorb the wrap-around of the circular transform.
std::vector<double> Envelope(const std::vector<float>& x) {
  constexpr size_t kBlock = 1 << 18;
  constexpr size_t kMargin = 1 << 14;
  constexpr size_t kStep = kBlock - 2 * kMargin;
  std::vector<double> env(x.size(), 0.0);
  for (size_t base = 0; base < x.size(); base += kStep) {
    std::vector<std::complex<double>> a(kBlock);
    // For the first block `first` is -16384, so the margin before the signal is filled with zeros,
    // as is anything past its end.
    const long first = static_cast<long>(base) - static_cast<long>(kMargin);
    for (size_t k = 0; k < kBlock; ++k) {
      const long n = first + static_cast<long>(k);
      if (n >= 0 && n < static_cast<long>(x.size())) a[k] = x[static_cast<size_t>(n)];
    }
    Fft(a);
    for (size_t k = 1; k < kBlock / 2; ++k) a[k] *= 2.0;
    for (size_t k = kBlock / 2 + 1; k < kBlock; ++k) a[k] = 0.0;
    InverseFft(a);
    // Only the central 229376 samples are written, so successive blocks tile the output without
    // overlap.
    for (size_t k = kMargin; k < kMargin + kStep; ++k) {
      const long n = first + static_cast<long>(k);
      if (n >= 0 && n < static_cast<long>(x.size())) env[static_cast<size_t>(n)] = std::abs(a[k]);
    }
  }
  return env;
}

// Crossings in both directions, placed by linear interpolation: a = -0.2, b = 0.3 at n = 10 gives
// 9 + 0.2/0.5 = 9.4. A value exactly at `level` counts as above it.
std::vector<double> HalfCrossings(const std::vector<double>& env, double level) {
  std::vector<double> out;
  for (size_t n = 1; n < env.size(); ++n) {
    const double a = env[n - 1] - level;
    const double b = env[n] - level;
    if ((a < 0) != (b < 0)) out.push_back(static_cast<double>(n - 1) + a / (a - b));
  }
  return out;
}

}  // namespace keylark
