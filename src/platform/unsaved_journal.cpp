#include "platform/unsaved_journal.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

// Tabs, line breaks and backslashes escaped, so each field stays on its line.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char n = s[++i];
    out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
  }
  return out;
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    parts.push_back(unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
}

// One line: table, record position, field, value.
void writeLines(std::ostream& out, const rt::UnsavedChange& c) {
  for (const auto& [field, value] : c.fields)
    out << escape(c.table) << '\t' << c.row << '\t' << escape(field) << '\t' << escape(value) << '\n';
}

}  // namespace

std::string journalPath(const std::string& database) { return database + ".unsaved"; }

bool keepUnsaved(const std::vector<rt::UnsavedChange>& changes) {
  bool ok = true;
  for (const rt::UnsavedChange& c : changes) {
    std::ofstream out(journalPath(c.database), std::ios::app | std::ios::binary);
    if (out) writeLines(out, c);
    out.flush();
    ok = ok && out.good();
  }
  return ok;
}

std::vector<std::string> storeKeptChanges(rt::StoreFactory& stores, const std::vector<std::string>& databases) {
  std::vector<std::string> problems;
  for (const std::string& db : databases) {
    const std::string path = journalPath(db);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    rt::UnsavedChanges kept;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> p = splitTabs(line);
      if (p.size() != 4) continue;  // a line cut short when the journal was written
      rt::UnsavedChange c{db, p[0], static_cast<std::size_t>(std::strtoul(p[1].c_str(), nullptr, 10)), {{p[2], p[3]}}};
      kept.keep(c);
    }
    in.close();
    kept.retry(stores);
    if (kept.size() == 0) {
      std::filesystem::remove(path, ec);
      continue;
    }
    std::ofstream out(path, std::ios::trunc | std::ios::binary);
    for (const rt::UnsavedChange& c : kept.all()) {
      writeLines(out, c);
      problems.push_back(path + ": " + c.table + " 未能存入");
    }
  }
  return problems;
}

}  // namespace platform
