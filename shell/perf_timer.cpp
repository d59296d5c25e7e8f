#include "shell/perf_timer.hpp"

#include <time.h>

#include <mutex>

namespace {
int64_t g_frequency = 0;   // ticks per second
int64_t g_correction = 0;  // what an immediate start and stop measure, 0 or below
std::once_flag g_shared_once;
}  // namespace

int64_t CPerfTimer::CounterValue() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Offset by one so that a running timer's start tick is always above 0.
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec + 1;
}

void CPerfTimer::InitializeShared() {
  timespec resolution{};
  const bool counter = clock_getres(CLOCK_MONOTONIC, &resolution) == 0;
  g_frequency = counter ? 1000000000 : 1;
  // An immediate start and stop, measured with no correction yet.
  const int64_t started = CounterValue();
  const int64_t difference = started - CounterValue();
  g_correction = difference < 0 ? difference : 0;
}

void CPerfTimer::EnsureShared() {
  std::call_once(g_shared_once, InitializeShared);
}

CPerfTimer::CPerfTimer(bool start) {
  EnsureShared();
  count_ = 0;
  if (start) Start(true);
}

CPerfTimer::CPerfTimer(const CPerfTimer& other) {
  other.Lock();
  count_ = other.count_;
  other.Unlock();
}

void CPerfTimer::Start(bool reset) {
  const int64_t now = CounterValue();
  Lock();
  if (reset || count_ >= 0)
    count_ = now;
  else
    count_ += now;  // continue from the elapsed time
  Unlock();
}

void CPerfTimer::Stop() {
  Lock();
  if (count_ > 0) {
    const int64_t difference = count_ - CounterValue();  // minus the elapsed ticks
    count_ = difference < g_correction ? difference - g_correction : 0;
  }
  Unlock();
}

double CPerfTimer::GetElapsedMilliseconds() const {
  CPerfTimer copy(*this);
  copy.Stop();
  return static_cast<double>(-copy.count_) * 1000.0 / static_cast<double>(g_frequency);
}

bool CPerfTimer::IsHighResolution() {
  EnsureShared();
  return g_frequency > 1;
}
double CPerfTimer::GetSecondsPerTick() {
  EnsureShared();
  return 1.0 / static_cast<double>(g_frequency);
}
double CPerfTimer::GetMillisecondsPerTick() {
  EnsureShared();
  return 1000.0 / static_cast<double>(g_frequency);
}
double CPerfTimer::GetMicrosecondsPerTick() {
  EnsureShared();
  return 1000000.0 / static_cast<double>(g_frequency);
}
