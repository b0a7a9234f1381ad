// quizhost-memory: the memory a program holds with all of its descendants (the web engine's
// processes), each resident page counted once however many processes map it, read from
// /proc/PID/pagemap (page frame numbers: needs root).
//
//   quizhost-memory PID [INTERVAL_MS]
//
// Prints "distinct_mb rss_sum_mb processes" once, or every INTERVAL_MS until PID ends.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<int> tree(int root) {
  std::vector<int> all{root};
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::ifstream tasks("/proc/" + std::to_string(all[i]) + "/task/" + std::to_string(all[i]) + "/children");
    for (int child; tasks >> child;) all.push_back(child);
  }
  return all;
}

// Adds the frames of the resident pages of pid; returns its resident kB as the kernel counts it.
long frames(int pid, std::vector<std::uint64_t>& out) {
  const std::string dir = "/proc/" + std::to_string(pid);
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
      std::sscanf(line.c_str(), "%lx-%lx", &from, &to);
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
      if (entries[i] >> 63) out.push_back(entries[i] & ((1ULL << 55) - 1));
  }
  close(pagemap);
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
  do {
    if (access(("/proc/" + std::to_string(root)).c_str(), F_OK) != 0) break;
    std::vector<std::uint64_t> all;
    long rss = 0;
    const std::vector<int> pids = tree(root);
    for (int pid : pids) rss += frames(pid, all);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    const double mb = double(all.size()) * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
    const auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::printf("%.3f %.1f %.1f %zu\n", now, mb, rss / 1024.0, pids.size());
    std::fflush(stdout);
    if (every > 0) std::this_thread::sleep_for(std::chrono::milliseconds(every));
  } while (every > 0);
  return 0;
}
