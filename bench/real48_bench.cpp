// SPDX-License-Identifier: MIT
// Costs of the 6-byte real: conversions, the arithmetic that valuation uses,
// and the fixed-point text of every number on screen and in reports.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/real48.h"

namespace {

// Prices and share counts of the kind typed into the lists.
std::vector<Real48> SampleValues() {
    std::vector<Real48> values;
    for (int i = 1; i <= 64; ++i) values.push_back(Real48FromDouble(i * 37.719 + i / 7.0));
    return values;
}

void BM_Real48ToDouble(benchmark::State& state) {
    std::vector<Real48> values = SampleValues();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Real48ToDouble(values[i++ & 63]));
    }
}
BENCHMARK(BM_Real48ToDouble);

void BM_DoubleToReal48(benchmark::State& state) {
    double x = 1.0;
    for (auto _ : state) {
        Real48 value;
        benchmark::DoNotOptimize(DoubleToReal48(x, value));
        benchmark::DoNotOptimize(value);
        x += 0.731;
    }
}
BENCHMARK(BM_DoubleToReal48);

void BM_DecimalToReal48(benchmark::State& state) {
    const std::string texts[] = {"12.5", "1034.125", "0.0425", "-77.301", "250000"};
    size_t i = 0;
    for (auto _ : state) {
        Real48 value;
        benchmark::DoNotOptimize(DecimalToReal48(texts[i++ % 5], value));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_DecimalToReal48);

void BM_Real48Multiply(benchmark::State& state) {
    std::vector<Real48> values = SampleValues();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i & 63] * values[(i + 17) & 63]);
        ++i;
    }
}
BENCHMARK(BM_Real48Multiply);

void BM_Real48Divide(benchmark::State& state) {
    std::vector<Real48> values = SampleValues();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i & 63] / values[(i + 17) & 63]);
        ++i;
    }
}
BENCHMARK(BM_Real48Divide);

void BM_Real48Add(benchmark::State& state) {
    std::vector<Real48> values = SampleValues();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i & 63] + values[(i + 17) & 63]);
        ++i;
    }
}
BENCHMARK(BM_Real48Add);

void BM_FormatFixed(benchmark::State& state) {
    std::vector<Real48> values = SampleValues();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFixed(values[i++ & 63], 10, 2));
    }
}
BENCHMARK(BM_FormatFixed);

// A computed value (a third) needs the most digits before it reads back.
void BM_FormatFixedComputed(benchmark::State& state) {
    Real48 third = Real48FromDouble(1000.0) / Real48FromDouble(3.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFixed(third, 10, 2));
    }
}
BENCHMARK(BM_FormatFixedComputed);

}   // namespace

BENCHMARK_MAIN();
