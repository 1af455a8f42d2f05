// A setter's value must be on disk when it returns: a writer process is killed at random
// moments, and every write it had acknowledged must be found after reopening.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/store/sqlite_store.h"
#include "store_test_util.h"

namespace engine {
namespace {

constexpr int kRounds = 25;
constexpr std::int32_t kMaxWrites = 20000;

std::string KeyFor(int round, std::int32_t i) {
  return "round" + std::to_string(round) + "_" + std::to_string(i);
}

// Mixes the three types so each kind of write is covered.
PrefValue ValueFor(std::int32_t i) {
  switch (i % 3) {
    case 0:
      return PrefValue{i * 7 - 1000};
    case 1:
      return PrefValue{static_cast<float>(i) + 0.25f};
    default:
      return PrefValue{"value " + std::to_string(i)};
  }
}

// Runs in the forked child: writes key after key and acknowledges each one on `ack_fd`
// once its setter has returned. Never returns.
[[noreturn]] void RunWriter(const std::string& path, int round, int ack_fd) {
  SqliteOpenResult opened = SqlitePreferenceStore::Open(path);
  if (opened.status != StoreOpenStatus::Ok) _exit(2);
  for (std::int32_t i = 0; i < kMaxWrites; ++i) {
    opened.store->Set(KeyFor(round, i), ValueFor(i));
    if (write(ack_fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
  }
  _exit(0);
}

// Reads one acknowledgement; false at end of the pipe.
bool ReadAck(int fd, std::int32_t& index) {
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&index);
  while (got < sizeof index) {
    const ssize_t n = read(fd, bytes + got, sizeof index - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

TEST(StoreDurabilityTest, AcknowledgedWritesSurviveSigkill) {
  store_test::TempFolder folder;
  const std::string path = folder.File("profile.db");
  // Seeded: the same kill moments on every run, yet spread from "during open" to
  // "hundreds of writes in".
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> acks_before_kill(0, 400);
  std::uniform_int_distribution<int> extra_delay_us(0, 3000);
  std::uniform_int_distribution<int> timer_us(0, 15000);
  std::map<std::string, PrefValue> acknowledged;

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Every fourth round or so is killed on a timer alone, often before the first write.
    const bool timer_only = rng() % 4 == 0;
    const int wait_for = timer_only ? 0 : acks_before_kill(rng);
    const int delay_us = timer_only ? timer_us(rng) : extra_delay_us(rng);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(path, round, fds[1]);
    }
    close(fds[1]);

    std::int32_t last = -1;
    std::int32_t index = 0;
    int count = 0;
    while (count < wait_for && ReadAck(fds[0], index)) {
      last = index;
      ++count;
    }
    usleep(static_cast<useconds_t>(delay_us));
    kill(child, SIGKILL);
    while (ReadAck(fds[0], index)) last = index;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "writer failed on its own, status " << status;

    for (std::int32_t i = 0; i <= last; ++i) acknowledged[KeyFor(round, i)] = ValueFor(i);

    SqliteOpenResult reopened = SqlitePreferenceStore::Open(path);
    ASSERT_EQ(reopened.status, StoreOpenStatus::Ok) << reopened.reason;
    const SqlitePreferenceStore& store = *reopened.store;
    EXPECT_EQ(store.SkippedRows(), 0);
    int missing = 0;
    for (const auto& [key, value] : acknowledged) {
      const auto got = store.Get(key);
      if (!got || *got != value) {
        if (++missing <= 5) ADD_FAILURE() << "acknowledged write lost: " << key;
      }
    }
    EXPECT_EQ(missing, 0);
    // At most the one write in flight at the kill may be there without its acknowledgement.
    for (std::int32_t i = last + 2; i < last + 10; ++i) {
      EXPECT_FALSE(store.HasKey(KeyFor(round, i))) << KeyFor(round, i);
    }
    const auto in_flight = store.Get(KeyFor(round, last + 1));
    if (in_flight) {
      EXPECT_EQ(*in_flight, ValueFor(last + 1));
    }
  }
}

}  // namespace
}  // namespace engine
