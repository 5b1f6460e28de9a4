#pragma once

namespace mp::server {

// Makes the calling thread yield the processor to the process's other threads when both want it: its
// nice value is raised by steps (no privilege is needed for that). The front of a relay with workers
// takes logins and answers the lobby, which may wait; the rooms on the workers may not. False when the
// system refused.
bool LowerThisThreadsPriority(int steps);

// The calling thread's nice value.
int ThisThreadsNice();

}  // namespace mp::server
