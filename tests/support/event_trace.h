#pragma once
// Event traces: what a test saw happen, one readable line an event, compared whole with
// the trace expected. A mismatch prints a line diff, so a failure shows at once what
// came missing, extra or out of order.

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

namespace testsupport {

using Trace = std::vector<std::string>;

// The trace with every line that repeats the line before it left out.
Trace WithoutRepeats(const Trace& trace);

// Succeeds when `actual` is `expected` line for line. Otherwise fails with a diff of the
// two: shared lines start with "  ", lines expected but missing with "- ", and lines
// that should not be there with "+ ".
testing::AssertionResult TraceIs(const Trace& actual, const Trace& expected);
testing::AssertionResult TraceIs(const std::vector<QString>& actual, const Trace& expected);

}  // namespace testsupport
