// The entry point's list: every game variable's first value.
#pragma once

namespace plk {

// Gives every game variable its first value and clears every table, as at process
// start. Called by main, and by tests to start from a clean state.
void setFirstValues();

}  // namespace plk
