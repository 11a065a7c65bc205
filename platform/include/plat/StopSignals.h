#pragma once
// SIGTERM, SIGINT and SIGHUP end the game the way closing its window does: the window's loop, or
// a driven run, sees the signal at its next turn and winds down, its own files tidied away. A
// loop that does not get there within a second (a picture that will not finish decoding, a
// library call that does not return) is not waited for: the process then ends by the signal
// there and then, as if it had not been caught.

namespace plat {

// Installs the handlers (once; later calls do nothing).
void catchStopSignals();
// The signal that asked the game to stop, or 0.
int stopSignal();
// Once the game has wound down after a stop signal: ends the process with the status 128 + the
// signal, so that whoever sent it sees the game ended by it. Returns at once when none came.
void endByStopSignal();

}  // namespace plat
