// A line on stderr, for what goes wrong in the movie layer and the operator's log should say.
#pragma once

#include <QString>
#include <cstdio>

namespace gui::movie {

inline void warn(const QString& line) { std::fprintf(stderr, "quizhost: %s\n", line.toLocal8Bit().constData()); }

}  // namespace gui::movie
