// Kills `invtool exec` with SIGKILL at random points of a long stream of
// ADD, PUT and DELETE, then recovers as program start-up does (OPEN; on 46
// BUILD; on 2 CREATE) and checks that `invtool check` passes and that every
// change whose output line was printed before the kill is on file. The one
// change in flight at the kill may or may not be there.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "platform/posix/system_clock.h"
#include "platform/services.h"
#include "storage/engine_state.h"
#include "storage/globals.h"
#include "storage/record_ops.h"

namespace tools {
namespace {

const std::string kInvtool = INV_BINARY_DIR "/tools/invtool";

struct Product {
  std::string desc;
  std::string location;
  int quantity = 0;
  bool operator==(const Product&) const = default;
};
using Model = std::map<int, Product>;

// One script line and, for the line that completes a change, what it does.
struct Line {
  std::string text;
  bool change = false;
  int product = 0;
  std::optional<Product> after;  // nullopt: deleted
};

std::vector<Line> make_stream(const Model& start, std::mt19937& rng, size_t lines) {
  Model model = start;
  std::vector<Line> out;
  auto say = [&](const std::string& text) { out.push_back({text, false, 0, std::nullopt}); };
  while (out.size() < lines) {
    int p = static_cast<int>(rng() % 400) + 1;
    Product next{"Item " + std::to_string(rng() % 50) + (rng() % 2 ? " blue" : " RED"),
                 "Bay " + std::to_string(rng() % 30), static_cast<int>(rng() % 1000)};
    auto found = model.find(p);
    say("assign INV:PRODUCT_NO " + std::to_string(p));
    if (found == model.end()) {
      say("assign INV:PROD_DESC1 \"" + next.desc + "\"");
      say("assign INV:LOCATION \"" + next.location + "\"");
      say("assign INV:QUANTITY " + std::to_string(next.quantity));
      out.push_back({"add INVENTRY", true, p, next});
      model[p] = next;
    } else if (rng() % 3) {
      say("get INVENTRY INV:PROD_NO");
      say("assign INV:PROD_DESC1 \"" + next.desc + "\"");
      say("assign INV:LOCATION \"" + next.location + "\"");
      say("assign INV:QUANTITY " + std::to_string(next.quantity));
      out.push_back({"put INVENTRY", true, p, next});
      model[p] = next;
    } else {
      say("get INVENTRY INV:PROD_NO");
      out.push_back({"delete INVENTRY", true, p, std::nullopt});
      model.erase(p);
    }
  }
  return out;
}

// Runs invtool with `args`; kills it with SIGKILL once `kill_after` lines
// have been read (never when 0). Returns the complete lines it printed and
// sets `killed`, and the exit status when it was not killed.
std::vector<std::string> run_invtool(const std::vector<std::string>& args, size_t kill_after, bool& killed,
                                     int& status) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kInvtool.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kInvtool.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  size_t lines = 0;
  killed = false;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    lines += static_cast<size_t>(std::count(buffer, buffer + n, '\n'));
    if (!killed && kill_after && lines >= kill_after) {
      kill(pid, SIGKILL);
      killed = true;  // keep reading: what reached the pipe before the kill was printed
    }
  }
  close(fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  killed = WIFSIGNALED(wstatus);
  status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!in.eof()) out.push_back(line);  // a line cut by the kill has no newline
  return out;
}

// Start-up's recovery, then the products on file in key order.
Model recover_and_read(const std::string& dir) {
  platform::PosixFiles files(dir);
  platform::SystemClock clock;
  platform::Services s;
  s.files = &files;
  s.clock = &clock;
  platform::ServicesScope scope(s);
  storage::reset_engine();
  int code = storage::OPEN(storage::INVENTRY);
  if (code == 46) storage::BUILD(storage::INVENTRY);
  if (code == 2) storage::CREATE(storage::INVENTRY);
  EXPECT_EQ(storage::ERROR_CODE(), 0) << "after OPEN reported " << code;
  Model model;
  storage::Record& rec = storage::globals().record(storage::FileId::kInventory);
  storage::SET(storage::INV_PROD_NO);
  while (storage::NEXT(storage::INVENTRY) == 0) {
    std::string desc = rec.get_string(storage::INV_PROD_DESC1);
    std::string location = rec.get_string(storage::INV_LOCATION);
    desc.erase(desc.find_last_not_of(' ') + 1);
    location.erase(location.find_last_not_of(' ') + 1);
    model[std::stoi(rec.get_decimal_text(storage::INV_PRODUCT_NO))] =
        Product{desc, location, std::stoi(rec.get_decimal_text(storage::INV_QUANTITY))};
  }
  storage::reset_engine();
  return model;
}

TEST(CrashRecovery, ChangesThatReturnedSurviveSigkill) {
  ASSERT_TRUE(std::filesystem::exists(kInvtool)) << kInvtool;
  std::string pattern = testing::TempDir() + "crash_XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const std::string dir = pattern;
  const std::string script = dir + "/stream.txt";

  std::mt19937 rng(20240305);
  Model model = recover_and_read(dir);  // creates the empty file
  int kills = 0, runs = 0;
  size_t verified = 0;
  // A fixed number of runs from a fixed seed, so that every build kills at
  // the same points; INV_CRASH_RUNS asks for a longer run.
  const char* runs_env = std::getenv("INV_CRASH_RUNS");
  const int run_count = runs_env ? std::max(1, std::atoi(runs_env)) : 20;
  while (runs < run_count) {
    ++runs;
    std::vector<Line> stream = make_stream(model, rng, 700);
    {
      std::ofstream out(script);
      for (const Line& l : stream) out << l.text << "\n";
    }
    bool killed = false;
    int status = 0;
    size_t kill_after = rng() % 650 + 1;
    std::vector<std::string> printed =
        run_invtool({"--dir", dir, "exec", script}, kill_after, killed, status);
    kills += killed;
    if (!killed) {
      ASSERT_EQ(status, 0) << (printed.empty() ? "" : printed.back());
    }

    // Model after every change that printed its line.
    Model expected = model;
    ASSERT_LE(printed.size(), stream.size());
    for (size_t i = 0; i < printed.size(); ++i) {
      const Line& l = stream[i];
      const std::string done = l.text + " => code=0";
      ASSERT_TRUE(printed[i] == done || printed[i].starts_with(done + " "))
          << "run " << runs << ": " << printed[i];
      if (!l.change) continue;
      if (l.after)
        expected[l.product] = *l.after;
      else
        expected.erase(l.product);
      ++verified;
    }
    Model actual = recover_and_read(dir);

    // The change in flight may have happened or not.
    Model in_flight = expected;
    if (printed.size() < stream.size()) {
      for (size_t i = printed.size(); i < stream.size(); ++i) {
        if (!stream[i].change) continue;
        if (stream[i].after)
          in_flight[stream[i].product] = *stream[i].after;
        else
          in_flight.erase(stream[i].product);
        break;
      }
    }
    ASSERT_TRUE(actual == expected || actual == in_flight)
        << "run " << runs << ": " << printed.size() << " lines";

    int check_status = 0;
    std::vector<std::string> report = run_invtool({"--dir", dir, "check"}, 0, killed, check_status);
    std::string joined;
    for (const std::string& r : report) joined += r + "\n";
    ASSERT_EQ(check_status, 0) << joined;
    model = actual;
  }
  std::cout << "crash test: " << runs << " runs, " << kills << " killed, " << verified
            << " changes verified, " << model.size() << " products at the end\n";
  EXPECT_EQ(kills, runs);  // every run is killed before its stream ends
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tools
