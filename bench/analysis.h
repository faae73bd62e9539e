// Measuring rendered Morse audio: FFT, the envelope by the analytic signal,
// and the 50 % crossings of the envelope.
#pragma once

#include <complex>
#include <vector>

namespace keylark {

// In place; the size a power of two.
void Fft(std::vector<std::complex<double>>& a);
void InverseFft(std::vector<std::complex<double>>& a);
// Amplitude envelope as the magnitude of the analytic signal (Hilbert
// transform by FFT), block by block with generous overlaps.
std::vector<double> Envelope(const std::vector<float>& x);
// Where the envelope crosses `level`, in samples, between two samples.
std::vector<double> HalfCrossings(const std::vector<double>& env, double level);

}  // namespace keylark
