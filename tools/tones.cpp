// quizhost-tones: test tones for hearing the show as the hall does.
//
//   quizhost-tones fill <programDir> <table-out> [PATH...]
//       Puts a tone movie at every movie path a screen can play (or only the fixed paths given,
//       e.g. '\加分.swf'): each a stage of its own colour sounding a sine of its own pitch (100 Hz
//       apart), and writes the table "HZ NAME SECONDS COLOUR PATH" that `read` takes.
//   quizhost-tones marked <programDir> <table-out> PATH...
//       Puts a marked movie at each path given (swf::marked: six spans of 1.5 s, its two colours
//       and two tones taking turns, colour and tone changing at the same frame), each with colours
//       of its own (swf::movieColour past those `fill` gives) and tones of its own (from 6,000 Hz
//       in 200 Hz steps, above every tone `fill` gives), and writes their table as `fill` does,
//       a line per colour and tone: NAME for the first, NAME~b for the second.
//   quizhost-tones record <rec.wav>
//       Writes the raw samples on its input (16-bit mono at 48 kHz, as `parec --raw` gives them)
//       to a WAV, and beside it <rec.wav>.clock: the wall-clock time of the first sample (from the
//       earliest arrival of the data less its length, so late reads do not shift it) and, once a
//       second, "N T0" (the sample count and the best such time seen in that second), so samples
//       the sound server dropped under load do not shift the events after them.
//   quizhost-tones read <rec.wav> <table> [--events FILE] [--check LABEL:NAME:MIN_S-MAX_S[:WITHIN_MS]]...
//       Which tones sounded when: every segment of every tone of the table, and with events the
//       tones that began within 2 s after each event (the onset after the click), the events
//       placed in the recording by <rec.wav>.clock. A check holds when, within WITHIN_MS (3000
//       unless given) after the last event whose label contains LABEL, tone NAME begins and its
//       first segment there lasts MIN_S..MAX_S seconds (a tone cut short or in pieces fails); a
//       check LABEL:NAME:none[:WITHIN_MS] holds when tone NAME does not sound at all from half a
//       second after that event (time for the switch the event makes) to WITHIN_MS after it. The
//       exit status is 0 only when every check holds.
// How a tone is found in a recording: tone_reader.h.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "support/movie_paths.h"
#include "support/swf_writer.h"
#include "tone_reader.h"

namespace {

namespace fs = std::filesystem;

constexpr double kLowestHz = 400, kStepHz = 100;
// The marked movies' tones, above every tone of `fill`, and their spans.
constexpr double kMarkedHz = 6000, kMarkedStepHz = 200, kMarkedSeconds = 1.5;
constexpr int kMarkedSegments = 6;

int usage() {
  std::cerr << "usage: quizhost-tones fill <programDir> <table-out> [PATH...]\n"
               "       quizhost-tones marked <programDir> <table-out> PATH...\n"
               "       quizhost-tones record <rec.wav>   (raw 16-bit mono 48 kHz samples on its input)\n"
               "       quizhost-tones read <rec.wav> <table> [--events FILE] "
               "[--check LABEL:NAME:MIN_S-MAX_S[:WITHIN_MS]] [--check LABEL:NAME:none[:WITHIN_MS]]...\n";
  return 2;
}

std::string stem(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  return name.substr(0, name.rfind('.'));
}

// Writes a movie at a program path ('\\'-separated, from the program's folder).
bool writeMovie(const std::string& dir, const std::string& path, const std::string& movie) {
  std::string rel = path;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  fs::path file = fs::path(dir) / fs::path(rel.substr(1));
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary);
  out << movie;
  if (!out) std::cerr << "quizhost-tones: cannot write " << file << "\n";
  return bool(out);
}

// A table of tones, its heading written.
bool openTable(std::ofstream& table, const std::string& tableFile, const char* what) {
  table.open(tableFile);
  if (!table) {
    std::cerr << "quizhost-tones: cannot write " << tableFile << "\n";
    return false;
  }
  table << "# HZ NAME SECONDS COLOUR PATH: " << what << " (COLOUR: its stage, RRGGBB)\n";
  return true;
}

