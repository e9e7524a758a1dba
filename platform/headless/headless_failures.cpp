// The failure plan: which headless operations a test has made fail, and when.
#include <algorithm>
#include <iterator>

#include "platform/headless/headless_internal.h"

namespace plk {
namespace {

constexpr int OpCount = 5;      // the members of HeadlessOp
constexpr int NeverFails = -1;  // plan value of an operation left to succeed

// Per operation: successes left before it fails, NeverFails, or 0 when failing.
int successesLeft[OpCount] = {NeverFails, NeverFails, NeverFails, NeverFails, NeverFails};

}  // namespace

void headlessFailAfter(HeadlessOp op, int successes) {
    successesLeft[static_cast<int>(op)] = successes < 0 ? NeverFails : successes;
}

bool headlessShouldFail(HeadlessOp op) {
    int& left = successesLeft[static_cast<int>(op)];
    if (left == NeverFails) return false;
    if (left == 0) return true;  // keeps failing until the test lets it succeed again
    --left;
    return false;
}

void headlessResetFailures() {
    std::fill(std::begin(successesLeft), std::end(successesLeft), NeverFails);
}

}  // namespace plk
