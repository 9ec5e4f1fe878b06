#pragma once

// What the window's benchmarks share: the clock, the pictures they load and the copy a load is
// held against.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <QTemporaryDir>

using BenchClock = std::chrono::steady_clock;

double MillisecondsSince(BenchClock::time_point start);
double MillisecondsBetween(BenchClock::time_point start, BenchClock::time_point end);

// A side x side 24-bit BMP file whose neighbouring pixels all differ, in `folder`; `variant`
// gives another picture of the same size. Returns its path.
std::string WriteDistinctPicture(const QTemporaryDir& folder, std::int32_t side,
                                 std::uint32_t variant = 0);

// A copy of the file as `dd bs=4M conv=fsync` makes it: 4 MiB reads and writes, then the copy
// forced to disk. The floor a load is held against, measured on the same file in the same run.
double CopyLikeDdMilliseconds(const std::string& from, const std::string& to);

double Median(std::vector<double> values);

// The load average over the last minute, as /proc/loadavg gives it: how busy the machine was
// while the figures were taken.
std::string LoadAverage();