void tableLine(std::ofstream& table, double hz, const std::string& name, double seconds, unsigned colour,
               const std::string& path) {
  char line[160];
  std::snprintf(line, sizeof line, "%.0f %s %.2f %06X ", hz, name.c_str(), seconds, colour);
  table << line << path << "\n";
}

int fillTones(const std::string& dir, const std::string& tableFile, const std::vector<std::string>& only) {
  std::ofstream table;
  if (!openTable(table, tableFile, "one tone movie a line")) return 1;
  for (size_t i = 0; i < std::size(swf::kMoviePaths); ++i) {
    const swf::MoviePath& m = swf::kMoviePaths[i];
    if (!only.empty() && std::find(only.begin(), only.end(), m.path) == only.end()) continue;
    const double hz = kLowestHz + kStepHz * double(i);
    if (!writeMovie(dir, m.path, swf::tone(swf::movieColour(i), hz, m.seconds))) return 1;
    tableLine(table, hz, stem(m.path), m.seconds, swf::movieColour(i), m.path);
  }
  return 0;
}

int markedMovies(const std::string& dir, const std::string& tableFile, const std::vector<std::string>& paths) {
  std::ofstream table;
  if (!openTable(table, tableFile, "a marked movie's colour and tone a line, NAME~b its second")) return 1;
  for (size_t k = 0; k < paths.size(); ++k) {
    const size_t colour = std::size(swf::kMoviePaths) + 2 * k;
    const double hz = kMarkedHz + kMarkedStepHz * double(2 * k);
    const unsigned a = swf::movieColour(colour), b = swf::movieColour(colour + 1);
    if (!writeMovie(dir, paths[k], swf::marked(a, hz, b, hz + kMarkedStepHz, kMarkedSegments, kMarkedSeconds)))
      return 1;
    tableLine(table, hz, stem(paths[k]), kMarkedSeconds, a, paths[k]);
    tableLine(table, hz + kMarkedStepHz, stem(paths[k]) + "~b", kMarkedSeconds, b, paths[k]);
  }
  return 0;
}

// ---- reading a recording ------------------------------------------------------------------------

struct Tone {
  double hz = 0, seconds = 0;
  std::string name;
};

// ---- recording ---------------------------------------------------------------------------------

constexpr int kRecordRate = 48000;

double wallClock() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::string wavHeader(uint64_t frames) {
  const unsigned data = unsigned(std::min<uint64_t>(frames * 2, 0xffffffffu - 36));
  return "RIFF" + swf::u32(36 + data) + "WAVEfmt " + swf::u32(16) + swf::u16(1) + swf::u16(1) + swf::u32(kRecordRate) +
         swf::u32(kRecordRate * 2) + swf::u16(2) + swf::u16(16) + "data" + swf::u32(data);
}

int record(const std::string& wav) {
  std::FILE* out = std::fopen(wav.c_str(), "wb");
  if (!out) {
    std::cerr << "quizhost-tones: cannot write " << wav << "\n";
    return 1;
  }
  const std::string header = wavHeader(0);
  std::fwrite(header.data(), 1, header.size(), out);
  uint64_t frames = 0, lastMark = 0;
  double best = 1e300, block = 1e300;
  std::vector<std::pair<uint64_t, double>> marks;
  std::vector<char> buf(1 << 14);
  uint64_t bytes = 0;
  for (;;) {
    const ssize_t n = ::read(0, buf.data(), buf.size());
    const double now = wallClock();
    if (n <= 0) break;
    std::fwrite(buf.data(), 1, size_t(n), out);
    bytes += uint64_t(n);
    frames = bytes / 2;
    const double t0 = now - double(frames) / kRecordRate;  // sample 0's time if this read came at once
    best = std::min(best, t0);
    block = std::min(block, t0);
    if (frames - lastMark >= kRecordRate) {
      marks.push_back({frames, block});
      lastMark = frames;
      block = 1e300;
    }
  }
  if (block < 1e300) marks.push_back({frames, block});
  const std::string done = wavHeader(frames);
  std::fseek(out, 0, SEEK_SET);
  std::fwrite(done.data(), 1, done.size(), out);
  std::fclose(out);
  std::ofstream clock(wav + ".clock");
  char line[64];
  std::snprintf(line, sizeof line, "t0 %.6f\nrate %d\n", best, kRecordRate);
  clock << line;
  for (auto [n, t] : marks) {
    std::snprintf(line, sizeof line, "%llu %.6f\n", static_cast<unsigned long long>(n), t);
    clock << line;
  }
  return 0;
}

