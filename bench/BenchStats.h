#pragma once

// Timing and statistics of the benchmark: QueryPerformanceCounter in
// microseconds, and the median with its interquartile range.
#include <windows.h>

#include <algorithm>
#include <vector>

namespace VeskBench {

// Microseconds since an arbitrary origin, from the performance counter.
inline double NowUs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return (double)now.QuadPart * 1e6 / (double)frequency.QuadPart;
}

// A figure's samples summarised: the median and the interquartile range as a
// percentage of the median (quartiles by linear interpolation).
struct Summary {
    double median = 0.0;
    double iqrPercent = 0.0;
    size_t samples = 0;
};

inline double Quantile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty())
        return 0.0;
    const double pos = q * (double)(sorted.size() - 1);
    const size_t lo = (size_t)pos;
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    const double frac = pos - (double)lo;
    return sorted[lo] + (sorted[hi] - sorted[lo]) * frac;
}

inline Summary Summarise(std::vector<double> samples)
{
    Summary s;
    s.samples = samples.size();
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    s.median = Quantile(samples, 0.5);
    const double iqr = Quantile(samples, 0.75) - Quantile(samples, 0.25);
    s.iqrPercent = s.median != 0.0 ? iqr * 100.0 / s.median : 0.0;
    return s;
}

// Runs fn warmup times unmeasured, then reps times, each timed on its own.
template <class Fn>
Summary TimeEach(int warmup, int reps, Fn&& fn)
{
    for (int i = 0; i < warmup; ++i)
        fn(i);
    std::vector<double> samples;
    samples.reserve((size_t)reps);
    for (int i = 0; i < reps; ++i) {
        const double t0 = NowUs();
        fn(warmup + i);
        samples.push_back(NowUs() - t0);
    }
    return Summarise(std::move(samples));
}

} // namespace VeskBench
