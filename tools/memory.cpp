// quizhost-memory: the memory a program holds with all of its descendants (the web engine's
// processes), each resident page counted once however many processes map it, read from
// /proc/PID/pagemap (page frame numbers: needs root).
//
//   quizhost-memory PID [INTERVAL_MS]
//
// Prints "epoch distinct_mb rss_sum_mb processes" once, or every INTERVAL_MS until PID ends,
// followed on the same line by one field per process, "kind:pid:own:only:anon:players": the
// process's kind (the program, the engine's --type, or renderer), the MB of its resident pages, of
// those no other process of the tree maps, and of its anonymous memory (heap and private
// mappings), and the player memories it holds: the script engine reserves 8 GiB of address space,
// never accessible in whole, for each WebAssembly memory, so in a renderer each such reservation
// is one page's player (its memory alive until the page closes and is collected).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The process and its descendants, each with the index of its parent (the root: -1). A thread's
// children file lists only the children that thread started: the engine starts its helper
// processes (the audio service) from a thread of its own, so every thread's list is read.
std::vector<std::pair<int, int>> tree(int root) {
  std::vector<std::pair<int, int>> all{{root, -1}};
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(all[i].first) + "/task", error)) {
      std::ifstream children(task.path() / "children");
      for (int child; children >> child;) all.emplace_back(child, int(i));
    }
  }
  return all;
}

// The engine's processes name their kind with --type= on their command line; the program has none.
// A renderer keeps the command line of the zygote it was forked from.
std::string kind(int pid, bool root, const std::string& parent) {
  if (root) return "program";
  if (parent == "zygote" || parent == "renderer") return "renderer";
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
  std::string arg;
  while (std::getline(cmdline, arg, '\0'))
    if (arg.rfind("--type=", 0) == 0) return arg.substr(7);
  return "other";
}

struct Process {
  int pid = 0;
  std::string name;
  std::vector<std::uint64_t> frames;  // sorted, each once
  long anonKb = 0;
  int players = 0;
};

// The frames of the resident pages of pid; returns its resident kB as the kernel counts it.
long frames(Process& proc) {
  const std::string dir = "/proc/" + std::to_string(proc.pid);
  std::ifstream smaps(dir + "/smaps");
  const int pagemap = open((dir + "/pagemap").c_str(), O_RDONLY);
  if (!smaps || pagemap < 0) {
    if (pagemap >= 0) close(pagemap);
    return 0;
  }
  const long page = sysconf(_SC_PAGESIZE);
  long rssKb = 0;
  std::uint64_t from = 0, to = 0;
  std::string line;
  std::vector<std::uint64_t> entries;
  while (std::getline(smaps, line)) {
    if (line.find('-') != std::string::npos && line.find(':') > line.find(' ')) {
      char perms[5] = {};
      std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms);
      const std::uint64_t gib = (to - from) >> 30;
      // The part in use lies before the rest, so the rest is a mapping of its own, a little short
      // of 8 GiB (the allocator's pools are reserved as 16 GiB).
      if (perms[0] == '-' && perms[1] == '-' && gib >= 7 && gib < 9) ++proc.players;
      continue;
    }
    if (line.rfind("Anonymous:", 0) == 0) {
      proc.anonKb += std::stol(line.substr(10));
      continue;
    }
    if (line.rfind("Rss:", 0) != 0) continue;
    const long kb = std::stol(line.substr(4));
    rssKb += kb;
    if (kb == 0) continue;
    const std::uint64_t n = (to - from) / page;
    entries.resize(n);
    const ssize_t got = pread(pagemap, entries.data(), n * 8, off_t(from / page * 8));
    for (ssize_t i = 0; i < got / 8; ++i)
      if (entries[i] >> 63) proc.frames.push_back(entries[i] & ((1ULL << 55) - 1));
  }
  close(pagemap);
  std::sort(proc.frames.begin(), proc.frames.end());
  proc.frames.erase(std::unique(proc.frames.begin(), proc.frames.end()), proc.frames.end());
  return rssKb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: quizhost-memory PID [INTERVAL_MS]\n");
    return 2;
  }
  const int root = std::atoi(argv[1]);
  const int every = argc > 2 ? std::atoi(argv[2]) : 0;
  const double pageMb = double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
  do {
    if (access(("/proc/" + std::to_string(root)).c_str(), F_OK) != 0) break;
    long rss = 0;
    std::vector<Process> procs;
    for (const auto& [pid, parent] : tree(root)) {
      Process proc;
      proc.pid = pid;
      proc.name = kind(pid, pid == root, parent >= 0 ? procs[std::size_t(parent)].name : std::string());
      rss += frames(proc);
      procs.push_back(std::move(proc));
    }
    std::vector<std::uint64_t> all, twice;
    for (const Process& p : procs) all.insert(all.end(), p.frames.begin(), p.frames.end());
    std::sort(all.begin(), all.end());
    for (std::size_t i = 1; i < all.size(); ++i)
      if (all[i] == all[i - 1] && (twice.empty() || twice.back() != all[i])) twice.push_back(all[i]);
    all.erase(std::unique(all.begin(), all.end()), all.end());
    const auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::printf("%.3f %.1f %.1f %zu", now, double(all.size()) * pageMb, rss / 1024.0, procs.size());
    for (const Process& p : procs) {
      std::size_t only = 0;
      for (std::uint64_t f : p.frames)
        if (!std::binary_search(twice.begin(), twice.end(), f)) ++only;
      std::printf(" %s:%d:%.1f:%.1f:%.1f:%d", p.name.c_str(), p.pid, double(p.frames.size()) * pageMb,
                  double(only) * pageMb, p.anonKb / 1024.0, p.players);
    }
    std::printf("\n");
    std::fflush(stdout);
    if (every > 0) std::this_thread::sleep_for(std::chrono::milliseconds(every));
  } while (every > 0);
  return 0;
}