// Where a wall-clock time lies in a recording: per second of it, the time of its sample 0 as seen
// then (a drop of samples moves it later).
struct Clock {
  std::vector<std::pair<double, double>> marks;  // sample count, t0
  // Seconds into the recording; without a clock the time is taken as that already.
  double place(double wall, int rate) const {
    if (marks.empty()) return wall;
    for (const auto& [n, t0] : marks)
      if ((wall - t0) * rate <= n) return wall - t0;
    return wall - marks.back().second;
  }
};

Clock readClock(const std::string& file) {
  Clock c;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    double a = 0, b = 0;
    if (std::isdigit(static_cast<unsigned char>(line[0])) && (f >> a >> b)) c.marks.push_back({a, b});
  }
  return c;
}

struct Event {
  double at = 0;  // seconds into the recording
  std::string label;
};

struct Check {
  std::string label, name;
  double minS = 0, maxS = 1e9;
  double withinMs = 3000;
  bool none = false;  // the tone must not sound
};
// A check of silence begins this long after its event.
constexpr double kSilentAfterS = 0.5;
// A check hears a tone only where it is within this many dB of the tone's loudest run in the
// recording: several cues at once clip a recorder's mono mix of the sink (PipeWire's mix is 2 dB
// louder than PulseAudio's), and the distortion puts every pitch of the table 25-35 dB below the
// cues for as long as they overlap, which is no movie's sound.
constexpr double kHeardWithinDb = 15;

