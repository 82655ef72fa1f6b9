#include "tests/support/event_trace.h"

#include <algorithm>

namespace testsupport {

Trace WithoutRepeats(const Trace& trace) {
  Trace kept;
  for (const std::string& line : trace) {
    if (kept.empty() || kept.back() != line) kept.push_back(line);
  }
  return kept;
}

namespace {

// The lines of both traces in order, from a longest common subsequence: a line both
// share once, a missing or extra line where they part.
std::string Diff(const Trace& actual, const Trace& expected) {
  const size_t a = actual.size(), e = expected.size();
  // common[i][j]: the longest common subsequence of actual[i..] and expected[j..].
  std::vector<std::vector<size_t>> common(a + 1, std::vector<size_t>(e + 1, 0));
  for (size_t i = a; i-- > 0;) {
    for (size_t j = e; j-- > 0;) {
      common[i][j] = actual[i] == expected[j] ? common[i + 1][j + 1] + 1
                                              : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::string diff;
  size_t i = 0, j = 0;
  while (i < a || j < e) {
    if (i < a && j < e && actual[i] == expected[j]) {
      diff += "  " + actual[i++] + "\n";
      ++j;
    } else if (j < e && (i == a || common[i][j + 1] >= common[i + 1][j])) {
      diff += "- " + expected[j++] + "\n";
    } else {
      diff += "+ " + actual[i++] + "\n";
    }
  }
  return diff;
}

}  // namespace

testing::AssertionResult TraceIs(const Trace& actual, const Trace& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the trace differs from the one expected (- expected but "
                                        "missing, + not expected):\n"
                                     << Diff(actual, expected);
}

testing::AssertionResult TraceIs(const std::vector<QString>& actual, const Trace& expected) {
  Trace lines;
  for (const QString& line : actual) lines.push_back(line.toStdString());
  return TraceIs(lines, expected);
}

}  // namespace testsupport
