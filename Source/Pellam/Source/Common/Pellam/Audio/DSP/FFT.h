#pragma once

// Split-radix transforms of power-of-two lengths, in place and unscaled. isgn >= 0 selects the forward
// transform, isgn < 0 the backward one.
//
// ComplexFFT (n = 2N interleaved values, N >= 1 points x[j] = a[2j] + i·a[2j+1]):
//   forward  X[k] = Σ x[j]·e^(+2πi·jk/N), backward the same with e^(-2πi·jk/N); a[2k], a[2k+1] = Re, Im X[k].
// RealFFT (n >= 2 real values):
//   forward  R[k] = Σ a[j]·cos(2π·jk/n) (0 <= k <= n/2), I[k] = Σ a[j]·sin(2π·jk/n) (0 < k < n/2), packed as
//            a[0] = R[0], a[1] = R[n/2], a[2k] = R[k], a[2k+1] = I[k];
//   backward a[j] = (R[0] + R[n/2]·cos(πj))/2 + Σ_{0<k<n/2} (R[k]·cos(2π·jk/n) + I[k]·sin(2π·jk/n)) from that
//            packing; times 2/n it gives back the forward transform's input.
// CosineTransform (n >= 1):
//   backward (DCT-II)  C[k] = Σ_{j<n} a[j]·cos(π·(j + 1/2)·k/n), 0 <= k < n;
//   forward  (DCT-III) C[k] = Σ_{j<n} a[j]·cos(π·j·(k + 1/2)/n), 0 <= k < n.
//   Each is the other's transpose: halving a[0] and running the forward transform after the backward one gives
//   n/2 times the input.
// SineTransform (n >= 1):
//   backward (DST-II)  S[k] = Σ_{j<n} a[j]·sin(π·(j + 1/2)·(k + 1)/n), 0 <= k < n;
//   forward  (DST-III) S[k] = Σ_{j<n} a[j]·sin(π·(j + 1)·(k + 1/2)/n), 0 <= k < n.
//   Halving a[n-1] and running the forward transform after the backward one gives n/2 times the input.
// SymmetricCosineTransform (DCT-I, n >= 1, n + 1 values a[0..n]):
//   C[k] = Σ_{j=0..n} a[j]·cos(π·jk/n), 0 <= k <= n. Halving a[0] and a[n] before the transform makes it its own
//   inverse up to n/2: done twice, that gives n/2 times the input.
// AntisymmetricSineTransform (DST-I, n >= 1, values a[0..n-1], a[0] unused):
//   S[k] = Σ_{0<j<n} a[j]·sin(π·jk/n), 0 < k < n, and a[0] = 0. Transforming twice gives n/2 times the input.
//
// The double routines keep their tables in two caller-owned work areas that persist between calls: ip[0] is the
// size nw of the twiddle table in w[0..nw-1], ip[1] the size nc of the cosine table in w[nw..nw+nc-1], ip[2..]
// bit-reversal indexes. A caller sets ip[0] to 0 before the first call or to force a rebuild; tables built for a
// length serve every smaller one and a call that needs more rebuilds them. Sizes per routine and length n:
//   RealFFT                     ip: 2 + √(n/2)   w: n/2
//   ComplexFFT                  ip: 2 + √(n/2)   w: n/4
//   CosineTransform, SineTransform
//                               ip: 2 + √(n/2)   w: n/4 + n
//   SymmetricCosineTransform, AntisymmetricSineTransform
//                               ip: 2 + √(n/4)   w: n/8 + n/2   t: n/2
// (square roots rounded down, quotients rounded down). A caller that mixes routines sizes w for the largest
// twiddle table plus the largest cosine table its calls build. The float routines need no work areas: they read
// twiddle tables of their own, built once while the library loads, for complex transforms of up to 65536 points
// and real ones of up to 65536 values, and run longer ones on recurrences.
//
// Lengths that are not powers of two, below the minimum or above 2^30, and null pointers for arrays the call
// needs, leave the data untouched. No transform allocates; the float routines, and the double ones on distinct
// work areas, are re-entrant.

namespace Pellam::Audio::DSP::Algorithm
{
    void RealFFT(int n, int isgn, double* a, int* ip, double* w);
    void ComplexFFT(int n, int isgn, double* a, int* ip, double* w);
    void CosineTransform(int n, int isgn, double* a, int* ip, double* w);
    void SineTransform(int n, int isgn, double* a, int* ip, double* w);
    // t is scratch.
    void SymmetricCosineTransform(int n, double* a, double* t, int* ip, double* w);
    void AntisymmetricSineTransform(int n, double* a, double* t, int* ip, double* w);

    // Twiddle table for complex transforms of up to 2·nw points: sets ip[0] = nw and ip[1] = 1 (the cosine table
    // after it is gone), fills w[0..nw-1] and the bit-reversal indexes.
    void MakeTwiddleTable(int nw, int* ip, double* w);
    // Bit-reversal indexes for complex transforms of up to 2·nw points: at most √(2·nw) entries from ip[2] on.
    void MakeBitReversalTable(int nw, int* ip);
    // Quarter-wave cosine table: sets ip[1] = nc and, when nc > 1, fills c[0..nc-1].
    void MakeCosineTable(int nc, int* ip, double* c);

    void RealFFT(int n, int isgn, float* a);
    void ComplexFFT(int n, int isgn, float* a);
    void CosineTransform(int n, int isgn, float* a);
    void SineTransform(int n, int isgn, float* a);
    void SymmetricCosineTransform(int n, float* a);
    void AntisymmetricSineTransform(int n, float* a);
} // namespace Pellam::Audio::DSP::Algorithm