int readRecording(const std::string& wav, const std::string& tableFile, const std::string& eventsFile,
                  const std::vector<Check>& checks) {
  int rate = 0;
  std::vector<float> x;
  if (!tones::readWav(wav, rate, x)) {
    std::cerr << "quizhost-tones: " << wav << " is not a 16-bit WAV recording\n";
    return 2;
  }
  std::vector<Tone> tones;
  std::ifstream table(tableFile);
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    Tone t;
    if (f >> t.hz >> t.name) {
      f >> t.seconds;
      tones.push_back(t);
    }
  }
  if (tones.empty()) {
    std::cerr << "quizhost-tones: no tones in " << tableFile << "\n";
    return 2;
  }
  const Clock clock = readClock(wav + ".clock");
  std::vector<Event> events;
  if (!eventsFile.empty()) {
    std::ifstream in(eventsFile);
    for (std::string line; std::getline(in, line);) {
      std::istringstream f(line);
      Event e;
      if (!(f >> e.at)) continue;
      std::getline(f >> std::ws, e.label);
      e.at = clock.place(e.at, rate);
      events.push_back(e);
    }
  }

  std::printf("recording %s: %.2f s at %d Hz%s\n", wav.c_str(), double(x.size()) / rate, rate,
              clock.marks.empty() ? "; no clock file: events are taken as seconds into the recording" : "");
  std::printf("%9s %9s %7s %7s %6s  %-22s %s\n", "onset s", "end s", "dur s", "Hz", "dBFS", "note", "tone");
  std::vector<std::vector<tones::Segment>> found;
  for (const Tone& t : tones) {
    found.push_back(tones::segments(x, rate, t.hz));
    for (const tones::Segment& s : found.back()) {
      const double d = s.off - s.on;
      const char* note = t.seconds > 0 && d < t.seconds * 0.9 ? "shorter than its tone" : "";
      std::printf("%9.3f %9.3f %7.3f %7.0f %6.1f  %-22s %s\n", s.on, s.off, d, t.hz, s.dbfs, note, t.name.c_str());
    }
  }
  if (!events.empty()) {
    std::printf("\nevents (tones beginning within 2 s after each):\n");
    for (const Event& e : events) {
      if (e.label.rfind("wait ", 0) == 0) continue;
      std::printf("%9.3f  %s\n", e.at, e.label.c_str());
      for (size_t i = 0; i < tones.size(); ++i)
        for (const tones::Segment& s : found[i])
          if (s.on >= e.at - 0.05 && s.on < e.at + 2)
            std::printf("           +%4.0f ms, %.3f s  %s\n", (s.on - e.at) * 1000, s.off - s.on,
                        tones[i].name.c_str());
    }
  }
  std::vector<double> loudest(found.size(), -1e9);
  for (std::size_t i = 0; i < found.size(); ++i)
    for (const tones::Segment& s : found[i]) loudest[i] = std::max(loudest[i], s.dbfs);
  bool ok = true;
  for (const Check& c : checks) {
    const Event* last = nullptr;
    for (const Event& e : events)
      if (e.label.find(c.label) != std::string::npos) last = &e;
    size_t t = 0;
    while (t < tones.size() && tones[t].name != c.name) ++t;
    std::string verdict;
    if (!last) {
      verdict = "no event " + c.label;
    } else if (t == tones.size()) {
      verdict = "no tone " + c.name + " in the table";
    } else if (c.none) {
      const double from = last->at + kSilentAfterS, to = last->at + c.withinMs / 1000;
      const tones::Segment* heard = nullptr;
      for (const tones::Segment& s : found[t])
        if (s.off > from && s.on < to && s.dbfs >= loudest[t] - kHeardWithinDb) {
          heard = &s;
          break;
        }
      char buf[160];
      if (heard) {
        std::snprintf(buf, sizeof buf, "heard %.0f ms after it for %.3f s", (heard->on - last->at) * 1000,
                      heard->off - heard->on);
        verdict = buf;
      } else {
        std::snprintf(buf, sizeof buf, "ok: silent from %.0f to %.0f ms after it", kSilentAfterS * 1000, c.withinMs);
        verdict = buf;
      }
    } else {
      const tones::Segment* first = nullptr;
      for (const tones::Segment& s : found[t])
        if (s.on >= last->at - 0.05 && s.on <= last->at + c.withinMs / 1000 && s.dbfs >= loudest[t] - kHeardWithinDb) {
          first = &s;
          break;
        }
      char buf[160];
      if (!first) {
        verdict = "not heard within " + std::to_string(int(c.withinMs)) + " ms";
      } else {
        const double d = first->off - first->on;
        std::snprintf(buf, sizeof buf, "began %.0f ms after it and sounded %.3f s", (first->on - last->at) * 1000, d);
        verdict = buf;
        if (d >= c.minS && d <= c.maxS) verdict = "ok: " + verdict;
      }
    }
    const bool holds = verdict.rfind("ok: ", 0) == 0;
    ok = ok && holds;
    if (c.none)
      std::printf("check %s silent after %s: %s\n", c.name.c_str(), c.label.c_str(),
                  holds ? verdict.c_str() : ("FAILED: " + verdict).c_str());
    else
      std::printf("check %s after %s, %.3f-%.3f s: %s\n", c.name.c_str(), c.label.c_str(), c.minS, c.maxS,
                  holds ? verdict.c_str() : ("FAILED: " + verdict).c_str());
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "record") return record(argv[2]);
  if (argc < 4) return usage();
  const std::string verb = argv[1];
  if (verb == "fill") return fillTones(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
  if (verb == "marked" && argc > 4)
    return markedMovies(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
  if (verb != "read") return usage();
  std::string events;
  std::vector<Check> checks;
  for (int i = 4; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string v = argv[++i];
    if (a == "--events") {
      events = v;
    } else if (a == "--check") {
      // LABEL:NAME:MIN_S-MAX_S[:WITHIN_MS]
      const size_t c1 = v.find(':'), c2 = v.find(':', c1 == std::string::npos ? 0 : c1 + 1);
      if (c1 == std::string::npos || c2 == std::string::npos) return usage();
      Check c{v.substr(0, c1), v.substr(c1 + 1, c2 - c1 - 1)};
      if (v.compare(c2 + 1, 4, "none") == 0) {
        c.none = true;
        if (v.size() > c2 + 5 && std::sscanf(v.c_str() + c2 + 5, ":%lf", &c.withinMs) < 1) return usage();
      } else if (std::sscanf(v.c_str() + c2 + 1, "%lf-%lf:%lf", &c.minS, &c.maxS, &c.withinMs) < 2) {
        return usage();
      }
      checks.push_back(c);
    } else {
      return usage();
    }
  }
  return readRecording(argv[2], argv[3], events, checks);
}
